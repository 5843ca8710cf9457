// Typography of the help documents: fonts, spacing, tables, notes and figures, applied to a
// document that the Markdown importer has filled. Sizes are given in points and converted with
// the resolution of the device the document is laid out for.
#pragma once

#include <QHash>
#include <QImage>
#include <QStringList>

#include "help_source.h"

class QTextDocument;

namespace helpgen {

struct StyleMetrics {
  // Text formats measure lengths in pixels of a 96-dpi screen; the layout scales them.
  double pixelsPerPoint = 96.0 / 72.0;
  double contentWidth = 0.0;   // width of the text area, format pixels
  double contentHeight = 0.0;  // height of the text area, format pixels
};

inline const char* const kSerif = "Liberation Serif";
inline const char* const kSans = "Liberation Sans";
inline const char* const kMono = "Liberation Mono";

// `captions` are the caption paragraphs that follow figures; they are centred under them.
void styleDocument(QTextDocument& doc, const StyleMetrics& m, const QStringList& captions);

// Imports the source's Markdown into `doc`, attaches the images and applies the style. The
// document's layout should already draw on the target device.
void buildHelpDocument(QTextDocument& doc, const HelpSource& source,
                       const QHash<QString, QImage>& images, const StyleMetrics& m);

}  // namespace helpgen
