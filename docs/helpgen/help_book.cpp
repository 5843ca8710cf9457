/*
 * Renders a help source into an A4 PDF at 600 dpi by painting three parts onto one QPdfWriter: a
 * title page drawn directly with QPainter, then a contents document and a body document, each cut
 * into page-height strips of the same text area. The body is built and laid out first, so
 * collectHeadings can read the page of each chapter and section from its layout position. The
 * contents is filled twice, once to learn how many pages it needs and once with page numbers
 * offset by the title and contents pages. Painting starts only after that, so every footer can
 * show the final total.
 */
#include "help_book.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <cmath>
#include <memory>
#include <vector>

#include "document_style.h"

namespace helpgen {
namespace {

// Painting uses device pixels. At 600 dpi, kMm is about 23.62 pixels per millimetre and kPt is
// about 8.33 pixels per point.
constexpr int kDpi = 600;
constexpr double kMm = kDpi / 25.4;
constexpr double kPt = kDpi / 72.0;  // device pixels per point, for painting
// Lengths inside text formats (margins, borders, image sizes) are taken by the layout as pixels
// of a 96-dpi screen and scaled to the device; page sizes are device pixels.
constexpr double kFmtPt = 96.0 / 72.0;
// Converts device pixels to format pixels. 600 device pixels become 96 format pixels, so a
// 4016-pixel width becomes about 642.6.
constexpr double kFmtPerDevice = 96.0 / kDpi;
const QColor kBand(0x1F, 0x3A, 0x5F);
const QColor kGrey(0x60, 0x60, 0x60);

// One heading of level 1 or 2, taken from the laid-out body. It feeds both the contents rows and
// the running head.
struct Heading {
  int level = 0;
  QString text;
  int page = 0;  // 0-based page of the body document
};

// Builds a font from a family name and a fractional point size. The caller's painter or format
// scales it to the device.
QFont font(const char* family, double points, bool bold = false) {
  QFont f(QString::fromLatin1(family));
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

// Walks every block and keeps the non-blank headings of levels 1 and 2. The page comes from the
// block's top in layout coordinates divided by the page height. For example, a top of 9000 with a
// page height of 5882 gives floor(1.53), which is page 1.
std::vector<Heading> collectHeadings(QTextDocument& doc, double pageHeight) {
  std::vector<Heading> out;
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const int level = b.blockFormat().headingLevel();
    if (level < 1 || level > 2 || b.text().trimmed().isEmpty()) continue;
    const double top = layout->blockBoundingRect(b).top();
    out.push_back({level, b.text().trimmed(), static_cast<int>(std::floor(top / pageHeight))});
  }
  return out;
}

// The contents list: a borderless two-column table, chapter titles in bold.
void fillContents(QTextDocument& toc, const QString& title, const std::vector<Heading>& heads,
                  int firstBodyPage) {
  QFont base(QString::fromLatin1(kSerif));
  base.setPointSizeF(10.5);
  toc.setDefaultFont(base);
  toc.setDocumentMargin(0);
  QTextCursor c(&toc);
  QTextBlockFormat tb;
  tb.setBottomMargin(16 * kFmtPt);
  QTextCharFormat tf;
  tf.setFont(font(kSans, 20, true));
  tf.setForeground(kBand);
  c.setBlockFormat(tb);
  c.setCharFormat(tf);
  c.insertText(title);
  // With no headings, the contents holds only its title, and no empty table is inserted.
  if (heads.empty()) return;
  QTextTableFormat table;
  table.setBorder(0);
  table.setCellPadding(1.0 * kFmtPt);
  table.setCellSpacing(0);
  table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  // The titles take 90% of the width and the right-aligned numbers take 10%.
  table.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                   QTextLength(QTextLength::PercentageLength, 10)});
  QTextTable* t = c.insertTable(static_cast<int>(heads.size()), 2, table);
  for (int row = 0; row < static_cast<int>(heads.size()); ++row) {
    const Heading& h = heads[row];
    QTextCharFormat cf;
    cf.setFont(h.level == 1 ? font(kSans, 10, true) : font(kSerif, 10));
    QTextBlockFormat left;
    left.setTopMargin(h.level == 1 ? 4 * kFmtPt : 0);
    QTextCursor cell = t->cellAt(row, 0).firstCursorPosition();
    cell.setBlockFormat(left);
    // Sections are indented with two em spaces; a block indent is not honoured in a cell.
    cell.insertText(h.level == 1 ? h.text : QString(2, QChar(0x2003)) + h.text, cf);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setTopMargin(left.topMargin());
    QTextCursor num = t->cellAt(row, 1).firstCursorPosition();
    num.setBlockFormat(right);
    // h.page is 0-based within the body. When firstBodyPage is 3 (title page and one contents
    // page), body page 0 prints as 3.
    num.insertText(QString::number(firstBodyPage + h.page), cf);
  }
}

void drawTitlePage(QPainter& p, const HelpSource& src, const QHash<QString, QImage>& images,
                   double w, double h) {
  // The coloured band is 38 mm high. The product and maker lines are drawn to the bottom-left of
  // two insets, 8 mm and 3 mm above the band's lower edge, so the maker sits below the product.
  const QRectF band(0, 0, w, 38 * kMm);
  p.fillRect(band, kBand);
  p.setPen(Qt::white);
  p.setFont(font(kSans, 13, true));
  p.drawText(band.adjusted(10 * kMm, 0, -10 * kMm, -8 * kMm), Qt::AlignLeft | Qt::AlignBottom,
             src.meta.value(QStringLiteral("product")));
  p.setFont(font(kSans, 9.5));
  p.drawText(band.adjusted(10 * kMm, 0, -10 * kMm, -3 * kMm), Qt::AlignLeft | Qt::AlignBottom,
             src.meta.value(QStringLiteral("maker")));

  p.setPen(kBand);
  p.setFont(font(kSans, 28, true));
  const QRectF titleBox(0, 55 * kMm, w, 30 * kMm);
  // A header value is one line; "\n" in the title asks for a line break there.
  QString title = src.meta.value(QStringLiteral("title"));
  // The replace acts on a copy. The header's two-character backslash-n becomes a real newline, and
  // drawText breaks the line there.
  title.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  p.drawText(titleBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
  p.setPen(kGrey);
  p.setFont(font(kSans, 14));
  p.drawText(QRectF(0, 88 * kMm, w, 25 * kMm), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             src.meta.value(QStringLiteral("subtitle")));

  // An empty or unknown "cover" key gives a null image, and then the title page has no picture and
  // no frame.
  const QImage cover = images.value(src.meta.value(QStringLiteral("cover")));
  if (!cover.isNull()) {
    // The cover is first sized to 85% of the width, keeping its aspect ratio. If that is taller
    // than the space between 125 mm from the top and 30 mm above the bottom, the height is clamped
    // and the width recomputed. For example, an 800×1000 image is first 3414×4267, which is cut to
    // the maximum height at 0.8 times that width.
    double cw = w * 0.85;
    double ch = cw * cover.height() / cover.width();
    const double maxH = h - 125 * kMm - 30 * kMm;
    if (ch > maxH) {
      ch = maxH;
      cw = ch * cover.width() / cover.height();
    }
    // The cover is centred horizontally at 122 mm from the top. The frame is drawn on the same
    // rectangle.
    const QRectF target((w - cw) / 2, 122 * kMm, cw, ch);
    p.drawImage(target, cover);
    p.setPen(QPen(QColor(0xB0, 0xB4, 0xBA), 0.8 * kPt));
    p.drawRect(target);
  }
  p.setPen(QPen(kBand, 1.2 * kPt));
  p.drawLine(QPointF(0, h - 18 * kMm), QPointF(w, h - 18 * kMm));
  p.setPen(kGrey);
  p.setFont(font(kSans, 9.5));
  p.drawText(QRectF(0, h - 16 * kMm, w, 14 * kMm), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             src.meta.value(QStringLiteral("edition")));
}

// Draws the 8-point running head on the left and right of a 6 mm strip at the top, with a thin
// rule 6.5 mm down. The page number goes centred in the bottom 6 mm. The text area starts 10 mm
// down and ends 10 mm up, so these stay outside it.
void drawHeadAndFoot(QPainter& p, const QString& left, const QString& right, const QString& foot,
                     double w, double h) {
  p.setFont(font(kSans, 8));
  p.setPen(kGrey);
  const QRectF head(0, 0, w, 6 * kMm);
  p.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, left);
  p.drawText(head, Qt::AlignRight | Qt::AlignVCenter, right);
  p.setPen(QPen(QColor(0xB0, 0xB4, 0xBA), 0.5 * kPt));
  p.drawLine(QPointF(0, 6.5 * kMm), QPointF(w, 6.5 * kMm));
  p.setPen(kGrey);
  p.setFont(font(kSans, 9));
  p.drawText(QRectF(0, h - 6 * kMm, w, 6 * kMm), Qt::AlignHCenter | Qt::AlignBottom, foot);
}

// Shows one page of a continuous layout. The translation moves the document up by page × area
// height, so that strip lands at the area's top. The clip rectangle and ctx.clip both stop
// neighbouring pages from painting into the margins. save/restore keep the transform from building
// up across pages.
void drawDocumentPage(QPainter& p, QTextDocument& doc, int page, const QRectF& area) {
  p.save();
  p.setClipRect(area);
  p.translate(area.left(), area.top() - page * area.height());
  QAbstractTextDocumentLayout::PaintContext ctx;
  ctx.clip = QRectF(0, page * area.height(), area.width(), area.height());
  ctx.palette.setColor(QPalette::Text, Qt::black);
  doc.documentLayout()->draw(&p, ctx);
  p.restore();
}

// Returns the last chapter that starts on or before the page, because headings come in document
// order. It is empty before the first chapter.
QString chapterOf(const std::vector<Heading>& heads, int page) {
  QString title;
  for (const Heading& h : heads)
    if (h.level == 1 && h.page <= page) title = h.text;
  return title;
}

}  // namespace

// Returns ok with the page counts only when the painter both began and finished. A path whose
// folder does not exist fails at begin and returns an error text.
BookResult writeHelpBook(const HelpSource& source, const QHash<QString, QImage>& images,
                         const QString& pdfPath) {
  BookResult result;
  QPdfWriter writer(pdfPath);
  writer.setResolution(kDpi);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(20, 14, 20, 14), QPageLayout::Millimeter));
  // The title's backslash-n becomes a space, because the PDF title is a single line.
  writer.setTitle(source.meta.value(QStringLiteral("title"))
                      .replace(QStringLiteral("\\n"), QStringLiteral(" ")));
  writer.setCreator(QStringLiteral("helpgen"));
  // QPdfWriter reports the paintable size inside the 20/14 mm margins in device pixels. That is
  // about 4016×6354 at 600 dpi.
  const double w = writer.width();
  const double h = writer.height();
  const QRectF area(0, 10 * kMm, w, h - 10 * kMm - 10 * kMm);

  // A document's page count depends on both the device and the page size, so each document gets
  // both before it is counted.
  auto layoutFor = [&](QTextDocument& d) {
    d.documentLayout()->setPaintDevice(&writer);
    d.setPageSize(area.size());
  };
  QTextDocument body;
  // The style is computed while importing, so the layout must already measure with the PDF
  // device's fonts, as document_style.h requires.
  body.documentLayout()->setPaintDevice(&writer);
  buildHelpDocument(
      body, source, images,
      StyleMetrics{kFmtPt, area.width() * kFmtPerDevice, area.height() * kFmtPerDevice});
  layoutFor(body);
  // This count and the heading pages rely on the body being laid out at area.height() per page,
  // which is the same slice height that drawDocumentPage uses.
  const int bodyPages = body.pageCount();
  std::vector<Heading> heads = collectHeadings(body, area.height());

  // The contents may need more than one page; lay it out once to learn how many.
  QTextDocument toc;
  layoutFor(toc);
  fillContents(toc, source.meta.value(QStringLiteral("contents"), QStringLiteral("Contents")),
               heads, 0);
  // The first pass used 0 for the first body page. Only its page count is kept; its numbers are
  // never shown.
  const int tocPages = toc.pageCount();
  QTextDocument tocFinal;
  layoutFor(tocFinal);
  // Printed numbers start at 1 on the title page. The body's first page is therefore 1 + tocPages
  // + 1.
  fillContents(tocFinal, source.meta.value(QStringLiteral("contents"), QStringLiteral("Contents")),
               heads, 2 + tocPages);
  // The total is the title page plus the contents pages plus the body pages. For example, 1 + 1 +
  // 2 = 4.
  const int total = 1 + tocPages + bodyPages;

  QPainter p;
  if (!p.begin(&writer)) {
    result.error = QStringLiteral("cannot write %1").arg(pdfPath);
    return result;
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  drawTitlePage(p, source, images, w, h);
  // Both "running" and "page" are header keys. The page format's %1 is the page number and %2 is
  // the total.
  const QString running = source.meta.value(QStringLiteral("running"));
  const QString pageFormat = source.meta.value(QStringLiteral("page"), QStringLiteral("%1 / %2"));
  int number = 1;
  // The title page takes number 1. Each later page first calls newPage and then increments the
  // number, so the first contents page shows 2.
  for (int i = 0; i < tocPages; ++i) {
    writer.newPage();
    ++number;
    drawHeadAndFoot(p, running, QString(), pageFormat.arg(number).arg(total), w, h);
    drawDocumentPage(p, tocFinal, i, area);
  }
  for (int i = 0; i < bodyPages; ++i) {
    writer.newPage();
    ++number;
    drawHeadAndFoot(p, running, chapterOf(heads, i), pageFormat.arg(number).arg(total), w, h);
    drawDocumentPage(p, body, i, area);
  }
  if (!p.end()) {
    result.error = QStringLiteral("cannot finish %1").arg(pdfPath);
    return result;
  }
  result.ok = true;
  result.pages = total;
  result.contentsPages = tocPages;
  return result;
}

}  // namespace helpgen
