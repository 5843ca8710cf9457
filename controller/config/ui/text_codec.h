// Windows-1252 bytes of the core and the settings file <-> Qt strings, converted at the edge.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace quadctl::ui {

QString FromCp1252(std::string_view bytes);
// Characters without a Windows-1252 byte become '?'.
std::string ToCp1252(const QString& text);
QStringList FromCp1252Lines(const std::vector<std::string>& lines);

}  // namespace quadctl::ui
