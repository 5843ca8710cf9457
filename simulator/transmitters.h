// The transmitters on air around the unit. Without any, the unit receives whatever it is
// programmed to (the old behaviour, which the tests and the demo rely on); with some, a
// demodulator locks only near one of them and takes its TPS and S/N.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace unitsim {

struct Transmitter {
  int64_t frequency_hz = 0;
  int bandwidth_mhz = 8;   // 6, 7 or 8
  int constellation = 2;   // 0 QPSK, 1 16QAM, 2 64QAM
  int hp_code_rate = 1;    // 0 1/2, 1 2/3, 2 3/4, 3 5/6, 4 7/8
  int lp_code_rate = 0;    // as hp_code_rate
  int guard_interval = 3;  // 0 1/32, 1 1/16, 2 1/8, 3 1/4
  bool mode_8k = true;
  double snr_db = 22.0;

  bool operator==(const Transmitter&) const = default;
};

// How far from a transmitter a demodulator may be programmed and still pull in its carrier.
inline constexpr int64_t kCaptureRangeHz = 300000;
// From the programming to the TPS decoded; 8k symbols are four times longer than 2k ones, so an
// 8k transmitter takes the upper part of the range.
inline constexpr int64_t kShortestLockMs = 600;
inline constexpr int64_t kLongestLockMs = 1000;

inline constexpr std::size_t kMaxTransmitters = 1024;
inline constexpr std::size_t kMaxTransmitterLength = 200;

// FREQ_KHZ[:bw=8,constellation=64QAM,hp=2/3,lp=1/2,guard=1/4,mode=8k,snr=22] appended to `on_air`;
// an error text naming what was refused, empty on success.
std::string AddTransmitter(std::vector<Transmitter>& on_air, std::string_view text);

// One transmitter per line in the syntax above; blank lines and '#' comments are skipped. The
// error names the file and the line.
std::string AddTransmitterFile(std::vector<Transmitter>& on_air, const std::string& path);

// The transmitter a demodulator tuned to `frequency_hz` with that bandwidth pulls in: the nearest
// one of the same bandwidth within the capture range; nullptr when there is none.
const Transmitter* FindTransmitter(const std::vector<Transmitter>& on_air, int64_t frequency_hz,
                                   int bandwidth_mhz);

}  // namespace unitsim
