// The companion programs and help documents of the menus, with their status-line texts.
#pragma once

#include <array>
#include <string>

namespace quadctl::menus {

struct ToolEntry {
  const char* handler;
  // Program started from PATH on this platform; empty for the maker's companion programs,
  // which exist only on the maker's own desktop platform and so always report their failure.
  const char* program;
  const char* successText;
  const char* failureText;
};

inline constexpr std::array<ToolEntry, 6> kTools{{
    {"VQ7402GigabitEthernetController1Click", "",
     "VQ-7402 Gigabit Ethernet Controller software is running.",
     "VQ-7402 Gigabit Ethernet Controller software not found !"},
    {"VQ7388ASIIPASIConverterController1Click", "",
     "VQ-7388 ASI to IP and IP to ASI Converter Controller software is running.",
     "VQ-7388 ASI to IP and IP to ASI Converter Controller software not found !"},
    {"VQ7355BTSAnalyzer1Click", "", "VQ-7355B Orvastel software is running.",
     "VQ-7355B Orvastel software not found !"},
    {"VLCMediaPlayer1Click", "vlc", "VLC Media Player software is running.",
     "VLC Media Player (vlc.exe) software not found !"},
    {"SReaderLite2Click", "", "TS Reader Lite software is running.",
     "TS Reader Lite (TSReaderLite.exe) software not found !"},
    {"WiresharkClick", "wireshark", "Wireshark software is running.",
     "Wireshark (Wireshark.exe) software not found !"},
}};

enum class Tool { kVq7402, kVq7388, kVq7355b, kVlc, kTsReader, kWireshark };

const ToolEntry& EntryOf(Tool tool);

struct HelpDocument {
  const char* english;  // under AppDir/Help
  const char* magyar;
  const char* failureText;
};

inline constexpr HelpDocument kProductHelp{"Ferolith_Helpa.pdf", "Ferolith_Helpm.pdf",
                                           "Cannot open: Ferolith_Help_ .pdf !"};
inline constexpr HelpDocument kTsOverIpHelp{"Kestrune-a.pdf", "Kestrune-m.pdf",
                                            "Cannot open: Kestrune-_.pdf !"};

inline constexpr const char* kHelpFolderName = "Help";

// AppDir + "/Help/" + the file of the ticked language.
std::string HelpDocumentPath(const std::string& appDir, const HelpDocument& document,
                             bool englishTicked);

// The maker's web page: key "Web" of section "Project" of the settings file; empty when absent.
inline constexpr const char* kWebSection = "Project";
inline constexpr const char* kWebKey = "Web";

}  // namespace quadctl::menus
