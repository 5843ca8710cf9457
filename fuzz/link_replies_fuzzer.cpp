// The controller core fed any datagrams while its exchanges are open: the input is a script of
// operator commands, datagrams (raw or behind a valid header) and clock moves, run on the fake
// clock, socket and view of the controller tests. The reply store is also driven on its own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "link/controller.h"
#include "link/reply_store.h"
#include "link_fakes.h"
#include "protocol/messages.h"

namespace {

using namespace quadctl::link;
using quadctl::link::testing::Bench;
using quadctl::link::testing::ByteVec;

// Names the broken expectation before stopping, so a finding says what it broke.
#define REQUIRE(condition) ((condition) ? void() : Fail(#condition, __LINE__))

[[noreturn]] void Fail(const char* what, int line) {
  std::fprintf(stderr, "expectation broken at line %d: %s\n", line, what);
  std::abort();
}

// Reads the script; every read past the end gives zeros, so any input is a complete script.
class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  ByteVec Take(std::size_t n) {
    n = std::min(n, size_ - std::min(pos_, size_));
    ByteVec out(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A datagram: raw bytes, or the bytes behind an NQ-Net or Zentap header, or a Read Data reply
// whose tag is right, padded to the length an exchange stores.
ByteVec Datagram(Script& script) {
  const std::uint8_t form = script.Byte();
  const std::size_t length = (std::size_t{script.Byte()} << 4) % 1400 + (form >> 2);
  ByteVec body = script.Take(length);
  ByteVec out;
  auto put = [&out](std::string_view text) { out.insert(out.end(), text.begin(), text.end()); };
  switch (form & 3) {
    case 1:
      put(quadctl::kNqNetHeader);
      break;
    case 2:
      put(quadctl::kZentapHeader);
      break;
    case 3:
      put(quadctl::kNqNetHeader);
      out.push_back(0x09);
      out.push_back(0x07);
      break;
    default:
      break;
  }
  out.insert(out.end(), body.begin(), body.end());
  if ((form & 3) == 3 && out.size() < quadctl::kReadDataReplyLength) {
    out.resize(quadctl::kReadDataReplyLength, body.empty() ? 0 : body.back());
  } else if ((form & 3) != 0 && out.size() < quadctl::kShortReplyLength) {
    out.resize(quadctl::kShortReplyLength, 0);
  }
  return out;
}

bool KnownExchange(Exchange state) {
  switch (state) {
    case Exchange::None:
    case Exchange::Query:
    case Exchange::EnableOn:
    case Exchange::LoadData:
    case Exchange::EnableOff:
    case Exchange::ReadData:
    case Exchange::TsOff:
    case Exchange::SetOutputPrepare:
    case Exchange::SetOutputApply:
    case Exchange::StoreSent:
    case Exchange::StoreAnswered:
      return true;
    default:
      return false;
  }
}

void CheckController(Bench& b) {
  const ControllerState& s = b.state();
  REQUIRE(KnownExchange(s.ExchangeState));
  REQUIRE(b.controller.reply().Bytes().size() <= kReplyBufferCapacity);
  REQUIRE(b.controller.reply().Length() >= 0 && b.controller.reply().Length() <= 8192);
  REQUIRE(s.DeviceType >= 0 && s.DeviceType <= 0xFFFF);
  REQUIRE(s.SelectedOutput >= 0 && s.SelectedOutput <= 3);
  REQUIRE(s.PresenceMask <= 0x0F);
}

void RunController(Script& script) {
  Bench b;
  b.state().measuringDemod = 1 + script.Byte() % 4;
  b.controller.FormOnCreate("/nonexistent");
  int steps = 0;
  while (!script.Done() && ++steps < 200) {
    const std::uint8_t op = script.Byte();
    switch (op % 12) {
      case 0:
        b.controller.Query_Gomb();
        break;
      case 1:
        b.controller.Read_Programming_Gomb();
        break;
      case 2:
        b.controller.TSoff_gomb();
        break;
      case 3:
        b.controller.Output_Selector(1 + (op >> 4) % 4);
        break;
      case 4:
        b.controller.Store_Selector_Gomb();
        break;
      case 5:
      case 6:
      case 7: {
        const long long delay = script.Byte();
        b.link.Inject(b.Now() + delay, Datagram(script));
        break;
      }
      case 8:
        b.Advance(10LL * script.Byte());
        break;
      case 9:
        b.controller.Single_Continous((op & 0x10) != 0);
        break;
      case 10: {
        quadctl::PanelFacts& panel = b.controller.Panel(1 + (op >> 4) % 4);
        panel.programming_mode = !panel.programming_mode;
        break;
      }
      default:
        b.controller.Reset_Gomb();
        break;
    }
    CheckController(b);
  }
  b.Advance(8000);
  CheckController(b);
}

void RunReplyStore(Script& script) {
  ReplyStore store;
  std::size_t expected = 0;
  for (int i = 0; i < 12 && !script.Done(); ++i) {
    const std::size_t count = (script.Byte() & 1) != 0 ? 1032 : 25;
    const ByteVec datagram = script.Take(std::size_t{script.Byte()} * 16);
    const bool stored = store.Store(datagram, count);
    REQUIRE(stored == (datagram.size() >= count));
    if (stored) {
      expected = std::min(expected + count, kReplyBufferCapacity);
      REQUIRE(store.Length() == static_cast<int>(datagram.size()));
    }
    REQUIRE(store.Bytes().size() == expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Script script(data + 1, size - 1);
  if ((data[0] & 1) != 0) {
    RunReplyStore(script);
  } else {
    RunController(script);
  }
  return 0;
}
