// The generator must never lose content silently: an image that exists must reach the page, a
// missing one must be left out without breaking the build, and the book's page count must add up.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <utility>

#include "../helpgen/document_style.h"
#include "../helpgen/help_book.h"
#include "../helpgen/help_source.h"

// Fontconfig keeps its caches until the process ends; under LeakSanitizer that is not our leak.
extern "C" const char* __lsan_default_suppressions() {
  // Every LeakSanitizer report with libfontconfig.so in its stack is suppressed.
  return "leak:libfontconfig.so\n";
}

namespace helpgen {
namespace {

// One QGuiApplication is shared by all tests. It is static so it lives until the process ends, and
// it is offscreen so fonts load without a display.
class HelpgenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // If another suite already created the application, it is reused, because a second
    // QGuiApplication cannot be made.
    if (QGuiApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "helpgen_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
  }
};

// The title holds a literal backslash-n that has not been turned into a line break. There are two
// chapters, one section and a table with a code span. The image line for missing.png has a caption
// and must vanish completely.
const QString kSource = QStringLiteral(
    "---\n"
    "title: Guide\\nSecond line\n"
    "contents: Tartalom\n"
    "---\n"
    "# First\n\n"
    "Text with ő and ű.\n\n"
    "![The main window](shot.png)\n"
    "![Not there yet](missing.png)\n\n"
    "| Key | Meaning |\n|---|---|\n| `portTS` | TS port |\n\n"
    "# Second\n\n## Sub\n\nMore text.\n");

// Acts as imageExists for tests where only shot.png can be found.
bool onlyShot(const QString& name) {
  return name == QLatin1String("shot.png");
}

TEST_F(HelpgenTest, SourceHeaderAndImages) {
  const HelpSource src = parseHelpSource(kSource, onlyShot);
  EXPECT_EQ(src.meta.value("title"), QStringLiteral("Guide\\nSecond line"));
  EXPECT_EQ(src.meta.value("contents"), QStringLiteral("Tartalom"));
  EXPECT_EQ(src.imagesUsed, QStringList{"shot.png"});
  EXPECT_EQ(src.imagesMissing, QStringList{"missing.png"});
  EXPECT_EQ(src.captions, QStringList{"The main window"});
  // Dropping missing.png also drops its caption. Only the caption of the image that exists shows
  // up.
  EXPECT_FALSE(src.markdown.contains("missing.png"));
  EXPECT_FALSE(src.markdown.contains("Not there yet"));
  EXPECT_FALSE(src.markdown.contains("contents:"));
  // The header lines and both "---" lines are removed, so the body starts right at the first
  // heading.
  EXPECT_TRUE(src.markdown.startsWith("# First"));

  // Without a header the whole text is body; an unterminated header swallows nothing it can't.
  EXPECT_TRUE(parseHelpSource("# Only body\n", onlyShot).meta.isEmpty());
  // The unterminated header is read to the end of the text, so the key still counts and nothing
  // becomes body.
  EXPECT_EQ(parseHelpSource("---\ntitle: x\n", onlyShot).meta.value("title"), "x");
}

TEST_F(HelpgenTest, DocumentKeepsImagesAndStylesStructure) {
  const HelpSource src = parseHelpSource(kSource, onlyShot);
  // The picture is wider than the 600-pixel content width. This checks that it is scaled down
  // without distorting its 620/792 ratio.
  QImage shot(792, 620, QImage::Format_RGB32);
  shot.fill(Qt::gray);
  QTextDocument doc;
  const StyleMetrics m{96.0 / 72.0, 600.0, 900.0};
  buildHelpDocument(doc, src, {{"shot.png", shot}}, m);

  int images = 0, firstLevelHeadings = 0, breaks = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat()) continue;
      ++images;
      const QTextImageFormat img = f.toImageFormat();
      EXPECT_LE(img.width(), m.contentWidth + 0.5);
      EXPECT_NEAR(img.height() / img.width(), 620.0 / 792.0, 0.01);
      // The image must be registered as a document resource under the name its format refers to.
      // Otherwise the layout would paint nothing there.
      EXPECT_FALSE(doc.resource(QTextDocument::ImageResource, QUrl(img.name())).isNull());
    }
    if (b.blockFormat().headingLevel() == 1) {
      ++firstLevelHeadings;
      if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ++breaks;
    }
  }
  EXPECT_EQ(images, 1);
  EXPECT_EQ(firstLevelHeadings, 2);
  // With two chapters, only the second gets a page break before it.
  EXPECT_EQ(breaks, 1) << "every chapter but the first starts a page";

  QTextTable* table = nullptr;
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(f)) table = t;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->format().headerRowCount(), 1);
  double sum = 0;
  // Column widths are percentages and must fill the table's width exactly.
  for (const QTextLength& l : table->format().columnWidthConstraints()) sum += l.rawValue();
  EXPECT_NEAR(sum, 100.0, 0.01);
}

TEST_F(HelpgenTest, BookPagesAddUp) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("book.pdf");
  // No image exists, so there is no cover and nothing to scale. The page count depends only on the
  // text: the title page, one contents page and one page per chapter.
  const HelpSource src = parseHelpSource(kSource, [](const QString&) { return false; });
  const BookResult r = writeHelpBook(src, {}, path);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.contentsPages, 1);
  EXPECT_EQ(r.pages, 1 + 1 + 2) << "title, contents, one page per chapter";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.read(4), QByteArray("%PDF"));

  // The parent folders do not exist, so painting cannot begin and the result must carry an error.
  const BookResult bad = writeHelpBook(src, {}, dir.filePath("no/such/folder/book.pdf"));
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(bad.error.isEmpty());
}

#ifdef QUADCTL_HELP_SOURCES
// The help documents as they are shipped: each is written in English and in Magyar line for line,
// so a chapter, table row or picture added to one language only shows as a difference of shape.

QString readHelp(const QString& name) {
  // The macro is a string literal pasted in front of the "/", which gives the folder path at
  // compile time. A file that cannot be read gives an empty text.
  QFile f(QStringLiteral(QUADCTL_HELP_SOURCES "/") + name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// What one line is: "h2" (a heading of level 2), "row3" (a table row of three cells), "img
// FILE", "li", "ol", "fence", "code", "p" or "" (blank). The header is left out.
QString lineShape(const QString& line, bool inCode) {
  static const QRegularExpression heading(QStringLiteral("^(#+) "));
  static const QRegularExpression codeSpan(QStringLiteral("`[^`]*`"));
  static const QRegularExpression image(QStringLiteral(R"(^!\[[^\]]*\]\(([^)]+)\))"));
  static const QRegularExpression numbered(QStringLiteral(R"(^\d+\. )"));
  // Fences are checked before the inCode test, so the closing fence also reads as "fence" and lets
  // shapeOf turn code mode off.
  if (line.startsWith(QLatin1String("```"))) return QStringLiteral("fence");
  if (inCode) return QStringLiteral("code");
  if (const auto m = heading.match(line); m.hasMatch())
    return QStringLiteral("h%1").arg(m.capturedLength(1));
  if (line.startsWith(QLatin1Char('|')))
    return QStringLiteral("row%1").arg(QString(line).remove(codeSpan).count(QLatin1Char('|')) - 1);
  // The file name is part of the shape, so both languages must show the same picture on the same
  // line.
  if (const auto m = image.match(line); m.hasMatch()) return "img " + m.captured(1);
  if (line.startsWith(QLatin1String("- "))) return QStringLiteral("li");
  if (numbered.match(line).hasMatch()) return QStringLiteral("ol");
  return line.trimmed().isEmpty() ? QString() : QStringLiteral("p");
}

QStringList shapeOf(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  // Unlike readHeader, this needs an exact "---" with no surrounding blanks. With no closing line,
  // every line is dropped.
  if (!lines.isEmpty() && lines.first() == QLatin1String("---")) {
    const qsizetype end = lines.indexOf(QStringLiteral("---"), 1);
    lines = lines.mid(end < 0 ? lines.size() : end + 1);
  }
  QStringList shape;
  bool inCode = false;
  for (const QString& line : lines) {
    shape << lineShape(line, inCode);
    // Each fence toggles code mode, so lines between a pair of fences are all "code" whatever they
    // contain.
    if (shape.last() == QLatin1String("fence")) inCode = !inCode;
  }
  return shape;
}

const std::pair<const char*, const char*> kLanguagePairs[] = {
    {"Ferolith_Helpa.md", "Ferolith_Helpm.md"}, {"Kestrune-a.md", "Kestrune-m.md"}};

// The comparison stops at the first differing line and reports its 1-based number. Sizes are
// compared afterwards, so extra lines at the end of one language are also caught.
TEST(HelpSources, BothLanguagesHaveTheSameShape) {
  for (const auto& [english, magyar] : kLanguagePairs) {
    const QStringList a = shapeOf(readHelp(english));
    const QStringList m = shapeOf(readHelp(magyar));
    // An unreadable file gives a shape of one line. The threshold turns a wrong path into a
    // failure instead of two matching empty shapes.
    ASSERT_GT(a.size(), 100) << english;
    for (qsizetype i = 0; i < std::min(a.size(), m.size()); ++i)
      ASSERT_EQ(a[i].toStdString(), m[i].toStdString())
          << english << " and " << magyar << ", body line " << i + 1;
    EXPECT_EQ(a.size(), m.size()) << english << " and " << magyar;
  }
}

TEST(HelpSources, EveryPictureExistsAndBothLanguagesShowIt) {
  const QDir images(QStringLiteral(QUADCTL_HELP_IMAGES));
  const auto exists = [&](const QString& name) { return images.exists(name); };
  QSet<QString> english, magyar;
  for (const auto& [a, m] : kLanguagePairs) {
    // Each file's pictures go into the set of its own language, so a picture shown only in English
    // is still missing from the Magyar set.
    for (const auto& [name, used] : {std::pair{a, &english}, std::pair{m, &magyar}}) {
      const HelpSource src = parseHelpSource(readHelp(name), exists);
      EXPECT_TRUE(src.imagesMissing.isEmpty())
          << name
          << " names a picture not in help/images: " << src.imagesMissing.join(' ').toStdString();
      for (const QString& image : src.imagesUsed) used->insert(image);
      const QString cover = src.meta.value(QStringLiteral("cover"));
      EXPECT_TRUE(cover.isEmpty() || exists(cover)) << name;
      // The cover counts as used. An empty cover name goes into the set too, which cannot match
      // any *.png file.
      used->insert(cover);
    }
  }
  // A picture in the folder that no document shows is one the documents forgot.
  const QStringList files = images.entryList({QStringLiteral("*.png")}, QDir::Files);
  // At least six PNGs are required, so an empty or wrong image folder fails instead of passing
  // vacuously.
  EXPECT_GE(files.size(), 6);
  for (const QString& file : files) {
    EXPECT_TRUE(english.contains(file)) << file.toStdString() << " is in no English document";
    EXPECT_TRUE(magyar.contains(file)) << file.toStdString() << " is in no Magyar document";
  }
}
#endif

}  // namespace
}  // namespace helpgen
