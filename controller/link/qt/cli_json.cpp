/*
 * Builds the one-line JSON object for one read of the command-line tool. ReadJson writes the read
 * number, the success flag, the status lines and the presence mask, then one object per
 * demodulator from Demodulator. Demodulator decodes that demodulator's status block from the
 * controller state and appends the CLI panel's texts. Every string passes through JsonString and
 * every floating value through Number, so non-finite measurements and control characters still
 * give valid JSON.
 */
#include "link/qt/cli_json.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "config/channel_model.h"
#include "common/cp1252.h"
#include "status/status_decoder.h"

namespace quadctl::link {

namespace {

// JSON has no NaN or infinity, so those become null. %.10g keeps ten significant digits, so
// 0.000001234 prints as 1.234e-06.
std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string StringArray(const std::vector<std::string>& items) {
  std::string out = "[";
  // A comma goes before every item but the first, and an empty list gives [].
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + JsonString(items[i]);
  return out + "]";
}

std::string Programmed(const ChannelSlot& s) {
  std::ostringstream o;
  o << "{\"frequencyKhz\":" << FrequencyKhz(s) << ",\"Frequency\":" << s.Frequency
    << ",\"RasterSteps\":" << s.RasterSteps << ",\"RasterDivisor\":" << s.RasterDivisor
    << ",\"Bandwidth\":" << s.Bandwidth << ",\"FftMode\":" << s.FftMode
    << ",\"GuardInterval\":" << s.GuardInterval << ",\"PowerOn\":" << s.PowerOn
    << ",\"Constellation\":" << s.Constellation << ",\"PulseKiller\":" << s.PulseKiller
    << ",\"Hierarchy\":" << s.Hierarchy << ",\"Spectrum\":" << s.Spectrum
    << ",\"UseTps\":" << s.UseTps << ",\"OutputStream\":" << s.OutputStream
    << ",\"HpCodeRate\":" << s.HpCodeRate << ",\"LpCodeRate\":" << s.LpCodeRate << "}";
  return o.str();
}

std::string Demodulator(int d, const ControllerState& state, const CliView& view) {
  // The status is decoded from the raw read data and presence mask kept in the controller state.
  const DemodStatus st = DecodeStatusBlock(state.ReadData, d, state.PresenceMask, d);
  const CliPanel& p = view.Panel(d);
  std::ostringstream o;
  o << "{\"demod\":" << d << ",\"present\":" << (st.present ? "true" : "false")
    << ",\"powered\":" << (st.powered ? "true" : "false");
  // An absent or unpowered demodulator gets only its present and powered flags before the panel
  // texts; all decoded fields are left out.
  if (st.present && st.powered) {
    // int{} makes the flag byte print as a number rather than as a character when it is held in a
    // char-sized type.
    o << ",\"lockFlags\":" << int{st.lockFlags} << ",\"carrierOffsetCode\":" << st.carrierOffsetCode
      << ",\"berEstimateCode\":" << st.berEstimateCode << ",\"snrDb\":" << Number(st.snrDb)
      << ",\"tps\":{\"constellation\":" << st.tps.constellation
      << ",\"guardInterval\":" << st.tps.guardInterval << ",\"hierarchy\":" << st.tps.hierarchy
      << ",\"mode8k\":" << (st.tps.mode8k ? "true" : "false")
      << ",\"hpCodeRate\":" << st.tps.hpCodeRate << ",\"lpCodeRate\":" << st.tps.lpCodeRate << "}"
      << ",\"programmed\":" << Programmed(st.programmed)
      << ",\"channelName\":" << JsonString(Cp1252ToUtf8(st.channelName))
      << ",\"programmingTime\":" << Number(st.programmingTime);
    // These five fields appear only when the decoder supplied window values, so readers must treat
    // them as optional.
    if (st.window) {
      o << ",\"viterbiBer\":" << Number(st.window->viterbiBer)
        << ",\"reedSolomonCount\":" << st.window->reedSolomonCount
        << ",\"digitalGainDb\":" << Number(st.window->digitalGainDb)
        << ",\"timeErrorPpm\":" << Number(st.window->timeErrorPpm)
        << ",\"frequencyErrorHz\":" << Number(st.window->frequencyErrorHz);
    }
  }
  o << ",\"memo\":" << StringArray(p.memo) << ",\"lock\":" << JsonString(p.lockCaption)
    << ",\"power\":" << JsonString(p.powerCaption)
    << ",\"boxes\":" << StringArray(std::vector<std::string>(p.boxTexts.begin(), p.boxTexts.end()))
    << ",\"identifier\":" << JsonString(p.identifier) << "}";
  return o.str();
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Casting to unsigned char keeps bytes from 0x80 up above 0x20 where char is signed. UTF-8
    // sequences are then copied rather than escaped as control characters.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          out += esc;
        } else {
          out += ch;
        }
        break;
    }
  }
  return out + "\"";
}

std::string ReadJson(int readNumber, bool ok, const ControllerState& state, const CliView& view) {
  std::ostringstream o;
  o << "{\"read\":" << readNumber << ",\"ok\":" << (ok ? "true" : "false")
    << ",\"status\":" << StringArray(view.StatusLines())
    << ",\"presenceMask\":" << int{state.PresenceMask} << ",\"demodulators\":[";
  // The array always holds four objects, demodulators 1 to 4 in order, whatever the presence mask
  // says.
  for (int d = 1; d <= 4; ++d) o << (d > 1 ? "," : "") << Demodulator(d, state, view);
  o << "]}";
  return o.str();
}

}  // namespace quadctl::link
