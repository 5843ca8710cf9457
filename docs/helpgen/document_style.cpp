/*
 * Restyles a help document imported from Markdown into a printed layout with fixed fonts, margins,
 * image sizes and table formats. buildHelpDocument imports the Markdown, registers the images as
 * resources and then calls styleDocument. That walks every block once, giving it heading, image or
 * body styling, then styles all tables by recursing through the frames, and finally makes every
 * list indent at least one level. StyleMetrics supplies the scale from points to layout units and
 * the content area that images must fit.
 */
#include "document_style.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QVariant>
#include <algorithm>

namespace helpgen {
namespace {

const QColor kHeadingColour(0x1F, 0x3A, 0x5F);
const QColor kRuleColour(0x8A, 0x8F, 0x98);
const QColor kHeaderFill(0xE3, 0xE8, 0xEF);
const QColor kCodeFill(0xF1, 0xF1, 0xEE);
const QColor kNoteFill(0xFF, 0xF7, 0xDD);

// length() counts the block separator, so the selection ends one short of it; formats set through
// it stay inside this block.
QTextCursor selectBlock(const QTextBlock& b) {
  QTextCursor c(b);
  c.setPosition(b.position());
  c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
  return c;
}

// Rewrites the character format of every fragment of the block: the importer's fonts are meant
// for the screen, and its code spans carry no family we can rely on.
void setFragmentFonts(const QTextBlock& b, const QString& family, double size, bool bold,
                      const QColor& colour, bool codeBlock = false) {
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment frag = it.fragment();
    if (!frag.isValid()) continue;
    QTextCharFormat f = frag.charFormat();
    // Image fragments are left to styleImageBlock.
    if (f.isImageFormat()) continue;
    // Code spans are marked fixed-pitch; fenced blocks only carry a "monospace" family.
    const bool code = codeBlock || f.fontFixedPitch();
    f.setFontFamilies(QStringList{QString::fromLatin1(code ? kMono : family.toLatin1().data())});
    // Code is set at 88% of the surrounding size: 10.5 pt text gets 9.24 pt code.
    f.setFontPointSize(code ? size * 0.88 : size);
    if (bold) f.setFontWeight(QFont::Bold);
    if (colour.isValid()) f.setForeground(colour);
    // Inline code gets its own fill; fenced lines already sit on the block's shaded background.
    if (code && !codeBlock) f.setBackground(kCodeFill);
    // Removes the importer's relative size step, so only the point size set above applies.
    f.clearProperty(QTextFormat::FontSizeAdjustment);
    // Each fragment is reformatted through its own selection, so neighbouring fragments keep their
    // own formats.
    QTextCursor c(b);
    c.setPosition(frag.position());
    c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
    c.setCharFormat(f);
  }
}

void styleHeading(const QTextBlock& b, int level, double pt, bool first) {
  static const double sizes[] = {20.0, 14.5, 12.0, 11.0, 10.5, 10.5};
  // Levels outside 1..6 are clamped; level 2 gives 14.5 pt, a top margin of 14 points and a bottom
  // margin of 5.
  const double size = sizes[std::clamp(level, 1, 6) - 1];
  QTextBlockFormat bf = b.blockFormat();
  bf.setTopMargin((level == 1 ? 0.0 : level == 2 ? 14.0 : 10.0) * pt);
  bf.setBottomMargin((level == 1 ? 12.0 : 5.0) * pt);
  // Every level-1 heading except one before any content starts a new page.
  bf.setPageBreakPolicy(level == 1 && !first ? QTextFormat::PageBreak_AlwaysBefore
                                             : QTextFormat::PageBreak_Auto);
  bf.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
  selectBlock(b).setBlockFormat(bf);
  setFragmentFonts(b, QString::fromLatin1(kSans), size, true, kHeadingColour);
}

void styleImageBlock(QTextDocument& doc, const QTextBlock& b, const StyleMetrics& m) {
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment frag = it.fragment();
    if (!frag.charFormat().isImageFormat()) continue;
    QTextImageFormat f = frag.charFormat().toImageFormat();
    const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
    // An image missing from the resources keeps its format, though the block is still centred
    // below.
    if (img.isNull() || img.width() <= 0) continue;
    // Screenshots read best at about the size they had on screen; never wider than the text
    // and never taller than half a page.
    // (a screen pixel is taken as 1/96 inch, that is 0.75 point)
    double w = std::min(m.contentWidth, img.width() * 0.75 * m.pixelsPerPoint);
    // Example at 1 unit per point: an 800x600 screenshot is 600 wide, clamped to a 500 content
    // width and 375 high; with a content height of 600 the 300 cap then makes it 400x300.
    double h = w * img.height() / img.width();
    if (h > m.contentHeight * 0.5) {
      h = m.contentHeight * 0.5;
      w = h * img.width() / img.height();
    }
    f.setWidth(w);
    f.setHeight(h);
    QTextCursor c(b);
    c.setPosition(frag.position());
    c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
    c.setCharFormat(f);
  }
  QTextBlockFormat bf = b.blockFormat();
  bf.setAlignment(Qt::AlignHCenter);
  bf.setTopMargin(8 * m.pixelsPerPoint);
  bf.setBottomMargin(2 * m.pixelsPerPoint);
  bf.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
  selectBlock(b).setBlockFormat(bf);
}

bool hasImage(const QTextBlock& b) {
  for (auto it = b.begin(); !it.atEnd(); ++it)
    if (it.fragment().charFormat().isImageFormat()) return true;
  return false;
}

void styleBodyBlock(const QTextBlock& b, const StyleMetrics& m, bool inTable, bool caption) {
  const double pt = m.pixelsPerPoint;
  QTextBlockFormat bf = b.blockFormat();
  // Fenced code lines carry the code-fence property and quotes a quote level above zero; both get
  // a 2-point top margin, which the code case below then overrides.
  const bool code = bf.hasProperty(QTextFormat::BlockCodeFence);
  const bool quote = bf.hasProperty(QTextFormat::BlockQuoteLevel) &&
                     bf.intProperty(QTextFormat::BlockQuoteLevel) > 0;
  bf.setTopMargin(inTable ? 0.0 : (quote || code ? 2.0 : 0.0) * pt);
  bf.setBottomMargin(inTable ? 1.0 * pt : (caption ? 10.0 : 5.0) * pt);
  bf.setLineHeight(inTable ? 105 : 118, QTextBlockFormat::ProportionalHeight);
  // Outside tables and lists the importer's indent is dropped; list items keep theirs.
  if (!inTable && !b.textList()) bf.setIndent(0);
  if (quote) {
    bf.setLeftMargin(8 * pt);
    bf.setRightMargin(4 * pt);
    bf.setBackground(kNoteFill);
  }
  if (code) {
    // Each line of a fenced block is a block of its own; only the first and the last keep a
    // margin, so the lines read as one shaded box.
    const bool codeBefore = b.previous().isValid() &&
                            b.previous().blockFormat().hasProperty(QTextFormat::BlockCodeFence);
    const bool codeAfter =
        b.next().isValid() && b.next().blockFormat().hasProperty(QTextFormat::BlockCodeFence);
    bf.setTopMargin(codeBefore ? 0.0 : 3.0 * pt);
    bf.setBottomMargin(codeAfter ? 0.0 : 7.0 * pt);
    bf.setLeftMargin(8 * pt);
    bf.setBackground(kCodeFill);
    bf.setLineHeight(110, QTextBlockFormat::ProportionalHeight);
  }
  if (caption) bf.setAlignment(Qt::AlignHCenter);
  selectBlock(b).setBlockFormat(bf);
  // Captions and table text are 9 pt sans, body text 10.5 pt serif; only body blocks pass the code
  // flag, so code in captions and tables is recognised by fixed pitch alone.
  if (caption)
    setFragmentFonts(b, QString::fromLatin1(kSans), 9.0, false, QColor(0x44, 0x44, 0x44));
  else if (inTable)
    setFragmentFonts(b, QString::fromLatin1(kSans), 9.0, false, QColor());
  else
    setFragmentFonts(b, QString::fromLatin1(kSerif), 10.5, false, QColor(), code);
}

// The cell's text; code (set in the wider monospace face) is padded so that it weighs more.
QString cellText(const QTextTableCell& cell) {
  QString text;
  for (auto it = cell.begin(); !it.atEnd(); ++it) {
    const QTextBlock b = it.currentBlock();
    for (auto f = b.begin(); !f.atEnd(); ++f) {
      const QString part = f.fragment().text();
      text += part;
      // A 9-character code span counts as 12 characters.
      if (f.fragment().charFormat().fontFixedPitch()) text += QString(part.size() / 3, u'x');
    }
  }
  return text;
}

// Columns get widths in proportion to how much they hold, within bounds, so that a column of
// short codes does not take as much room as a column of explanations.
QList<QTextLength> columnWeights(const QTextTable* t) {
  QList<double> weight;
  double sum = 0;
  for (int col = 0; col < t->columns(); ++col) {
    double total = 0;
    qsizetype longestWord = 0;
    for (int row = 0; row < t->rows(); ++row) {
      const QString text = cellText(t->cellAt(row, col));
      total += text.size();
      for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, word.size());
    }
    // A column weighs the largest of its mean characters per row, 12, and 1.7 times its longest
    // word, capped at 55. Example: a code column averaging 5 characters with a 4-letter longest
    // word weighs 12, a text column averaging 80 weighs 55, giving about 18% and 82%. max(1, rows)
    // keeps a row-less table from dividing by zero.
    const double w = std::max({total / std::max(1, t->rows()), 12.0, longestWord * 1.7});
    weight << std::min(w, 55.0);
    sum += weight.back();
  }
  QList<QTextLength> out;
  for (double w : weight) out << QTextLength(QTextLength::PercentageLength, 100.0 * w / sum);
  return out;
}

void styleTable(QTextTable* t, double pt) {
  QTextTableFormat tf = t->format();
  tf.setBorder(0.75 * pt);
  tf.setBorderBrush(kRuleColour);
  tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  tf.setBorderCollapse(true);
  tf.setCellPadding(3.2 * pt);
  tf.setCellSpacing(0);
  tf.setTopMargin(3 * pt);
  tf.setBottomMargin(9 * pt);
  tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  // The first row is the header row, shaded and made bold below.
  tf.setHeaderRowCount(1);
  tf.setColumnWidthConstraints(columnWeights(t));
  t->setFormat(tf);
  for (int col = 0; col < t->columns(); ++col) {
    QTextTableCell cell = t->cellAt(0, col);
    QTextTableCellFormat cf = cell.format().toTableCellFormat();
    cf.setBackground(kHeaderFill);
    cell.setFormat(cf);
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
      const QTextBlock b = it.currentBlock();
      if (!b.isValid()) continue;
      QTextCharFormat bold;
      bold.setFontWeight(QFont::Bold);
      // Merged, so only the weight changes and the fonts set in the block pass stay.
      selectBlock(b).mergeCharFormat(bold);
    }
  }
}

void styleTables(QTextFrame* frame, double pt) {
  // Recurses into every child frame, so tables nested in other frames or in cells are styled too.
  for (QTextFrame* child : frame->childFrames()) {
    if (auto* t = qobject_cast<QTextTable*>(child)) styleTable(t, pt);
    styleTables(child, pt);
  }
}

}  // namespace

void styleDocument(QTextDocument& doc, const StyleMetrics& m, const QStringList& captions) {
  const double pt = m.pixelsPerPoint;
  QFont base(QString::fromLatin1(kSerif));
  base.setPointSizeF(10.5);
  doc.setDefaultFont(base);
  doc.setIndentWidth(14 * pt);
  doc.setDocumentMargin(0);
  bool first = true;
  // Each block gets exactly one of heading, image or body styling, in that order of priority.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const int level = b.blockFormat().headingLevel();
    const bool inTable = QTextCursor(b).currentTable() != nullptr;
    if (level > 0) {
      styleHeading(b, level, pt, first);
    } else if (hasImage(b)) {
      styleImageBlock(doc, b, m);
    } else {
      // Captions are matched by the block's trimmed text, and only outside tables.
      styleBodyBlock(b, m, inTable, !inTable && captions.contains(b.text().trimmed()));
    }
    // Blank blocks do not count as content, so a level-1 heading after only blank lines still gets
    // no page break.
    if (!b.text().trimmed().isEmpty() || hasImage(b)) first = false;
  }
  // Tables are styled after the block pass, so header bold is merged onto the cell fonts already
  // set.
  styleTables(doc.rootFrame(), pt);
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (QTextList* list = b.textList()) {
      QTextListFormat lf = list->format();
      // Each list gets an indent of at least one level, that is at least 14 points.
      lf.setIndent(std::max(1, lf.indent()));
      list->setFormat(lf);
    }
  }
}

void buildHelpDocument(QTextDocument& doc, const HelpSource& source,
                       const QHash<QString, QImage>& images, const StyleMetrics& m) {
  doc.setMarkdown(source.markdown,
                  QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                  QTextDocument::MarkdownNoHTML));
  // After the import: setMarkdown() clears the document's resources.
  for (auto it = images.cbegin(); it != images.cend(); ++it)
    doc.addResource(QTextDocument::ImageResource, QUrl(it.key()), QVariant(it.value()));
  // Styling runs after the resources are added because styleImageBlock reads each image's size
  // from them.
  styleDocument(doc, m, source.captions);
}

}  // namespace helpgen
