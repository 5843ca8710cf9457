#include "link/outcome.h"

namespace quadctl::link {

const char* CycleName(CycleKind cycle) {
  switch (cycle) {
    case CycleKind::Query:
      return "query";
    case CycleKind::Read:
      return "read";
    case CycleKind::Programming:
      return "program";
    case CycleKind::Reset:
      return "reset";
    case CycleKind::TsOff:
      return "ts-off";
    case CycleKind::Output:
      return "output";
    case CycleKind::Store:
      return "store";
    case CycleKind::Capture:
      return "capture";
    default:
      return "unknown";
  }
}

const char* OutcomeName(OutcomeKind kind) {
  switch (kind) {
    case OutcomeKind::Ok:
      return "ok";
    case OutcomeKind::NoAnswer:
      return "no_answer";
    case OutcomeKind::CommunicationError:
      return "communication_error";
    case OutcomeKind::UnknownMessage:
      return "unknown_message";
    case OutcomeKind::Superseded:
      return "superseded";
    case OutcomeKind::NoSamples:
      return "no_samples";
    case OutcomeKind::ReceiverMissing:
      return "receiver_missing";
    default:
      return "unknown";
  }
}

}  // namespace quadctl::link
