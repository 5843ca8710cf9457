// The TPS codes of the status block and the program data, and the one table of their names. The
// log, the memo line, the exporter, the capture figures and unitsim's schedule all write or read
// these names, so a name changed here changes everywhere together.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quadctl::protocol {

// The fields whose codes have names. The HP and LP code rates share one set of codes.
enum class TpsField { Constellation, CodeRate, GuardInterval, TransmissionMode };

// The received constellation code 3 is reserved and has no name.
enum class Constellation { Qpsk = 0, Qam16 = 1, Qam64 = 2 };
// Received rate codes 5..7 carry no rate; programmed 5..7 are not used.
enum class CodeRate { Rate1_2 = 0, Rate2_3 = 1, Rate3_4 = 2, Rate5_6 = 3, Rate7_8 = 4 };
// The programmed code 4 (automatic) is not a guard interval and has no name.
enum class GuardInterval { Guard1_32 = 0, Guard1_16 = 1, Guard1_8 = 2, Guard1_4 = 3 };
// The programmed code 2 (automatic) is not a mode and has no name.
enum class TransmissionMode { Mode2k = 0, Mode8k = 1 };

struct TpsName {
  TpsField field;
  int code;
  std::string_view name;
};

// Each named code of each field once; a code left out has no name.
inline constexpr auto kTpsNames = std::to_array<TpsName>({
    {TpsField::Constellation, static_cast<int>(Constellation::Qpsk), "QPSK"},
    {TpsField::Constellation, static_cast<int>(Constellation::Qam16), "16QAM"},
    {TpsField::Constellation, static_cast<int>(Constellation::Qam64), "64QAM"},
    {TpsField::CodeRate, static_cast<int>(CodeRate::Rate1_2), "1/2"},
    {TpsField::CodeRate, static_cast<int>(CodeRate::Rate2_3), "2/3"},
    {TpsField::CodeRate, static_cast<int>(CodeRate::Rate3_4), "3/4"},
    {TpsField::CodeRate, static_cast<int>(CodeRate::Rate5_6), "5/6"},
    {TpsField::CodeRate, static_cast<int>(CodeRate::Rate7_8), "7/8"},
    {TpsField::GuardInterval, static_cast<int>(GuardInterval::Guard1_32), "1/32"},
    {TpsField::GuardInterval, static_cast<int>(GuardInterval::Guard1_16), "1/16"},
    {TpsField::GuardInterval, static_cast<int>(GuardInterval::Guard1_8), "1/8"},
    {TpsField::GuardInterval, static_cast<int>(GuardInterval::Guard1_4), "1/4"},
    {TpsField::TransmissionMode, static_cast<int>(TransmissionMode::Mode2k), "2k"},
    {TpsField::TransmissionMode, static_cast<int>(TransmissionMode::Mode8k), "8k"},
});

// "64QAM", "3/4", "1/8", "8k"; nullopt for a code without a name.
std::optional<std::string_view> TpsCodeName(TpsField field, int code);
// The code of a name exactly as the table writes it ("16QAM", not "16qam"); nullopt otherwise.
std::optional<int> TpsNameCode(TpsField field, std::string_view name);

}  // namespace quadctl::protocol
