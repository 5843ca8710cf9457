/*
 * Tests IniFile as text that is parsed from a byte string and serialized back, and as a file that
 * is loaded and saved atomically. The read tests check that sections and keys match regardless of
 * case and blanks, and that integers parse strictly and fall back to a default. The write tests
 * check that untouched bytes come back exactly while new keys join existing or new sections. The
 * file tests use a temporary folder to check that folders and pipes are refused and that a failed
 * save leaves nothing behind.
 */
#include "config/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace quadctl {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that CR and LF bytes are compared exactly.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A fresh folder per test, removed afterwards.
class TempFolder {
 public:
  // mkdtemp replaces the XXXXXX suffix in place and creates the folder, which is why the pattern
  // is a mutable string passed through data().
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quadctl_ini_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  // remove_all deletes the folder together with whatever the test left in it.
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The \xC9/\xE9 pairs show that case folding covers Latin-1 letters, not only ASCII. Values are
// trimmed but keep their inner blanks, and quotes protect outer blanks. For a repeated key, the
// first value is the one read.
TEST(IniReadTest, MatchingIgnoresCaseAndBlanks) {
  const IniFile ini = IniFile::Parse(
      "top=ignored\r\n"
      "[ Project ]\r\n"
      "  NAME  =  My project  \r\n"
      "Quoted=\"  spaced  \"\r\n"
      "name=second wins never\r\n"
      "[Caf\xC9]\r\n"
      "K\xC9Y=latin\r\n");
  EXPECT_EQ(ini.ReadString("project", "name", "d"), "My project");
  EXPECT_EQ(ini.ReadString("PROJECT", "quoted", "d"), "  spaced  ");
  EXPECT_EQ(ini.ReadString("caf\xE9", "k\xE9y", "d"), "latin");
  EXPECT_EQ(ini.ReadString("", "top", "d"), "d");  // keys before any section belong to none
  EXPECT_EQ(ini.ReadString("Project", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Nowhere", "name", "dflt"), "dflt");
  // The sign x (0xD7) and the division sign (0xF7) are not a case pair.
  EXPECT_FALSE(EqualsIgnoreCase("A\xD7", "a\xF7"));
}

// Accepted forms are an optional minus, surrounding blanks, and hex with a $ or 0x prefix.
// $FFFFFFFF wraps to -1 as a 32-bit value, while decimal 2147483648 is out of range and gives the
// default. Trailing junk, a doubled sign, a fraction or an empty value also give the default.
TEST(IniReadTest, IntegersParseStrictlyWithDefaults) {
  const IniFile ini = IniFile::Parse(
      "[S]\nplain=42\nneg= -17 \nhex=$1F\nhex2=0x10\nall=$FFFFFFFF\n"
      "junk=12abc\nempty=\nbig=2147483648\nmin=-2147483648\nsign=--5\nfloat=1.5\n");
  EXPECT_EQ(ini.ReadInteger("s", "plain", 0), 42);
  EXPECT_EQ(ini.ReadInteger("s", "neg", 0), -17);
  EXPECT_EQ(ini.ReadInteger("s", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("s", "hex2", 0), 16);
  EXPECT_EQ(ini.ReadInteger("s", "all", 0), -1);
  EXPECT_EQ(ini.ReadInteger("s", "min", 0), INT32_MIN);
  for (const char* key : {"junk", "empty", "big", "sign", "float", "absent"}) {
    EXPECT_EQ(ini.ReadInteger("s", key, 99), 99) << key;
  }
}

// Parse followed by Serialize reproduces the input exactly. Writes match sections and keys
// case-insensitively and keep the stored spelling. A new key goes at the end of its section,
// before the blank line, and a new section is appended at the end.
TEST(IniWriteTest, KeepsEverythingElseByteForByte) {
  const std::string original =
      "; comment\r\n"
      "[Project]\r\n"
      "Name=Keep me\r\n"
      "Date=old\r\n"
      "\r\n"
      "[Device Name]\r\n"
      "NQ-7316=Quad demodulator\r\n";
  IniFile ini = IniFile::Parse(original);
  EXPECT_EQ(ini.Serialize(), original);
  ini.WriteString("PROJECT", "date", "new");
  ini.WriteInteger("Project", "Help", 1);
  ini.WriteString("IP Address", "Use NQ-Net", "0");
  EXPECT_EQ(ini.Serialize(),
            "; comment\r\n"
            "[Project]\r\n"
            "Name=Keep me\r\n"
            "Date=new\r\n"
            "Help=1\r\n"
            "\r\n"
            "[Device Name]\r\n"
            "NQ-7316=Quad demodulator\r\n"
            "[IP Address]\r\n"
            "Use NQ-Net=0\r\n");
}

// New lines follow the LF ending the text already uses, and a missing final line ending is added.
// CR and LF inside a value each become a blank, so the value stays on one line.
TEST(IniWriteTest, LineEndingsAndUnsafeText) {
  IniFile lf = IniFile::Parse("[A]\nx=1");
  lf.WriteString("A", "y", "two\r\nlines");
  EXPECT_EQ(lf.Serialize(), "[A]\nx=1\ny=two  lines\n");
  EXPECT_EQ(lf.ReadString("a", "Y", ""), "two  lines");

  // An empty IniFile writes CRLF line endings, and its key keeps the \xD7 byte, which is matched
  // case-insensitively when read.
  IniFile fresh;
  fresh.WriteString("S",
                    "20 Frequency\xD7"
                    "10 MHz",
                    "65");
  // An empty key is dropped and nothing is written for it.
  fresh.WriteString("S", "", "ignored");
  EXPECT_EQ(fresh.Serialize(),
            "[S]\r\n20 Frequency\xD7"
            "10 MHz=65\r\n");
  EXPECT_EQ(fresh.ReadInteger("s",
                              "20 FREQUENCY\xD7"
                              "10 mhz",
                              0),
            65);
}

// Feeds Parse 500 random strings of up to 199 bytes, built from INI punctuation, blanks, a Latin-1
// byte and NUL. The fixed seed makes runs repeatable. After any input, a written key must read
// back and serialization must not change on a reparse.
TEST(IniReadTest, AnyBytesParseSafely) {
  std::mt19937 rng(7316);
  const char alphabet[] = "[]=\r\n \t\"'ab\xD7\x00";
  for (int round = 0; round < 500; ++round) {
    std::string bytes(rng() % 200, '\0');
    // sizeof alphabet - 1 leaves out the literal's terminator, while the explicit \x00 stays in
    // the alphabet.
    for (char& c : bytes) c = alphabet[rng() % (sizeof alphabet - 1)];
    IniFile ini = IniFile::Parse(bytes);
    (void)ini.ReadString("a", "b", "");
    (void)ini.ReadInteger("", "", 0);
    ini.WriteString("a", "b", "c");
    EXPECT_EQ(ini.ReadString("a", "b", ""), "c") << "round " << round;
    // Re-reading the written bytes gives the same content.
    EXPECT_EQ(IniFile::Parse(ini.Serialize()).Serialize(), ini.Serialize());
  }
}

// After two saves the file holds only the latest content. The mode set between the saves survives
// the replacement, and the folder holds a single entry, so no temporary file remains.
TEST(IniFileTest, LoadAndAtomicSave) {
  TempFolder dir;
  const fs::path path = dir.path() / "a.ini";
  EXPECT_FALSE(IniFile::Load(path.string()).has_value());
  EXPECT_FALSE(IniFile::Load(dir.path().string()).has_value());  // a folder is no file
  const fs::path pipe = dir.path() / "pipe.ini";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(IniFile::Load(pipe.string()).has_value());  // nor a pipe, and it does not block
  fs::remove(pipe);

  IniFile ini;
  ini.WriteString("S", "k", "v");
  ASSERT_TRUE(ini.SaveAtomically(path.string()));
  EXPECT_EQ(ReadFile(path), "[S]\r\nk=v\r\n");
  ::chmod(path.c_str(), 0640);
  ini.WriteString("S", "k", "w");
  ASSERT_TRUE(ini.SaveAtomically(path.string()));
  EXPECT_EQ(IniFile::Load(path.string())->ReadString("S", "k", ""), "w");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // replacing keeps the file's permissions
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);
}

// Both saves fail because a parent of the target is not a usable folder: one sits under a plain
// file, the other under a missing directory in /proc. The blocker keeps its content and stays the
// only entry.
TEST(IniFileTest, FailedSaveLeavesNothingBehind) {
  TempFolder dir;
  const fs::path blocker = dir.path() / "plain_file";
  std::ofstream(blocker) << "x";
  IniFile ini;
  ini.WriteString("S", "k", "v");
  EXPECT_FALSE(ini.SaveAtomically((blocker / "a.ini").string()));
  EXPECT_FALSE(ini.SaveAtomically("/proc/quadctl_no_such_dir/a.ini"));
  EXPECT_EQ(ReadFile(blocker), "x");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);
}

}  // namespace
}  // namespace quadctl
