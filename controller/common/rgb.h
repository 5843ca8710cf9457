#pragma once

#include <cstdint>

namespace quadctl {

// A colour as the three bytes red, green, blue. Built from 0xRRGGBB so the values read like the
// colour tables of the windows.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  static constexpr Rgb FromHex(std::uint32_t rrggbb) {
    return Rgb{static_cast<std::uint8_t>((rrggbb >> 16) & 0xFF),
               static_cast<std::uint8_t>((rrggbb >> 8) & 0xFF),
               static_cast<std::uint8_t>(rrggbb & 0xFF)};
  }
  constexpr std::uint32_t ToHex() const {
    return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | std::uint32_t{blue};
  }
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

}  // namespace quadctl
