// Signed 32-bit arithmetic that wraps like the unit's own firmware tools instead of overflowing,
// and division that truncates toward zero and never traps.
#pragma once

#include <cstdint>

namespace quadctl::int32_math {

inline int32_t Wrap(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}
inline int32_t Add(int32_t a, int32_t b) {
  return Wrap(int64_t{a} + b);
}
inline int32_t Sub(int32_t a, int32_t b) {
  return Wrap(int64_t{a} - b);
}
inline int32_t Mul(int32_t a, int32_t b) {
  return Wrap(int64_t{a} * b);
}
// a / b truncated toward zero; 0 when b is 0.
inline int32_t Div(int32_t a, int32_t b) {
  return b == 0 ? 0 : Wrap(int64_t{a} / b);
}

}  // namespace quadctl::int32_math
