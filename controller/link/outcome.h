// The typed result of one exchange cycle. Every cycle the controller starts ends with exactly one
// Outcome, handed to the outcome listeners once, when the cycle ends; shells render it their own
// way (status line, printed lines, JSON, log rows, metrics) and never parse each other's texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measuring/constellation_capture.h"
#include "status/demod_status.h"

namespace quadctl::link {

enum class CycleKind { Query, Read, Programming, Reset, TsOff, Output, Store, Capture };

// The kinds a read that ran to its end can have come first (kReadOutcomeCount of them): the
// measurement log holds only those, and the exporter counts its polls by them, indexed by value.
enum class OutcomeKind {
  Ok,
  NoAnswer,            // the unit did not answer in time (a Store that was never confirmed too)
  UnknownMessage,      // an answer the cycle cannot read
  CommunicationError,  // the socket could not be opened or a message could not be sent
  Superseded,          // a newer command took over the exchange before this cycle ended
  NoSamples,           // a capture that gathered no bytes
  ReceiverMissing,     // a capture without the receive library
};
inline constexpr std::size_t kReadOutcomeCount = 4;

// Stable lower-case names for machine output (JSON, the measurement log, events, metrics), by
// value; the log reader takes them back.
inline constexpr std::array<std::string_view, 7> kOutcomeNames = {
    "ok",         "no_answer",  "unknown_message", "communication_error",
    "superseded", "no_samples", "receiver_missing"};

// Whether a read ended with `kind` by itself (not superseded by a newer command).
inline bool IsReadOutcome(OutcomeKind kind) {
  return static_cast<std::size_t>(kind) < kReadOutcomeCount;
}

// What a reply of the NQ-Net family says about the unit.
struct Identification {
  std::int32_t deviceType = 0;
  std::string type;               // "NQ-7316  FTA": the type label without "Type: "
  std::string name;               // from the settings file's "Device Name" section; may be empty
  std::string controllerVersion;  // "2.05"
  bool asiOutputs = true;         // false for the Zentap family (IP outputs, no selector)
  std::optional<int> output;      // 1..4, the Out button the reply's output mask presses
};

// A good Read Data reply, decoded for all four demodulators (whatever mode their panels are in).
struct ReadResult {
  std::uint8_t presenceMask = 0;  // bit d-1: demodulator d answered
  std::array<DemodStatus, 4> demods{};
};

// A programming cycle: which demodulators were in Programming Mode, the slot each sent, and the
// commands that went out in order ("Enable On", "Load Data", "Enable Off").
struct ProgrammingResult {
  struct Demod {
    int demod = 0;  // 1..4
    int slot = 0;   // SelectedSlot, 0..10
    bool storeSettings = true;
    bool standby = false;
  };
  std::vector<Demod> demods;
  std::vector<std::string> commandsSent;
};

// The names commandsSent holds.
inline constexpr const char* kEnableOnCommand = "Enable On";
inline constexpr const char* kLoadDataCommand = "Load Data";
inline constexpr const char* kEnableOffCommand = "Enable Off";

// What one constellation capture gathered, in the controller's capture cycle and in the exporter's
// captures alike; each measures MER and EVM against the constellation it expects.
struct CaptureResult {
  int demod = 0;          // 1..4
  std::size_t bytes = 0;  // CaptureLength: the bytes gathered
  ConstellationCapture decoded;
};

struct Outcome {
  CycleKind cycle = CycleKind::Query;
  OutcomeKind kind = OutcomeKind::Ok;
  // Every text the cycle put on a status line (Label49, or Label1 for a capture), in order.
  std::vector<std::string> statusTexts;
  std::optional<Identification> identification;  // query, TS off, output, store
  std::optional<ReadResult> read;                // read (ok only)
  std::optional<ProgrammingResult> programming;  // programming (any kind)
  std::optional<int> selectedOutput;             // output: 1..4 (ok only)
  std::optional<CaptureResult> capture;          // capture (any kind but ReceiverMissing)
  // DeviceAddress when the cycle began: a cycle still running when the operator changes the
  // address ends after the change, yet its answer is the old unit's.
  std::string address;

  bool Ok() const { return kind == OutcomeKind::Ok; }
};

// Stable lower-case names for machine output: "query", "read", ...
const char* CycleName(CycleKind cycle);
// The kind's name in kOutcomeNames, and back: nullopt for a text that names no kind.
std::string_view OutcomeName(OutcomeKind kind);
std::optional<OutcomeKind> OutcomeOfName(std::string_view name);

}  // namespace quadctl::link
