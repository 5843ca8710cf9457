// Reset, "Do not send TS", the output selector and Store.
#include <gtest/gtest.h>

#include "link_fakes.h"

namespace quadctl::link::testing {
namespace {

// Builds an expected command: the "NQ-Net" tag, then `head`, then the text's bytes.
ByteVec Concat(std::initializer_list<std::uint8_t> head, const std::string& text) {
  ByteVec b = {'N', 'Q', '-', 'N', 'e', 't'};
  b.insert(b.end(), head);
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

struct GeneralControls : ::testing::Test {
  Bench b;
  void AnswerEverything(const std::string& header = "NQ-Net", int type = 7316) {
    // Every command gets a short answer after 10 ms with the given header and type and version
    // 1.1.
    b.link.unit = [header, type](const ByteVec&) {
      return std::vector<FakeLink::Reply>{{10, ShortAnswer(header, type, 1, 1)}};
    };
  }
};

TEST_F(GeneralControls, OutThreeSendsPrepareAndApplyAndShowsTheSelection) {
  AnswerEverything();
  // Repetition is switched on first to show that choosing an output switches it off.
  b.controller.Single_Continous(true);
  b.controller.Output_Selector(3);
  EXPECT_FALSE(b.state().repetitionOn);
  b.Advance(200);
  ASSERT_EQ(b.link.sent.size(), 2u);
  // The prepare step carries mask 0x04 with zero fill. The apply step follows 100 ms later with
  // 0xFF fill.
  EXPECT_EQ(b.link.sent[0].bytes, Concat({0x11, 0x02, 0x04, 0x00, 0x00}, "SetOut1"));
  EXPECT_EQ(b.link.sent[1].bytes, Concat({0x11, 0x01, 0x04, 0xFF, 0xFF}, "SetOut1"));
  EXPECT_EQ(b.link.sent[1].at - b.link.sent[0].at, 100);
  EXPECT_EQ(b.view.Status(), "Selected Output: 3");
  // The pressed button and the stored selection are both zero-based: 2 for output 3.
  EXPECT_EQ(b.view.pressedOutput, std::optional<int>(2));
  EXPECT_EQ(b.view.outputLabels.back(), "Selected Output to draw Constellation: 3 - ASI Output");
  EXPECT_EQ(b.state().SelectedOutput, 2);
  EXPECT_EQ(b.view.typeLabel, "Type: NQ-7316  FTA");
}

TEST_F(GeneralControls, OutputPrepareUnansweredOrUnrecognisedSendsNoApply) {
  // Without a unit the prepare step goes unanswered. No apply is sent, and the selection stays at
  // 1.
  b.controller.Output_Selector(2);
  b.Advance(500);
  EXPECT_EQ(b.view.Status(), "Device not found !");
  EXPECT_EQ(b.link.sent.size(), 1u);
  EXPECT_EQ(b.state().SelectedOutput, 1);

  // A reply that is answered but has the wrong header also stops the cycle before the apply step.
  AnswerEverything("Garbage");
  b.controller.Output_Selector(4);
  b.Advance(500);
  EXPECT_EQ(b.view.typeLabel, "Unknown Message !");
  EXPECT_EQ(b.link.sent.size(), 2u);
}

TEST_F(GeneralControls, StoreAnsweredAndUnanswered) {
  AnswerEverything();
  b.controller.Store_Selector_Gomb();
  EXPECT_EQ(b.link.sent[0].bytes, Concat({0x11, 0x81, 0xFF, 0xFF, 0xFF}, "StoreSe"));
  // At 299 ms the answer has been recorded, but the status text waits for the 300 ms tick.
  b.Advance(299);
  EXPECT_EQ(b.state().ExchangeState, Exchange::StoreAnswered);
  b.Advance(1);
  EXPECT_EQ(b.view.Status(), "Selector Position is stored");

  b.link.unit = nullptr;
  b.controller.Store_Selector_Gomb();
  b.Advance(300);
  ASSERT_GE(b.view.statusLines.size(), 2u);
  // On failure the second-to-last line is the cause and the last line is the abort text.
  EXPECT_EQ(b.view.statusLines[b.view.statusLines.size() - 2].second, "Device not found !");
  EXPECT_EQ(b.view.Status(), " Stored process aborted !");
}

TEST_F(GeneralControls, TsOffByFamily) {
  AnswerEverything();
  // The controller port is written big-endian into bytes 21-22 of the 25-byte command: 0x1234
  // becomes 0x12, 0x34.
  b.state().ControllerPort = 0x1234;
  b.controller.TSoff_gomb();
  EXPECT_EQ(b.view.nameLabel, "Name: ");
  ASSERT_EQ(b.link.sent[0].bytes.size(), 25u);
  EXPECT_EQ(b.link.sent[0].bytes[21], 0x12);
  EXPECT_EQ(b.link.sent[0].bytes[22], 0x34);
  b.Advance(300);
  EXPECT_EQ(b.view.Status(),
            "Do Not Send TS Command to 127.0.0.9            TS Sender(s) Switched Off.");

  // Device type 7402 takes the 42-byte form of the command.
  b.state().DeviceType = 7402;
  b.controller.TSoff_gomb();
  ASSERT_EQ(b.link.sent.size(), 2u);
  EXPECT_EQ(b.link.sent[1].bytes.size(), 42u);
  b.Advance(300);
  b.link.failSend = true;
  b.controller.TSoff_gomb();
  b.Advance(300);
  EXPECT_EQ(b.view.Status(), "Communication Error !     Check IP Address and cable !");
}

TEST_F(GeneralControls, ResetTimeline) {
  b.controller.Single_Continous(true);
  // The status line and the busy reset indicator appear at once. The command itself waits 1000 ms.
  b.controller.Reset_Gomb();
  EXPECT_EQ(b.view.Status(), "Reset Command to 127.0.0.9");
  EXPECT_EQ(b.view.resetIndicator.back(), std::make_pair(kResetBusy, false));
  EXPECT_FALSE(b.state().repetitionOn);
  b.Advance(999);
  EXPECT_TRUE(b.link.sent.empty());
  b.Advance(1);
  const std::vector<std::pair<long long, bool>> enabled = {{0, false}, {1000, true}};
  EXPECT_EQ(b.view.windowEnabled, enabled);
  ASSERT_EQ(b.link.sent.size(), 1u);
  EXPECT_EQ(b.link.sent[0].bytes, Concat({0xFF, 0x00}, " All Reset"));
  // After the reset command is sent the socket is closed, so late replies would not reach the
  // controller.
  EXPECT_FALSE(b.link.active);
  b.Advance(5499);
  EXPECT_EQ(b.view.resetIndicator.size(), 1u);
  b.Advance(1);
  EXPECT_EQ(b.view.resetIndicator.back(), std::make_pair(kResetIdle, true));
  EXPECT_EQ(b.view.Status(), "End of Reset process.");
  // Nothing more is sent once the reset has ended.
  b.Advance(20000);
  EXPECT_EQ(b.link.sent.size(), 1u);
}

TEST_F(GeneralControls, ZentapResetAndFailedReset) {
  // Device type 7402 sends a 27-byte reset command.
  b.state().DeviceType = 7402;
  b.controller.Reset_Gomb();
  b.Advance(1000);
  ASSERT_EQ(b.link.sent.size(), 1u);
  EXPECT_EQ(b.link.sent[0].bytes.size(), 27u);

  b.link.failSend = true;
  b.controller.Reset_Gomb();
  b.Advance(1000);
  EXPECT_EQ(b.view.Status(), "Communication Error !     Check IP Address and cable !");
  // A failed send still lets the reset run to its end, 1000 + 5500 ms after the button.
  b.Advance(5500);
  EXPECT_EQ(b.view.Status(), "End of Reset process.");
}

}  // namespace
}  // namespace quadctl::link::testing
