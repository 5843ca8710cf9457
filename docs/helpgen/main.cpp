// helpgen: turns one help source (Markdown with a small header) into a PDF.
//   helpgen --images DIR --out FILE SOURCE
// Images named in the source are looked up in DIR; a missing one is left out with a note, so the
// documents build before any screenshot exists.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <cstdio>

#include "help_book.h"
#include "help_source.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: helpgen --images DIR --out FILE.pdf SOURCE.md\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts need a platform plugin; the build machine may have no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = QGuiApplication::arguments();
  args.removeFirst();
  QString imageDir, outPath, sourcePath;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--images") && i + 1 < args.size()) {
      imageDir = args[++i];
    } else if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
      outPath = args[++i];
    } else if (sourcePath.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
      sourcePath = args[i];
    } else {
      return usage();
    }
  }
  if (outPath.isEmpty() || sourcePath.isEmpty()) return usage();

  QFile in(sourcePath);
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "helpgen: cannot read %s\n", qPrintable(sourcePath));
    return 1;
  }
  const QString text = QString::fromUtf8(in.readAll());
  const QDir images(imageDir.isEmpty() ? QStringLiteral(".") : imageDir);
  QHash<QString, QImage> loaded;
  auto load = [&](const QString& name) {
    if (loaded.contains(name)) return true;
    const QImage img(images.filePath(name));
    if (img.isNull()) return false;
    loaded.insert(name, img);
    return true;
  };
  const helpgen::HelpSource source = helpgen::parseHelpSource(text, load);
  load(source.meta.value(QStringLiteral("cover")));  // optional; a missing cover leaves no picture
  for (const QString& name : source.imagesMissing)
    std::fprintf(stderr, "helpgen: %s: image %s not found, left out\n",
                 qPrintable(QFileInfo(sourcePath).fileName()), qPrintable(name));

  QDir().mkpath(QFileInfo(outPath).absolutePath());
  const helpgen::BookResult r = helpgen::writeHelpBook(source, loaded, outPath);
  if (!r.ok) {
    std::fprintf(stderr, "helpgen: %s\n", qPrintable(r.error));
    return 1;
  }
  std::printf("helpgen: %s, %d pages\n", qPrintable(QFileInfo(outPath).fileName()), r.pages);
  return 0;
}
