// Query and the shared reply tick: identity, labels, output buttons, failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "link_fakes.h"

namespace quadctl::link::testing {
namespace {

// Each test gets one Bench. Tests that need several units, such as the loop over device types,
// build their own.
struct QueryCycle : ::testing::Test {
  Bench b;
  // Every sent message, whatever its code, gets the same single reply after `delayMs`. Both are
  // captured by value, so a later call to AnswerWith replaces the reply only for later sends.
  void AnswerWith(ByteVec answer, int delayMs = 10) {
    b.link.unit = [answer, delayMs](const ByteVec&) {
      return std::vector<FakeLink::Reply>{{delayMs, answer}};
    };
  }
};

// The unit never answers. The labels are reset as soon as the query is sent, while DeviceType
// keeps its old value through the failure.
TEST_F(QueryCycle, NoAnswerShowsDeviceNotFoundAndKeepsType) {
  b.state().DeviceType = 7316;
  b.view.typeLabel = "Type: NQ-7316  FTA";
  b.controller.Query_Gomb();
  ASSERT_EQ(b.link.sent.size(), 1u);
  // An 18-byte query sent to the bench's configured host and port.
  EXPECT_EQ(b.link.sent[0].bytes.size(), 18u);
  EXPECT_EQ(b.link.sent[0].host, "127.0.0.9");
  EXPECT_EQ(b.link.sent[0].port, 56925);
  EXPECT_EQ(b.view.Status(), "Query Command to 127.0.0.9");
  EXPECT_EQ(b.view.typeLabel, "Type:");
  EXPECT_EQ(b.view.nameLabel, "Name:");
  // Checks at 99 and 100 ms pin the reply tick exactly 100 ms after the send.
  b.Advance(99);
  EXPECT_EQ(b.view.Status(), "Query Command to 127.0.0.9");
  b.Advance(1);
  EXPECT_EQ(b.view.Status(), "Device not found !");
  EXPECT_EQ(b.state().DeviceType, 7316);
  EXPECT_FALSE(b.link.active);
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer1));
}

// Version arguments 3 and 7 come out as "3.07", the minor part in two digits. The last argument
// 0x04 is expected to press output button 2.
TEST_F(QueryCycle, NqNetAnswerShowsTypeNameVersionAndOutput) {
  AnswerWith(ShortAnswer("NQ-Net", 7317, 3, 7, 0x04));
  b.controller.Query_Gomb();
  b.Advance(100);
  EXPECT_EQ(b.state().DeviceType, 7317);
  EXPECT_EQ(b.view.typeLabel, "Type: NQ-7317  CI");
  EXPECT_EQ(b.view.nameLabel, "Name: Unknown Device");
  EXPECT_EQ(b.view.controllerLabel, "NQ-Net Controller:  3.07");
  EXPECT_EQ(b.view.asiVisible, std::optional<bool>(true));
  EXPECT_EQ(b.view.pressedOutput, std::optional<int>(2));
  // The pressed button reflects the unit, while SelectedOutput stays at 0.
  EXPECT_EQ(b.state().SelectedOutput, 0) << "the unit's selection is shown, not taken";
}

// The suffix depends on the type: FTA for 7316 and 7416, CI for 7417, none for 7401 and 7402. The
// ASI control is visible only for types up to 7401, so 7316 and 7401 qualify and 7402, 7416 and
// 7417 do not.
TEST_F(QueryCycle, TypeSuffixesAndZentapFamilySelector) {
  const std::vector<std::pair<int, std::string>> cases = {{7316, "Type: NQ-7316  FTA"},
                                                          {7416, "Type: NQ-7416  FTA"},
                                                          {7417, "Type: NQ-7417  CI"},
                                                          {7401, "Type: NQ-7401"},
                                                          {7402, "Type: NQ-7402"}};
  for (const auto& [type, label] : cases) {
    Bench bench;
    bench.link.unit = [type](const ByteVec&) {
      return std::vector<FakeLink::Reply>{{5, ShortAnswer("NQ-Net", type, 2, 12)}};
    };
    bench.controller.Query_Gomb();
    bench.Advance(100);
    EXPECT_EQ(bench.view.typeLabel, label);
    EXPECT_EQ(bench.view.asiVisible, std::optional<bool>(type <= 7401)) << type;
    EXPECT_EQ(bench.view.controllerLabel, "NQ-Net Controller:  2.12");
  }
}

// An answer with this header leaves type, name, version and DeviceType as they were after the
// reset, yet the output byte 0x08 still presses button 3.
TEST_F(QueryCycle, ZentapAnswerKeepsIdentityButPressesOutput) {
  b.state().DeviceType = 7316;
  AnswerWith(ShortAnswer("Zentap", 7402, 9, 9, 0x08));
  b.controller.Query_Gomb();
  b.Advance(100);
  EXPECT_EQ(b.view.typeLabel, "Type:");
  EXPECT_EQ(b.view.nameLabel, "Name:");
  EXPECT_EQ(b.view.controllerLabel, "NQ-Net Controller:");
  EXPECT_EQ(b.state().DeviceType, 7316);
  EXPECT_EQ(b.view.pressedOutput, std::optional<int>(3));
}

// The last ShortAnswer argument sets the reply length. A 24-byte reply is treated as no answer and
// leaves Length 0.
TEST_F(QueryCycle, ShortAndLongReplies) {
  AnswerWith(ShortAnswer("NQ-Net", 7316, 2, 5, 1, 24));
  b.controller.Query_Gomb();
  b.Advance(100);
  EXPECT_EQ(b.view.Status(), "Device not found !");
  EXPECT_EQ(b.controller.reply().Length(), 0);

  AnswerWith(ShortAnswer("NQ-Net", 7316, 2, 5, 1, 40));
  b.controller.Query_Gomb();
  b.Advance(100);
  // A 40-byte reply is accepted, and the test expects Bytes() to hold 25 bytes while Length()
  // reports 40.
  EXPECT_EQ(b.controller.reply().Length(), 40);
  EXPECT_EQ(b.controller.reply().Bytes().size(), 25u);
  EXPECT_EQ(b.view.typeLabel, "Type: NQ-7316  FTA");
  EXPECT_EQ(b.view.controllerLabel, "NQ-Net Controller:  2.05");
}

// An unrecognised header is reported in the type label, not the status line, and DeviceType stays
// at the Bench default.
TEST_F(QueryCycle, UnknownHeaderSendFailureAndLateAnswer) {
  AnswerWith(ShortAnswer("XQ-Net", 7316, 2, 5));
  b.controller.Query_Gomb();
  b.Advance(100);
  EXPECT_EQ(b.view.typeLabel, "Unknown Message !");
  EXPECT_EQ(b.state().DeviceType, 0);

  b.link.failSend = true;
  b.controller.Query_Gomb();
  // A failed send sets Length to -1 at once, before any tick.
  EXPECT_EQ(b.controller.reply().Length(), -1);
  b.Advance(100);
  EXPECT_EQ(b.view.Status(), "Communication Error !     Check IP Address and cable !");

  // An answer after the tick reaches a closed socket and is never seen.
  b.link.failSend = false;
  // The reply comes 150 ms after the send, 50 ms after the 100 ms tick has already judged the
  // exchange as unanswered.
  AnswerWith(ShortAnswer("NQ-Net", 7316, 2, 5), 150);
  b.controller.Query_Gomb();
  b.Advance(300);
  EXPECT_EQ(b.view.Status(), "Device not found !");
  EXPECT_EQ(b.state().DeviceType, 0);
}

// Builds a settings directory under the system temp path, with CRLF line endings, for FormOnCreate
// to read. A name for NQ-7316 is looked up in its [Device Name] section.
TEST_F(QueryCycle, QueryEndsRepetitionAndNameComesFromSettingsFile) {
  const auto dir = std::filesystem::temp_directory_path() / "quadctl_link_query_test";
  std::filesystem::create_directories(dir / "Settings");
  std::ofstream(dir / "Settings" / "VQ7316a.ini") << "[Device Name]\r\nNQ-7316=Quad \xD7 Demod\r\n";
  b.controller.FormOnCreate(dir.string());
  b.controller.Single_Continous(true);
  ASSERT_TRUE(b.timers.IsActive(TimerId::Timer3));
  AnswerWith(ShortAnswer("NQ-Net", 7316, 1, 0));
  // Query stops the repetition at once, before its own reply tick, including Timer3 and the
  // monitoring display.
  b.controller.Query_Gomb();
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer3));
  EXPECT_FALSE(b.state().repetitionOn);
  EXPECT_EQ(b.view.monitoring.back(), false);
  b.Advance(100);
  // The single byte 0xD7 written to the file is expected to appear as the character U+00D7 in the
  // label.
  EXPECT_EQ(b.view.nameLabel, "Name: Quad \u00D7 Demod");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quadctl::link::testing
