// The unit's answers to each command, checked byte for byte where the protocol fixes them.
#include <gtest/gtest.h>

#include "config/program_encoder.h"
#include "protocol/messages.h"
#include "unit_harness.h"

namespace unitsim::testing {
namespace {

using quadctl::kProgramBlockSize;
using quadctl::kReadDataPayloadOffset;
using Bytes = std::vector<uint8_t>;

// Status block of 1-based `demod` in a read-data reply: the blocks follow one another,
// kProgramBlockSize bytes each, from the payload offset.
Bytes StatusOf(const Bytes& read_reply, int demod) {
  return Slice(read_reply, kReadDataPayloadOffset + (demod - 1) * kProgramBlockSize,
               kProgramBlockSize);
}

// Bytes 105..176, the part of a status block that echoes the programmed block.
Bytes EchoOf(const Bytes& block) {
  return Slice(block, 105, 72);
}

quadctl::ProgramData Program(const quadctl::PanelFactsSet& panels,
                             quadctl::ConfigRecords& records) {
  // Same 46100.25 argument as the lock tests use when programming.
  return quadctl::EncodeProgramData(records, panels, 46100.25);
}

TEST(UnitCommands, ShortRepliesCarryHeaderCodeSelectorTypeAndVersion) {
  UnitConfig config;
  config.identity.version_minor = 12;
  config.output_index = 2;
  UnitHarness h(config);
  const Bytes query = h.Ask(quadctl::BuildQuery());
  ASSERT_EQ(query.size(), 25u);
  // The header is the six text bytes followed by two zero bytes.
  EXPECT_EQ(Slice(query, 0, 8), (Bytes{'N', 'Q', '-', 'N', 'e', 't', 0x00, 0x00}));
  // The selector byte is 1 << output index: index 2 gives 0x04, as index 3 gives 0x08 and index 0
  // gives 0x01 below.
  EXPECT_EQ(query[8], 0x04);
  // Bytes 16-17 are the device type big-endian: 0x1C × 256 + 0x94 = 7316.
  EXPECT_EQ(query[16], 0x1C);
  EXPECT_EQ(query[17], 0x94);
  EXPECT_EQ(query[23], 2);
  // Bytes 23 and 24 are the major and minor version, read back as the text "2.12".
  EXPECT_EQ(query[24], 12);
  const auto parsed = quadctl::ReadShortReply(query);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->version_text, "2.12");

  for (const Bytes& command :
       {quadctl::BuildSetOutputPrepare(1), quadctl::BuildSetOutputApply(1),
        quadctl::BuildStoreSelector(), quadctl::BuildStopTs(quadctl::kDefaultControllerPort),
        quadctl::BuildEnableOn(), quadctl::BuildEnableOff()}) {
    const Bytes reply = h.Ask(command);
    ASSERT_EQ(reply.size(), 25u) << CommandName(h.last.command);
    // Bytes 6-7 of each reply repeat the command code of its request.
    EXPECT_EQ(Slice(reply, 6, 2), Slice(command, 6, 2));
    EXPECT_EQ(quadctl::ClassifyReply(reply), quadctl::ReplyHeader::kNqNet);
  }
}

TEST(UnitCommands, ReadDataReplyHasTagPresenceAndFourBlocks) {
  UnitHarness h;
  const Bytes reply = h.Ask(quadctl::BuildReadData());
  ASSERT_EQ(reply.size(), 1032u);
  EXPECT_TRUE(quadctl::HasReadDataTag(reply));
  // A tag of 0x45 0x31 and one presence byte per demodulator holding its number; with demodulators
  // 2 and 4 absent and a base fault the tag bytes are zero and the absent slots read 0.
  EXPECT_EQ(Slice(reply, 8, 6), (Bytes{0x45, 0x31, 1, 2, 3, 4}));
  for (int d = 1; d <= 4; ++d) {
    const Bytes block = StatusOf(reply, d);
    EXPECT_EQ(EchoOf(block),
              Slice(Bytes(h.unit.Demod(d).block.begin(), h.unit.Demod(d).block.end()), 105, 72))
        << "demod " << d;
    // Byte 117 is non-zero for a powered demodulator.
    EXPECT_NE(block[117], 0) << "demod " << d;
  }
}

TEST(UnitCommands, AbsentDemodulatorsAndBaseFaultShowInPresenceField) {
  UnitConfig config;
  config.absent = {false, true, false, true};
  config.base_fault = true;
  UnitHarness h(config);
  const Bytes reply = h.Ask(quadctl::BuildReadData());
  EXPECT_EQ(Slice(reply, 8, 6), (Bytes{0x00, 0x00, 1, 0, 3, 0}));
  // An absent demodulator's block is all zeros, echo included.
  EXPECT_EQ(StatusOf(reply, 2), Bytes(kProgramBlockSize, 0));
  EXPECT_EQ(StatusOf(reply, 4), Bytes(kProgramBlockSize, 0));
  // An absent demodulator cannot stream.
  h.Send(quadctl::BuildSendTs(40000, 2));
  EXPECT_EQ(h.unit.StreamCount(), 0u);
}

TEST(UnitCommands, LoadDataTakesOnlyProgrammingBlocksAndAppliesStandby) {
  quadctl::ConfigRecords records{};
  records[0].slots[0].Frequency = 60;
  records[0].slots[0].Constellation = 1;
  records[1].slots[0].Frequency = 70;
  records[2].slots[0].Frequency = 80;
  quadctl::PanelFactsSet panels{};
  panels[0].programming_mode = true;
  panels[1].programming_mode = true;
  panels[1].power_tag = 0;
  panels[2].store_settings = true;  // read-only panel: its block is not taken
  panels[3].power_tag = 0;          // read-only panel: its standby is not applied either
  const quadctl::ProgramData data = Program(panels, records);

  UnitHarness h;
  // Enable on, load data and enable off are each answered with one message.
  EXPECT_EQ(h.Send(quadctl::BuildEnableOn()).size(), 1u);
  EXPECT_EQ(h.Send(quadctl::BuildLoadData(data)).size(), 1u);
  EXPECT_EQ(h.Send(quadctl::BuildEnableOff()).size(), 1u);
  const Bytes reply = h.Ask(quadctl::BuildReadData());

  const Bytes block1 = StatusOf(reply, 1);
  // Demodulator 1's block comes first in the encoded data, so its echo equals bytes 105..176 of
  // the data.
  EXPECT_EQ(EchoOf(block1), Slice(Bytes(data.begin(), data.end()), 105, 72));
  EXPECT_EQ(block1[117], 1);
  // The low two bits of byte 4 carry the received constellation, 16QAM here being 1.
  EXPECT_EQ(block1[4] & 0x03, 1) << "received constellation follows the programmed one";

  const Bytes block2 = StatusOf(reply, 2);
  EXPECT_EQ(block2[117], 0);
  EXPECT_EQ(block2[6], 0) << "a demodulator in standby shows no lock";
  // The block of a demodulator in standby is still taken: its echo starts with the programmed
  // frequency 70.
  EXPECT_EQ(Slice(block2, 105, 4), (Bytes{70, 0, 0, 0}));

  EXPECT_NE(Slice(StatusOf(reply, 3), 105, 4), (Bytes{80, 0, 0, 0}));
  // Demodulator 4's power tag 0 is ignored, so it stays powered.
  EXPECT_EQ(StatusOf(reply, 4)[117], 1);
}

TEST(UnitCommands, LoadDataShorterThanTheFullMessageIsIgnored) {
  UnitHarness h;
  quadctl::ConfigRecords records{};
  quadctl::PanelFactsSet panels{};
  panels[0].programming_mode = true;
  Bytes load = quadctl::BuildLoadData(Program(panels, records));
  // One byte short of the full message.
  load.pop_back();
  const DemodState before = h.unit.Demod(1);
  // The truncated load gets no reply and leaves demodulator 1 exactly as it was.
  EXPECT_TRUE(h.Send(load).empty());
  EXPECT_EQ(h.unit.Demod(1), before);
}

TEST(UnitCommands, ResetSilencesTheUnitAndRestoresOnlyStoredState) {
  UnitConfig config;
  config.reset_silence_ms = 5000;
  UnitHarness h(config);
  quadctl::ConfigRecords records{};
  records[0].slots[0].Frequency = 33;
  records[1].slots[0].Frequency = 44;
  quadctl::PanelFactsSet panels{};
  panels[0].programming_mode = true;
  // Only demodulator 1 stores its settings, so only its programming outlives the reset.
  panels[0].store_settings = true;
  panels[1].programming_mode = true;
  h.Send(quadctl::BuildEnableOn());
  h.Send(quadctl::BuildLoadData(Program(panels, records)));
  const DemodState factory2 = FactoryState(2);

  h.Send(quadctl::BuildSetOutputApply(3));
  // Selector 3 reads back as 0x08.
  EXPECT_EQ(h.Ask(quadctl::BuildQuery())[8], 0x08);
  EXPECT_TRUE(h.Send(quadctl::BuildAllReset()).empty());
  // 4900 of the 5000 ms silence have passed, so queries still go unanswered.
  h.Advance(4900);
  EXPECT_TRUE(h.Send(quadctl::BuildQuery()).empty()) << "silent while resetting";
  // At exactly 5000 ms the unit answers again.
  h.Advance(100);
  EXPECT_EQ(h.Ask(quadctl::BuildQuery())[8], 0x01) << "selector not stored: back to output 1";
  // Byte 105 of the block holds the programmed frequency field.
  EXPECT_EQ(h.unit.Demod(1).block[105], 33);
  // Demodulator 2 was programmed without storing, so the reset brings back its factory state.
  EXPECT_EQ(h.unit.Demod(2), factory2);

  h.Send(quadctl::BuildSetOutputApply(2));
  h.Send(quadctl::BuildStoreSelector());
  // The selector moves to 0 without storing, so the reset returns it to the stored index 2, read
  // as 0x04.
  h.Send(quadctl::BuildSetOutputApply(0));
  h.Send(quadctl::BuildAllReset());
  h.Advance(5000);
  EXPECT_EQ(h.Ask(quadctl::BuildQuery())[8], 0x04) << "stored selector survives the reset";
}

TEST(UnitCommands, SetOutputPrepareDoesNotMoveTheSelector) {
  UnitHarness h;
  h.Send(quadctl::BuildSetOutputPrepare(3));
  // Prepare alone leaves the selector at 0; only apply moves it.
  EXPECT_EQ(h.unit.OutputIndex(), 0);
  h.Send(quadctl::BuildSetOutputApply(3));
  EXPECT_EQ(h.unit.OutputIndex(), 3);
}

TEST(UnitCommands, SendTsStreamsBurstsToTheCarriedPortUntilStopped) {
  UnitConfig config;
  config.burst_datagrams = 30;
  UnitHarness h(config);
  // Send TS has no reply; the stream starts at once.
  std::vector<Outgoing> first_second = h.Send(quadctl::BuildSendTs(45000, 3));
  for (int ms = 1; ms < 1000; ++ms) {
    for (auto& out : h.Advance(1)) first_second.push_back(std::move(out));
  }
  // The reply to Send TS plus 999 steps of 1 ms cover 0..999 ms, which must hold exactly one burst
  // of 30 datagrams.
  ASSERT_EQ(first_second.size(), 30u);
  for (const auto& out : first_second) {
    // Datagrams go to the controller's address at the port carried in the command, each 1460
    // bytes.
    EXPECT_EQ(out.to, (Endpoint{kController.address, 45000}));
    EXPECT_EQ(out.bytes.size(), 1460u);
  }
  // The step to 1000 ms yields exactly one datagram, the start of the second burst.
  EXPECT_EQ(h.Advance(1).size(), 1u) << "next burst starts a second after the first";
  const auto stop = h.Send(quadctl::BuildStopTs(45000));
  ASSERT_EQ(stop.size(), 1u);
  // Stop TS gets a 25-byte reply, and nothing is streamed in the 2 s after it.
  EXPECT_EQ(stop[0].bytes.size(), 25u);
  EXPECT_TRUE(h.Advance(2000).empty());
}

TEST(UnitCommands, StreamEndsByItselfAfterItsTimeLimit) {
  UnitConfig config;
  config.stream_limit_ms = 10000;
  UnitHarness h(config);
  std::size_t total = h.Send(quadctl::BuildSendTs(45000, 1)).size();
  for (int s = 0; s < 12; ++s) total += h.Advance(1000).size();
  // A limit of 10000 ms allows 10 bursts; the last two seconds add none.
  EXPECT_EQ(total, 10u * static_cast<std::size_t>(config.burst_datagrams));
  // No pending event remains once the stream has ended.
  EXPECT_FALSE(h.unit.NextDueMs());
}

// A receiver that binds its port just after asking for the stream must not miss its start.
TEST(UnitCommands, StreamDelayHoldsTheFirstBurstButNotTheTimeLimit) {
  UnitConfig config;
  config.stream_delay_ms = 200;
  UnitHarness h(config);
  // With a delay nothing goes out at once, and nothing in the next 199 ms.
  EXPECT_TRUE(h.Send(quadctl::BuildSendTs(45000, 1)).empty());
  EXPECT_TRUE(h.Advance(199).empty());
  // At 200 ms the first datagram goes out.
  EXPECT_EQ(h.Advance(1).size(), 1u);
  std::size_t total = 1;
  for (int s = 0; s < 12; ++s) total += h.Advance(1000).size();
  // With bursts at 200, 1200, ..., 9200 ms, the limit counted from the start message still gives
  // 10 bursts, none at 10200 ms.
  EXPECT_EQ(total, 10u * static_cast<std::size_t>(config.burst_datagrams))
      << "the limit counts from the start message";
}

TEST(UnitCommands, ZentapFamilyUsesZentapMessagesAndIgnoresNqNetStreamControl) {
  UnitConfig config;
  config.identity.device_type = 7402;
  UnitHarness h(config);
  const Bytes query = h.Ask(quadctl::BuildQuery());
  // Device type 7402 selects the Zentap family.
  EXPECT_EQ(query[16] * 256 + query[17], 7402);

  // The NQ-Net Send TS is ignored: no reply and no stream.
  EXPECT_TRUE(h.Send(quadctl::BuildSendTs(45000, 1)).empty());
  EXPECT_EQ(h.unit.StreamCount(), 0u);

  // The first message out is a 25-byte reply headed by the six Zentap bytes, followed by
  // datagrams.
  const auto started = h.Send(quadctl::BuildZentapStreamStart(2, 46000));
  ASSERT_FALSE(started.empty());
  EXPECT_EQ(Slice(started[0].bytes, 0, 6), (Bytes{'Z', 'e', 'n', 't', 'a', 'p'}));
  EXPECT_EQ(started[0].bytes.size(), 25u);
  bool streamed = false;
  // Some 1460-byte datagram among the messages must go to the port given in the start message.
  for (const auto& out : started) streamed |= out.to.port == 46000 && out.bytes.size() == 1460;
  EXPECT_TRUE(streamed);

  EXPECT_EQ(h.Ask(quadctl::BuildZentapAllStreamsStop()).size(), 25u);
  EXPECT_EQ(h.unit.StreamCount(), 0u);
  EXPECT_EQ(h.Ask(quadctl::BuildZentapReset()).size(), 25u);
  // A Zentap reset is answered and leaves the unit silent at once.
  EXPECT_TRUE(h.unit.Silent(h.now));
}

TEST(UnitCommands, NqNetUnitIgnoresZentapMessagesAndUnknownBytes) {
  UnitHarness h;
  EXPECT_TRUE(h.Send(quadctl::BuildZentapStreamStart(1, 46000)).empty());
  EXPECT_TRUE(h.Send(quadctl::BuildZentapReset()).empty());
  EXPECT_FALSE(h.unit.Silent(h.now));
  // An empty message, two header bytes, a full header with an unknown code 0x77, and 3000 bytes of
  // 0xFF.
  for (const Bytes& junk : {Bytes{}, Bytes{'N', 'Q'}, Bytes{'N', 'Q', '-', 'N', 'e', 't', 0x77, 0},
                            Bytes(3000, 0xFF)}) {
    EXPECT_TRUE(h.Send(junk).empty());
    // Each is classified as unknown and gets no reply.
    EXPECT_EQ(h.last.command, Command::kUnknown);
  }
}

TEST(UnitCommands, EveryTruncationOfEveryCommandIsHandledSafely) {
  quadctl::ConfigRecords records{};
  quadctl::PanelFactsSet panels{};
  panels[0].programming_mode = true;
  const std::vector<Bytes> commands = {quadctl::BuildQuery(),
                                       quadctl::BuildReadData(),
                                       quadctl::BuildEnableOn(),
                                       quadctl::BuildLoadData(Program(panels, records)),
                                       quadctl::BuildEnableOff(),
                                       quadctl::BuildSetOutputPrepare(2),
                                       quadctl::BuildSetOutputApply(2),
                                       quadctl::BuildStoreSelector(),
                                       quadctl::BuildSendTs(45000, 1),
                                       quadctl::BuildStopTs(45000),
                                       quadctl::BuildZentapStreamStart(1, 45000),
                                       quadctl::BuildZentapStreamStop(1),
                                       quadctl::BuildZentapAllStreamsStop()};
  // 7316 is the NQ-Net family of the query test, 7402 the Zentap family.
  for (const uint16_t type : {7316, 7402}) {
    UnitConfig config;
    config.identity.device_type = type;
    UnitHarness h(config);
    for (const Bytes& command : commands) {
      // Every prefix from empty up to the whole command, so the complete commands are sent too;
      // the 1 ms step after each lets any started stream run.
      for (std::size_t length = 0; length <= command.size(); ++length) {
        h.Send(Bytes(command.begin(), command.begin() + static_cast<std::ptrdiff_t>(length)));
        h.Advance(1);
      }
    }
    // No reset command is in the list, so the unit must still be answering at the end.
    EXPECT_FALSE(h.unit.Silent(h.now)) << "no reset message was sent";
  }
}

}  // namespace
}  // namespace unitsim::testing
