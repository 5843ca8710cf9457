// The measuring window's logic over the controller core: opening, closing, the radio groups,
// one measurement, the status and capture hand-over, the mask.
#include <gtest/gtest.h>

#include "measuring_fakes.h"

namespace quadctl::link::testing {
namespace {

// Every output line starts with this text; the rest names the output or is "?".
const std::string kOutputPrefix = "Selected Output to draw Constellation: ";

// True only when both calls were recorded and `a` has the lower index.
bool Before(const RecordingMeasuringView& w, const std::string& a, const std::string& b) {
  const int ia = w.IndexOf(a);
  const int ib = w.IndexOf(b);
  return ia >= 0 && ib >= 0 && ia < ib;
}

struct MeasuringOpen : ::testing::Test {
  MeasuringBench b;
};

TEST_F(MeasuringOpen, AwayFromTheSelectedOutputSendsTheSelectorCommandForThatOutput) {
  // Stored output 0 is Out 1, so opening demodulator 3 needs a selector change.
  b.state().SelectedOutput = 0;
  b.link.unit = [](const ByteVec&) {
    return std::vector<FakeLink::Reply>{{20, ShortAnswer("NQ-Net", 7316, 3, 7, 0x04)}};
  };
  b.control.Open_Measuring_Platform(3);
  EXPECT_EQ(b.window.caption, "  Measuring Platform    OFDM Demodulator - 3");
  EXPECT_EQ(b.state().measuringDemod, 3);
  EXPECT_EQ(b.window.comments,
            (std::vector<std::string>{"Modify Output Selector Position command to Device"}));
  EXPECT_EQ(b.window.outputLines, (std::vector<std::string>{kOutputPrefix + "?"}));
  ASSERT_EQ(b.link.sent.size(), 1u);
  EXPECT_EQ(Code(b.link.sent[0].bytes), (std::pair{0x11, 0x02}));
  // Byte 8 carries the mask for demodulator 3's output, 0x04.
  EXPECT_EQ(b.link.sent[0].bytes[8], 0x04);

  // The unit confirms: the second step goes out and its tick names the output.
  b.Advance(250);
  EXPECT_EQ(b.SentWithCode(0x11, 0x01), 1);
  ASSERT_FALSE(b.view.outputLabels.empty());
  EXPECT_EQ(b.view.outputLabels.back(), kOutputPrefix + "3 - ASI Output");
}

TEST_F(MeasuringOpen, OnTheSelectedOutputNamesItAndSendsNothing) {
  // Stored index 2 is output 3, the demodulator's own output, so nothing needs to be sent.
  b.state().SelectedOutput = 2;
  b.control.Open_Measuring_Platform(3);
  EXPECT_EQ(b.window.comments, (std::vector<std::string>{"Selected Output: 3"}));
  EXPECT_EQ(b.window.outputLines, (std::vector<std::string>{kOutputPrefix + "3 - ASI Output"}));
  EXPECT_TRUE(b.link.sent.empty());
}

TEST_F(MeasuringOpen, ZentapFamilyDrawsFromTheIpOutputWithoutASelector) {
  b.state().DeviceType = 7402;
  b.control.Open_Measuring_Platform(3);
  EXPECT_EQ(b.window.outputLines, (std::vector<std::string>{kOutputPrefix + "3 - IP Output"}));
  EXPECT_TRUE(b.window.comments.empty());
  EXPECT_TRUE(b.link.sent.empty());

  MeasuringBench last;  // 7401 is still an NQ-Net unit with a selector
  // Only 7402 is shown to skip the selector. 7401 still sends the prepare step and shows "?".
  last.state().DeviceType = 7401;
  last.control.Open_Measuring_Platform(2);
  EXPECT_EQ(last.window.outputLines, (std::vector<std::string>{kOutputPrefix + "?"}));
  EXPECT_EQ(last.SentWithCode(0x11, 0x02), 1);
}

TEST_F(MeasuringOpen, ResetsModesLinesAndStatisticsBeforeShowingTheWindow) {
  b.controller.Single_Continous(true);
  b.controller.Panel(2).programming_mode = true;
  // Continuous mode, programming mode and one BER sample are set up so the opening can be seen to
  // clear each of them.
  b.control.Add_BER_Sample(1e-3, 5);
  b.window.calls.clear();

  b.control.Open_Measuring_Platform(1);
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer3));
  ASSERT_FALSE(b.view.monitoring.empty());
  EXPECT_FALSE(b.view.monitoring.back());
  for (int d = 1; d <= 4; ++d) EXPECT_FALSE(b.controller.Panel(d).programming_mode) << d;

  // Opening rewrites the window's 16 named texts.
  ASSERT_EQ(b.window.namedTexts.size(), 16u);
  EXPECT_EQ(b.window.namedTexts[1],
            (std::pair<std::string, std::string>{"Label3", "TPS Decoder: "}));
  ASSERT_EQ(b.window.lockPanels.size(), 1u);
  EXPECT_EQ(b.window.lockPanels[0].caption, "Erased");
  EXPECT_EQ(b.window.lockPanels[0].colour, Rgb::FromHex(0xE0E0D0));
  EXPECT_EQ(b.control.statistics().sample_counter(), 0);
  EXPECT_EQ(b.window.berSampleCounts.back(), 0);

  const auto& w = b.window;
  // The order of the window calls is checked: texts before the lock panel, the move and the
  // statistics, and the mask last, after the window is shown.
  EXPECT_TRUE(Before(w, "caption", "readonly"));
  EXPECT_TRUE(Before(w, "readonly", "line"));
  EXPECT_TRUE(Before(w, "lock", "move 516"));
  EXPECT_TRUE(Before(w, "move 516", "ber"));
  EXPECT_TRUE(Before(w, "ber", "output"));
  EXPECT_TRUE(Before(w, "output", "show"));
  EXPECT_EQ(w.calls.back(), "mask");
}

TEST_F(MeasuringOpen, IgnoresDemodulatorNumbersOutsideOneToFour) {
  b.control.Open_Measuring_Platform(0);
  b.control.Open_Measuring_Platform(5);
  EXPECT_TRUE(b.window.calls.empty());
  EXPECT_TRUE(b.link.sent.empty());
  // Out-of-range numbers leave the window untouched, send nothing and keep measuringDemod at 0.
  EXPECT_EQ(b.state().measuringDemod, 0);
}

struct MeasuringWindowLogic : ::testing::Test {
  MeasuringBench b;
  void SetUp() override {
    // With stored output 0 and demodulator 1, opening sends nothing. The logs are cleared so each
    // test sees only its own calls.
    b.state().SelectedOutput = 0;
    b.control.Open_Measuring_Platform(1);
    b.window.calls.clear();
    b.window.comments.clear();
  }
};

TEST_F(MeasuringWindowLogic, ClosingStopsRepetitionAndLeavesConstellation) {
  // Index 2 is Constellation.
  b.control.Measured_parameter_radiogroup(2);
  b.control.DpSingle_Continous(true);
  ASSERT_TRUE(b.timers.IsActive(TimerId::Timer3));
  b.control.Close_gomb();
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer3));
  EXPECT_FALSE(b.view.monitoring.back());
  // Closing while on Constellation switches the measured parameter to TsBer, both in the state and
  // in the window.
  EXPECT_EQ(b.state().measuredParameter, MeasuredParameter::TsBer);
  EXPECT_EQ(b.window.measured.back(), MeasuredParameter::TsBer);
  EXPECT_EQ(b.window.calls.back(), "return");
  // The statistics keep following the demodulator while the main window reads.
  EXPECT_EQ(b.state().measuringDemod, 1);
}

TEST_F(MeasuringWindowLogic, ClosingKeepsTsTps) {
  b.control.Measured_parameter_radiogroup(1);
  b.control.Close_gomb();
  EXPECT_EQ(b.state().measuredParameter, MeasuredParameter::TsTps);
  // Closing records nothing new for TsTps, so the only entry is the one from the radio group.
  EXPECT_EQ(b.window.measured, (std::vector<MeasuredParameter>{MeasuredParameter::TsTps}));
}

TEST_F(MeasuringWindowLogic, MeasuredParameterChoosesPanelsAndOnlyConstellationComments) {
  b.control.Measured_parameter_radiogroup(1);
  b.control.Measured_parameter_radiogroup(0);
  EXPECT_TRUE(b.window.comments.empty());
  b.control.Measured_parameter_radiogroup(2);
  EXPECT_EQ(b.window.comments,
            (std::vector<std::string>{
                "To see the constellation the Output Stream must be programmed to HP "
                "Constellation !"}));
  b.control.Measured_parameter_radiogroup(3);
  b.control.Measured_parameter_radiogroup(-1);
  // From 1, 0, 2, 3, -1 only three entries are recorded: 1 is TsTps, 0 is TsBer, 2 is
  // Constellation. 3 and -1 are ignored.
  EXPECT_EQ(b.window.measured,
            (std::vector<MeasuredParameter>{MeasuredParameter::TsTps, MeasuredParameter::TsBer,
                                            MeasuredParameter::Constellation}));
  EXPECT_EQ(b.state().measuredParameter, MeasuredParameter::Constellation);
}

TEST_F(MeasuringWindowLogic, ContinuousModeReadsEverySecondUntilSingle) {
  b.control.DpSingle_Continous(true);
  EXPECT_TRUE(b.view.monitoring.back());
  EXPECT_EQ(b.timers.interval(TimerId::Timer3), 1000);
  b.Advance(3000);
  // An unanswered read ends continuous mode, so after 3000 ms only one read has gone out.
  EXPECT_EQ(b.SentWithCode(0x09, 0x07), 1) << "nothing answers, so the first read stops it";
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer3));

  b.link.unit = [](const ByteVec& m) {
    std::vector<FakeLink::Reply> r;
    if (Code(m) == std::pair{0x09, 0x07}) r.push_back({50, ReadDataAnswer({})});
    return r;
  };
  b.control.DpSingle_Continous(true);
  b.Advance(3000);
  EXPECT_EQ(b.SentWithCode(0x09, 0x07), 4);
  // Switching to single stops Timer3 and the monitoring display. The read count then stays at 4.
  b.control.DpSingle_Continous(false);
  EXPECT_FALSE(b.timers.IsActive(TimerId::Timer3));
  EXPECT_FALSE(b.view.monitoring.back());
  b.Advance(3000);
  EXPECT_EQ(b.SentWithCode(0x09, 0x07), 4);
}

TEST_F(MeasuringWindowLogic, ThreeSecondRepetitionRenamesBothButtonsAndRetimes) {
  b.link.unit = [](const ByteVec& m) {
    std::vector<FakeLink::Reply> r;
    if (Code(m) == std::pair{0x09, 0x07}) r.push_back({50, ReadDataAnswer({})});
    return r;
  };
  // Index 1 means 3 seconds. The caption of the continuous button changes to match.
  b.control.RepetitionTime_1_3(1);
  EXPECT_EQ(b.window.continuousCaptions, (std::vector<std::string>{"Repetition Time 3 sec"}));
  b.control.DpSingle_Continous(true);
  b.Advance(2999);
  EXPECT_EQ(b.SentWithCode(0x09, 0x07), 0);
  b.Advance(1);
  // The first read waits for the full 3000 ms interval.
  EXPECT_EQ(b.SentWithCode(0x09, 0x07), 1);

  b.control.RepetitionTime_1_3(0);  // a running repetition takes the new interval at once
  EXPECT_EQ(b.window.continuousCaptions.back(), "Repetition Time 1 sec");
  EXPECT_EQ(b.timers.interval(TimerId::Timer3), 1000);
  b.control.RepetitionTime_1_3(2);
  // Index 2 is ignored: no new caption, and the index stays 0.
  EXPECT_EQ(b.window.continuousCaptions.size(), 2u);
  EXPECT_EQ(b.control.repetitionIndex(), 0);
}

TEST_F(MeasuringWindowLogic, ReadLightsTheIndicatorAndStartsOneReadCommand) {
  b.control.Read_gomb();
  // Only the measuring window's indicator lights, and no busy cursor is shown for a plain read.
  EXPECT_EQ(b.view.measuringActivity, (std::vector<Rgb>{kActivityActive}));
  EXPECT_TRUE(b.view.mainActivity.empty());
  EXPECT_EQ(b.SentWithCode(0x09, 0x07), 1);
  EXPECT_TRUE(b.window.busy.empty());
  b.Advance(500);
  EXPECT_EQ(b.view.measuringActivity.back(), kActivityIdle);
}

TEST_F(MeasuringWindowLogic, ReadInConstellationCapturesWithTheBusyCursor) {
  b.control.Measured_parameter_radiogroup(2);
  b.receiver.datagrams.push_back(ByteVec(1460, 0x11));
  // In Constellation mode the button runs a capture instead of a Read Data command. The busy
  // cursor is shown while it runs.
  b.control.Read_gomb();
  b.FinishCapture();
  EXPECT_EQ(b.window.busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(b.receiver.calls.back(), "stop");
  EXPECT_EQ(b.SentWithCode(0x09, 0x07), 0);
  EXPECT_EQ(b.view.captures.size(), 1u);
}

TEST_F(MeasuringWindowLogic, RepetitionTicksShowTheBusyCursorOnlyWhileTheyCapture) {
  b.control.DpSingle_Continous(true);
  // Calling the timer handler directly skips the repetition interval.
  b.control.OnControllerTimer(TimerId::Timer3);  // "TS + BER": a read, nothing blocks
  EXPECT_EQ(b.SentWithCode(0x09, 0x07), 1);
  EXPECT_TRUE(b.window.busy.empty());

  b.control.Measured_parameter_radiogroup(2);
  b.receiver.datagrams.push_back(ByteVec(1460, 0x11));
  b.control.OnControllerTimer(TimerId::Timer3);
  EXPECT_EQ(b.view.mainActivity.back(), kActivityActive) << "a tick lights both indicators";
  b.FinishCapture();
  EXPECT_EQ(b.window.busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(b.view.captures.size(), 1u);

  // Ticks of other timers go to the controller without any capture or busy cursor.
  b.control.OnControllerTimer(TimerId::Timer4);  // other ticks just pass on
  EXPECT_EQ(b.view.measuringActivity.back(), kActivityIdle);
  EXPECT_EQ(b.window.busy.size(), 2u);
}

TEST_F(MeasuringWindowLogic, StatusIsAppliedInOrderWithTheSampleBeforeTheLockPanel) {
  MeasuringStatus status;
  status.lines = {{"Label3", "TPS Decoder: \t\t\t\tLocked"}, {"Label26", "S/N :  20.0 dB"}};
  status.lengthIndicatorTag = 23;
  status.snBarPosition = 20;
  status.berSample = MeasuringStatus::BerSample{1e-4, 0};
  status.lockPanel = IndicatorUpdate{"Locked", Rgb::FromHex(0xF8F860), std::nullopt};
  status.comment = "Comment: OFDM Demodulator does not working !";
  // The status is applied in a fixed order: lines, length tag, S/N bar, BER sample, lock panel,
  // comment. The sample is counted before the lock panel changes.
  b.control.ShowStatus(status);
  EXPECT_EQ(b.window.calls,
            (std::vector<std::string>{"line", "line", "tag", "snbar", "ber", "lock", "comment"}));
  EXPECT_EQ(b.control.statistics().sample_counter(), 1);
  EXPECT_EQ(b.window.snBars, (std::vector<int>{20}));
  EXPECT_EQ(b.window.lengthTags, (std::vector<int>{23}));

  // The no-data state carries no sample: the statistics stand still.
  MeasuringStatus noData;
  noData.lockPanel.caption = "No Data!";
  // A status without berSample leaves the sample count unchanged.
  b.control.ShowStatus(noData);
  EXPECT_EQ(b.control.statistics().sample_counter(), 1);
  EXPECT_EQ(b.window.lockPanels.back().caption, "No Data!");
}

TEST_F(MeasuringWindowLogic, ACountBeyondTheSignedRangeStaysAHugeCount) {
  MeasuringStatus status;
  status.berSample = MeasuringStatus::BerSample{1e-4, -1};
  // A count of -1 is read as unsigned, 4294967295, and scaled by 1e-7 for the Reed-Solomon
  // maximum.
  b.control.ShowStatus(status);
  EXPECT_NEAR(b.control.statistics().reed_solomon_max(), 4294967295.0 * 1e-7, 1e-3);
}

TEST_F(MeasuringWindowLogic, ClearBerResetsTheStatistics) {
  for (int i = 0; i < 3; ++i) b.control.Add_BER_Sample(1e-4, 2);
  EXPECT_EQ(b.window.berSampleCounts.back(), 3);
  // Clearing resets the count to zero and shows the new count in the window.
  b.control.Clear_BER_gomb();
  EXPECT_EQ(b.control.statistics().sample_counter(), 0);
  EXPECT_EQ(b.window.berSampleCounts.back(), 0);
}

TEST(MeasuringMask, CreationDrawsSixtyFourQamAndEveryChangeRedraws) {
  MeasuringBench b;
  // Creation draws the 64QAM mask once.
  b.control.FormDp_Oncreate();
  ASSERT_EQ(b.window.masks.size(), 1u);
  EXPECT_EQ(b.window.masks[0].label.text, " 64QAM");
  b.control.Constalap_valtozik(0);
  EXPECT_EQ(b.window.masks.back().label.text, "  QPSK");
  // Clearing the constellation redraws the current mask.
  b.control.Clear_Constell_gomb();
  EXPECT_EQ(b.window.masks.back().label.text, "  QPSK");
  // Index 3 still redraws but keeps mask index 0. The three masks come from creation, index 0 and
  // the clear.
  b.control.Constalap_valtozik(3);
  EXPECT_EQ(b.window.masks.size(), 3u);
  EXPECT_EQ(b.control.maskIndex(), 0);
}

TEST(MeasuringCapture, PlotsEveryDecodedSampleAndNothingForAnEmptyRecord) {
  MeasuringBench b;
  quadctl::ConstellationCapture decoded;
  // An empty capture plots nothing at all.
  b.control.ShowCapture(0, decoded);
  EXPECT_TRUE(b.window.plots.empty());
  decoded.samples = {{0, 0}, {-128, 127}};
  b.control.ShowCapture(1460, decoded);
  ASSERT_EQ(b.window.plots.size(), 1u);
  EXPECT_EQ(b.window.plots[0], (std::vector<CanvasLine>{PlotConstellationPoint(0, 0),
                                                        PlotConstellationPoint(-128, 127)}));
}

TEST(MeasuringCapture, EachCaptureRenewsTheMerLineAgainstTheChosenMaskAndClearEmptiesIt) {
  MeasuringBench b;
  quadctl::ConstellationCapture decoded;
  // Every sample sits at (61, -59), each coordinate 1 off the QPSK point.
  decoded.samples.assign(600, {61, -59});  // 1 off the QPSK point in each coordinate
  b.control.Constalap_valtozik(0);
  b.control.ShowCapture(1460, decoded);
  // 10 log10((60^2 + 60^2) / 2) = 35.6 dB; 100 * sqrt(2) / (sqrt(2) * 60) = 1.7 %.
  ASSERT_EQ(b.window.merLines.size(), 1u);
  EXPECT_EQ(b.window.merLines[0], "MER 35.6 dB   EVM 1.7 %");
  decoded.samples.resize(20);
  b.control.ShowCapture(1460, decoded);
  // 20 samples are too few, so the line names the count instead of MER and EVM.
  EXPECT_EQ(b.window.merLines.back(), "MER/EVM: too few points (20)");
  b.control.Clear_Constell_gomb();
  // Clearing empties the MER line.
  EXPECT_EQ(b.window.merLines.back(), "");
}

}  // namespace
}  // namespace quadctl::link::testing
