/*
 * Checks the byte-to-string conversion both ways: all 256 byte values must map to 256 characters
 * and back unchanged, also after passing through a QLineEdit, while characters outside the code
 * page come back as question marks.
 */
#include "config/ui/text_codec.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>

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

TEST(TextCodecTest, IdentifierBytesComeBackFromALineEdit) {
  std::string name;
  for (int b = 0x80; b <= 0xFF; ++b) name.push_back(static_cast<char>(b));
  QLineEdit edit;
  edit.setText(FromCp1252(name));
  EXPECT_EQ(ToCp1252(edit.text()), name);
}

TEST(TextCodecTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(ToCp1252(QString::fromUtf8("a\u4E2Db")), "a?b");
  // A character outside the basic plane takes two QString units, yet it yields a single question
  // mark.
  EXPECT_EQ(ToCp1252(QString::fromUtf8("\U0001F600")), "?");
}

}  // namespace
}  // namespace quadctl::ui
