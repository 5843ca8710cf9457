// Constellation sample datagrams. The stream is a sequence of frames of kFrameDatagrams
// datagrams, as many as the controller decodes from one capture. A frame opens with a run of zero
// bytes and closes with one; in between lie I/Q pairs at even payload offsets, whose bytes are
// never zero, so no marker can appear among them.
//
// The controller opens its sample socket only after the command that starts the stream has left,
// so its capture may miss the first datagram or two. Datagrams 1..3 of a frame therefore open with
// shorter zero runs too (kOpeningRuns). A reader looks for the end of its record in 4-byte groups
// counted from the record's first byte, and a run of 7, 6, 5 or 4 zero bytes leaves that first
// byte 3, 2, 1 or 0 bytes past a group boundary; a shorter run further on holds no whole group at
// that phase, so the record reaches the end of the frame wherever among datagrams 0..3 the capture
// joined. The few zero bytes such a record crosses plot as points at the centre.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "measuring/constellation_capture.h"
#include "protocol/sample_record.h"
#include "reception.h"

namespace unitsim {

inline constexpr std::size_t kSampleDatagramLength = quadctl::protocol::kSampleRecordLength;
inline constexpr std::size_t kSamplePayload = quadctl::protocol::kSamplePayloadLength;
inline constexpr std::size_t kSampleTrailer = kSampleDatagramLength - kSamplePayload;
inline constexpr std::size_t kFrameDatagrams = quadctl::kCaptureMaxBlocks;
inline constexpr std::size_t kFramePayload = kFrameDatagrams * kSamplePayload;
// Zero bytes that open datagrams 0, 1, 2, 3 of a frame.
inline constexpr std::array<std::size_t, 4> kOpeningRuns = {7, 6, 5, 4};
// Zero bytes that close the last datagram of a frame: a whole group at every phase.
inline constexpr std::size_t kClosingRun = 8;
inline constexpr std::size_t kDatagramPairs = kSamplePayload / 2;

// Ideal positions per axis of a constellation code 0..2, in sample units (= pixels on the plot).
std::vector<int> ConstellationLevels(int constellation);

struct SampleSource {
  int demod = 1;  // 1..4
  Reception reception;
  uint64_t seed = 0;
};

// The plotted spread is that of an S/N this much better than the one the status reports. At the
// reported S/N itself a healthy 64QAM channel (19 ... 24 dB) would put only three quarters to
// nineteen twentieths of its points within 10 pixels of their crosses, a blurrier picture than a
// working demodulator shows; with the margin nearly all of them land there, and the cloud still
// widens as the S/N falls. A capture's MER is therefore the S/N plus this margin (README).
inline constexpr double kDisplayMarginDb = 6.0;

// Spread of the sample cloud per axis, in sample units, for what the demodulator receives: that
// of the whole samples, rounding included.
double SampleNoiseSigma(const Reception& reception);

// Datagram number `sequence` of the stream (frame sequence / kFrameDatagrams).
std::vector<uint8_t> BuildSampleDatagram(const SampleSource& source, uint64_t sequence);

// The kDatagramPairs pairs of one datagram's payload, I then Q, as signed bytes; never 0, and
// arranged so that among the pairs the zero runs leave whole, more have a Q in -55..-1 than an I
// in that range. A reader that guesses the pair alignment from that count finds the right one,
// however much of the frame its record covers.
std::vector<int8_t> BuildDatagramSamples(const SampleSource& source, uint64_t sequence);

}  // namespace unitsim
