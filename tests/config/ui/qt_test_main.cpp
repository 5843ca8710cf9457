// Entry of the widget tests: an offscreen QApplication with the interface font and a pinned
// locale, so that captions, dates and numbers read the same on every machine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "C.UTF-8");
  qputenv("LANG", "C.UTF-8");
  qputenv("QUADCTL_LOOPBACK_ONLY", "1");
  QApplication app(argc, argv);
  QFont font("Liberation Sans");
  font.setPointSize(8);
  QApplication::setFont(font);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
