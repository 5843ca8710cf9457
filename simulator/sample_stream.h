// Constellation sample datagrams. The stream is a sequence of frames, each spread over
// kFrameDatagrams datagrams: a marker of four zero bytes, a record of I/Q pairs, a frame tag, and
// a closing marker. Sample bytes are never zero, so no marker can appear inside a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/protocol.h"
#include "reception.h"

namespace unitsim {

inline constexpr std::size_t kSampleDatagramLength = 1460;
inline constexpr std::size_t kSamplePayload = quadctl::kSamplePayloadLength;
inline constexpr std::size_t kSampleTrailer = kSampleDatagramLength - kSamplePayload;
inline constexpr std::size_t kFrameDatagrams = 4;
inline constexpr std::size_t kFramePayload = kFrameDatagrams * kSamplePayload;
// Leading marker, frame tag and closing marker take 12 bytes of each frame.
inline constexpr std::size_t kFramePairs = (kFramePayload - 12) / 2;

// Ideal positions per axis of a constellation code 0..2, in sample units (= pixels on the plot).
std::vector<int> ConstellationLevels(int constellation);

struct SampleSource {
  int demod = 1;  // 1..4
  Reception reception;
  uint64_t seed = 0;
};

// Datagram number `sequence` of the stream (frame sequence / kFrameDatagrams).
std::vector<uint8_t> BuildSampleDatagram(const SampleSource& source, uint64_t sequence);

// The kFramePairs pairs of one frame, I then Q, as signed bytes; never 0, and arranged so that
// more pairs have a Q in -55..-1 than an I in that range, which lets a reader that guesses the
// pair alignment from that count find the right one.
std::vector<int8_t> BuildFrameSamples(const SampleSource& source, uint64_t frame);

}  // namespace unitsim
