// Lays a help source out as an A4 PDF: a title page, a table of contents with page numbers,
// then the text with a running head (document and chapter) and page numbers at the foot.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include "help_source.h"

namespace helpgen {

struct BookResult {
  bool ok = false;
  int pages = 0;          // all pages, title page included
  int contentsPages = 0;  // pages of the table of contents
  QString error;
};

// `images` maps the file names used in the source to the loaded pictures.
BookResult writeHelpBook(const HelpSource& source, const QHash<QString, QImage>& images,
                         const QString& pdfPath);

}  // namespace helpgen
