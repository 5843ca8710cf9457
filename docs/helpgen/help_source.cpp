/*
 * Turns help-source text into a header map and a Markdown body in which every stand-alone image
 * line is either rewritten or removed. Each image file named on such a line is checked through the
 * caller's imageExists. A found image is kept, with its caption as a separate italic paragraph; a
 * missing one is dropped together with its caption. Lines without an image pass through unchanged.
 */
#include "help_source.h"

#include <QRegularExpression>

namespace helpgen {
namespace {

// Splits off the "---" header; returns the index of the first body line.
qsizetype readHeader(const QStringList& lines, QMap<QString, QString>& meta) {
  if (lines.isEmpty() || lines.first().trimmed() != QStringLiteral("---")) return 0;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QString line = lines.at(i);
    if (line.trimmed() == QStringLiteral("---")) return i + 1;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // The key is split at the first colon, so the value can contain colons. A line with no colon,
    // or starting with one, is ignored. A repeated key keeps its last value.
    if (colon > 0) meta.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
  }
  return lines.size();  // unterminated header: everything was header
}

}  // namespace

HelpSource parseHelpSource(const QString& text,
                           const std::function<bool(const QString&)>& imageExists) {
  // The line must hold only the image, with a target that has no spaces or ")". An image inside a
  // paragraph, or one with a title after its target, is kept as plain text.
  static const QRegularExpression imageLine(
      QStringLiteral(R"(^\s*!\[([^\]]*)\]\(([^)\s]+)\)\s*$)"));
  HelpSource out;
  QString body = text;
  // CRLF is normalised first, so a Windows-edited header line does not keep a trailing "\r".
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList lines = body.split(QLatin1Char('\n'));
  QStringList kept;
  for (qsizetype i = readHeader(lines, out.meta); i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    const QRegularExpressionMatch m = imageLine.match(line);
    if (!m.hasMatch()) {
      kept << line;
      continue;
    }
    const QString caption = m.captured(1).trimmed();
    const QString file = m.captured(2);
    if (!imageExists(file)) {
      out.imagesMissing << file;
      continue;
    }
    out.imagesUsed << file;
    // The importer drops an image whose alternative text is empty.
    kept << QStringLiteral("![figure](%1)").arg(file) << QString();
    if (!caption.isEmpty()) {
      kept << QStringLiteral("*%1*").arg(caption);
      out.captions << caption;
    }
  }
  out.markdown = kept.join(QLatin1Char('\n'));
  return out;
}

}  // namespace helpgen
