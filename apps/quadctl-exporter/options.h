// Command line of quadctl-exporter, in the manner of other Prometheus exporters.
#pragma once

#include <string>
#include <vector>

namespace quadctl::exporter {

inline constexpr const char* kDefaultConfigFile = "/etc/quadctl/units.yml";
inline constexpr const char* kDefaultListenAddress = "127.0.0.1:9816";

struct Options {
  std::string configFile = kDefaultConfigFile;
  std::string listenAddress = kDefaultListenAddress;
  bool help = false;
  bool version = false;
};

struct OptionsResult {
  Options options;
  std::string error;  // empty on success
};

// "--flag=value" or "--flag value".
OptionsResult ParseOptions(const std::vector<std::string>& args);
// Why the HTTP server cannot listen on address ("HOST:PORT", "[IPV6]:PORT" or "PORT"), found by
// binding it as the server would: "Address already in use", say. Empty when it can.
std::string ListenProblem(const std::string& address);

std::string HelpText();
std::string VersionText();

}  // namespace quadctl::exporter
