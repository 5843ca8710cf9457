#include "config/ui/text_codec.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>

#include "common/cp1252.h"

namespace quadctl::ui {
namespace {

std::string AllBytes() {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  return all;
}

TEST(TextCodecTest, EveryByteSurvivesTheTripThroughAQString) {
  const std::string all = AllBytes();
  const QString text = FromCp1252(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(ToCp1252(text), all);
}

TEST(TextCodecTest, AgreesWithTheCoreConversion) {
  const std::string all = AllBytes();
  EXPECT_EQ(FromCp1252(all).toStdString(), Cp1252ToUtf8(all));
  // The five bytes without a character keep their control-character numbers.
  for (const unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(FromCp1252(std::string(1, static_cast<char>(b))), QString(QChar(char16_t{b})))
        << int{b};
  }
  EXPECT_EQ(FromCp1252("\x80\x9F"), QString::fromUtf8("\u20AC\u0178"));
}

TEST(TextCodecTest, IdentifierBytesComeBackFromALineEdit) {
  std::string name;
  for (int b = 0x80; b <= 0xFF; ++b) name.push_back(static_cast<char>(b));
  QLineEdit edit;
  edit.setText(FromCp1252(name));
  EXPECT_EQ(ToCp1252(edit.text()), name);
}

TEST(TextCodecTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(ToCp1252(QString::fromUtf8("a\u4E2Db")), "a?b");
  EXPECT_EQ(ToCp1252(QString::fromUtf8("\U0001F600")), "?");
}

}  // namespace
}  // namespace quadctl::ui
