// The generator must never lose content silently: an image that exists must reach the page, a
// missing one must be left out without breaking the build, and the book's page count must add up.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "../helpgen/document_style.h"
#include "../helpgen/help_book.h"
#include "../helpgen/help_source.h"

// Fontconfig keeps its caches until the process ends; under LeakSanitizer that is not our leak.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace helpgen {
namespace {

class HelpgenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QGuiApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "helpgen_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
  }
};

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
  EXPECT_FALSE(src.markdown.contains("missing.png"));
  EXPECT_FALSE(src.markdown.contains("Not there yet"));
  EXPECT_FALSE(src.markdown.contains("contents:"));
  EXPECT_TRUE(src.markdown.startsWith("# First"));

  // Without a header the whole text is body; an unterminated header swallows nothing it can't.
  EXPECT_TRUE(parseHelpSource("# Only body\n", onlyShot).meta.isEmpty());
  EXPECT_EQ(parseHelpSource("---\ntitle: x\n", onlyShot).meta.value("title"), "x");
}

TEST_F(HelpgenTest, DocumentKeepsImagesAndStylesStructure) {
  const HelpSource src = parseHelpSource(kSource, onlyShot);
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
      EXPECT_FALSE(doc.resource(QTextDocument::ImageResource, QUrl(img.name())).isNull());
    }
    if (b.blockFormat().headingLevel() == 1) {
      ++firstLevelHeadings;
      if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ++breaks;
    }
  }
  EXPECT_EQ(images, 1);
  EXPECT_EQ(firstLevelHeadings, 2);
  EXPECT_EQ(breaks, 1) << "every chapter but the first starts a page";

  QTextTable* table = nullptr;
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if (auto* t = qobject_cast<QTextTable*>(f)) table = t;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->format().headerRowCount(), 1);
  double sum = 0;
  for (const QTextLength& l : table->format().columnWidthConstraints()) sum += l.rawValue();
  EXPECT_NEAR(sum, 100.0, 0.01);
}

TEST_F(HelpgenTest, BookPagesAddUp) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("book.pdf");
  const HelpSource src = parseHelpSource(kSource, [](const QString&) { return false; });
  const BookResult r = writeHelpBook(src, {}, path);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.contentsPages, 1);
  EXPECT_EQ(r.pages, 1 + 1 + 2) << "title, contents, one page per chapter";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.read(4), QByteArray("%PDF"));

  const BookResult bad = writeHelpBook(src, {}, dir.filePath("no/such/folder/book.pdf"));
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(bad.error.isEmpty());
}

}  // namespace
}  // namespace helpgen
