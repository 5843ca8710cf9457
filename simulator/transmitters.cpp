// The text of --transmitter and --transmitters. Every field is checked against its range before
// it is used, and nothing longer than kMaxTransmitterLength is looked at.
#include "transmitters.h"

#include <algorithm>
#include <fstream>

#include "conditions.h"
#include "protocol/tps_codes.h"
#include "reception.h"

namespace unitsim {
namespace {

using quadctl::protocol::TpsField;
using quadctl::protocol::TpsNameCode;

// Lines of a file longer than this are refused whole rather than read in part.
constexpr std::size_t kMaxFileLineLength = 1000;

// ASCII-only case folding that ignores the locale; bytes outside a..z pass through unchanged.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// The offending value goes through Printable before it is quoted in the message.
std::string Unknown(std::string_view key, std::string_view value, const char* choices) {
  return "unknown " + std::string(key) + " '" + Printable(value) + "' (" + choices + ")";
}

std::string SetCode(int& field, TpsField codes, std::string_view key, std::string_view value,
                    const char* choices) {
  // Constellation values are folded to upper case and mode values to lower case before lookup;
  // code rates and guard intervals are looked up exactly as written.
  const auto code = TpsNameCode(codes, codes == TpsField::Constellation      ? Upper(value)
                                       : codes == TpsField::TransmissionMode ? Lower(value)
                                                                             : std::string(value));
  // On an unknown name the field keeps its previous value and only the error text comes back.
  if (!code) return Unknown(key, value, choices);
  field = *code;
  return {};
}

std::string SetField(Transmitter& t, std::string_view key, std::string_view value) {
  constexpr const char* kRates = "1/2, 2/3, 3/4, 5/6 or 7/8";
  if (key == "constellation") {
    return SetCode(t.constellation, TpsField::Constellation, key, value, "QPSK, 16QAM or 64QAM");
  }
  if (key == "hp") return SetCode(t.hp_code_rate, TpsField::CodeRate, key, value, kRates);
  if (key == "lp") return SetCode(t.lp_code_rate, TpsField::CodeRate, key, value, kRates);
  if (key == "guard") {
    return SetCode(t.guard_interval, TpsField::GuardInterval, key, value, "1/32, 1/16, 1/8, 1/4");
  }
  if (key == "mode") {
    // The Transmitter keeps only whether the mode is 8k. mode_8k is assigned even when the lookup
    // fails, but that error then stops ParseTransmitter before t is appended.
    int mode = 0;
    std::string error = SetCode(mode, TpsField::TransmissionMode, key, value, "2k or 8k");
    t.mode_8k = mode == static_cast<int>(quadctl::protocol::TransmissionMode::Mode8k);
    return error;
  }
  if (key == "bw") {
    // Only the single characters 6, 7 or 8 pass, so value[0] is the whole number.
    if (value != "6" && value != "7" && value != "8") return Unknown(key, value, "6, 7 or 8 MHz");
    t.bandwidth_mhz = value[0] - '0';
    return {};
  }
  if (key == "snr") {
    // The bound is in thousandths of a dB: 22.5 becomes 22500, stored as 22.5 dB.
    const auto milli_db = ParseThousandths(value, static_cast<int64_t>(kMaxScheduledSnrDb * 1000));
    if (!milli_db) return "snr expects dB 0..24 with at most three decimals";
    t.snr_db = static_cast<double>(*milli_db) / 1000.0;
    return {};
  }
  return "unknown field '" + Printable(key) + "' (bw, constellation, hp, lp, guard, mode, snr)";
}

std::string ParseFields(Transmitter& t, std::string_view text) {
  // Splits on commas, then on the first '=' of each part. A repeated field keeps its last value.
  // An empty part, from a trailing comma or nothing after the colon, has no '=' and is refused.
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return "'" + Printable(pair) + "' is not FIELD=VALUE";
    if (std::string error = SetField(t, pair.substr(0, eq), pair.substr(eq + 1)); !error.empty()) {
      return error;
    }
    if (comma == std::string_view::npos) return {};
    text = text.substr(comma + 1);
  }
}

std::string_view Trimmed(std::string_view text) {
  // Strips spaces, tabs and carriage returns, so files with CRLF line ends parse; an all-blank
  // entry comes back empty.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The error without the option's name, so a file can put its line number there instead.
std::string ParseTransmitter(std::vector<Transmitter>& on_air, std::string_view text) {
  // The length and the list size are checked before any parsing, so an over-long entry or a full
  // list is refused whole.
  if (text.size() > kMaxTransmitterLength) {
    return "longer than " + std::to_string(kMaxTransmitterLength) + " characters";
  }
  if (on_air.size() >= kMaxTransmitters) {
    return "more than " + std::to_string(kMaxTransmitters) + " transmitters";
  }
  const std::size_t colon = text.find(':');
  Transmitter t;
  // Thousandths of a kHz are Hz, so the parse yields Hz directly: 474000.5 kHz gives 474000500.
  // Without a colon the whole text is the frequency.
  const auto hz = ParseThousandths(text.substr(0, colon), int64_t{kHighestTunableKhz} * 1000);
  if (!hz || *hz < int64_t{kLowestTunableKhz} * 1000) {
    return "the frequency must be " + std::to_string(kLowestTunableKhz) + ".." +
           std::to_string(kHighestTunableKhz) + " kHz with at most three decimals";
  }
  t.frequency_hz = *hz;
  if (colon != std::string_view::npos) {
    if (std::string error = ParseFields(t, text.substr(colon + 1)); !error.empty()) return error;
  }
  // The transmitter is appended only after every field has parsed, so a refused entry leaves
  // on_air unchanged.
  on_air.push_back(t);
  return {};
}

}  // namespace

std::string AddTransmitter(std::vector<Transmitter>& on_air, std::string_view text) {
  const std::string error = ParseTransmitter(on_air, text);
  // On success the empty text itself is returned; only an error gains the option name and the
  // input.
  return error.empty() ? error : "--transmitter " + Printable(text) + ": " + error;
}

std::string AddTransmitterFile(std::vector<Transmitter>& on_air, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "--transmitters " + Printable(path) + ": cannot be read";
  std::string line;
  // Lines are numbered from 1. The first refused line ends the read, while transmitters from
  // earlier lines of the file stay in on_air.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where =
        "--transmitters " + Printable(path) + " line " + std::to_string(number) + ": ";
    // The length is checked on the raw line, comment included, before anything is trimmed.
    if (line.size() > kMaxFileLineLength) return where + "line too long";
    // Everything from the first '#' is dropped before trimming, so a comment-only line is skipped
    // like a blank one.
    const std::string_view entry = Trimmed(std::string_view(line).substr(0, line.find('#')));
    if (entry.empty()) continue;
    if (std::string error = ParseTransmitter(on_air, entry); !error.empty()) return where + error;
  }
  // bad() tells a read failure apart from the normal end of file, which also ends the getline
  // loop.
  if (in.bad()) return "--transmitters " + Printable(path) + ": read error";
  return {};
}

const Transmitter* FindTransmitter(const std::vector<Transmitter>& on_air, int64_t frequency_hz,
                                   int bandwidth_mhz) {
  const Transmitter* nearest = nullptr;
  // Starting one past the capture range makes the limit inclusive: a transmitter exactly 300000 Hz
  // away still qualifies.
  int64_t nearest_distance = kCaptureRangeHz + 1;
  for (const Transmitter& t : on_air) {
    const int64_t distance = t.frequency_hz > frequency_hz ? t.frequency_hz - frequency_hz
                                                           : frequency_hz - t.frequency_hz;
    // A transmitter of another bandwidth is ignored however close it is. Strict < keeps the
    // earlier of two equally near transmitters.
    if (t.bandwidth_mhz == bandwidth_mhz && distance < nearest_distance) {
      nearest = &t;
      nearest_distance = distance;
    }
  }
  return nearest;
}

}  // namespace unitsim
