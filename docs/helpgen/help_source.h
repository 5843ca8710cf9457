// Reading a help source: a short header of "key: value" lines between two "---" lines, then
// GitHub-flavoured Markdown. Screenshots are optional, so an image line whose file is missing is
// dropped instead of leaving a hole or failing the build.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace helpgen {

struct HelpSource {
  QMap<QString, QString> meta;  // title, subtitle, product, ...
  QString markdown;             // body, image lines resolved
  QStringList imagesUsed;       // file names of the images kept, in order
  QStringList imagesMissing;    // file names of the images dropped
  QStringList captions;         // caption paragraphs that follow kept images
};

// `imageExists` answers whether an image file name (as written in the source) can be loaded.
HelpSource parseHelpSource(const QString& text,
                           const std::function<bool(const QString&)>& imageExists);

}  // namespace helpgen
