#include "text_codec.h"

#include <QStringList>

#include "common/cp1252.h"

namespace quadctl::ui {

// The core's own conversion, through UTF-8, so a byte read from the settings file comes back
// unchanged after a trip through a widget.
QString FromCp1252(std::string_view bytes) {
  return QString::fromStdString(Cp1252ToUtf8(bytes));
}

std::string ToCp1252(const QString& text) {
  return Utf8ToCp1252(text.toStdString());
}

QStringList FromCp1252Lines(const std::vector<std::string>& lines) {
  QStringList out;
  for (const auto& line : lines) out << FromCp1252(line);
  return out;
}

}  // namespace quadctl::ui
