/*
 * Parses the exporter's command line and checks in advance whether the HTTP listen address can be
 * bound. ParseOptions walks the arguments once and stops at the first error. TakeValue takes a
 * flag's value in either form and advances the shared index past a separate value. ListenProblem
 * splits the address, resolves it with getaddrinfo and trial-binds a socket to the first result,
 * so a failure is reported with the system's own reason. Help and version are fixed strings.
 */
#include "options.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace quadctl::exporter {

namespace {

// Sets *value from "--name=value" or "--name value"; false when args[i] is not this flag.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
               std::string& value, std::string& error) {
  const std::string_view arg = args[i];
  // A prefix match alone is not enough: for "--config.filex" the rest is "x", which is neither "="
  // nor empty, so the argument is not taken as this flag.
  if (!arg.starts_with(name)) return false;
  const std::string_view rest = arg.substr(name.size());
  if (rest.starts_with("=")) {
    // "--config.file=/a.yml" gives "/a.yml"; "--config.file=" gives an empty value, which is
    // accepted.
    value = std::string(rest.substr(1));
    return true;
  }
  if (!rest.empty()) return false;
  // A flag at the end with no value returns true with an error. The caller then stops on that
  // error instead of calling the flag unknown.
  if (i + 1 >= args.size()) {
    error = std::string(name) + " needs a value";
    return true;
  }
  // Advancing i consumes the value, so the loop does not read it as a flag.
  value = args[++i];
  return true;
}

// Host and port of a listen address; no host means every address.
bool SplitListenAddress(const std::string& address, std::string& host, std::string& port) {
  // Only the last colon separates the port. "[::1]:9816" gives host "[::1]", stripped to "::1",
  // and port "9816"; a bare "9816" gives an empty host, meaning the wildcard address. The port
  // must be digits, so "localhost:http" is refused.
  const std::size_t colon = address.rfind(':');
  host = colon == std::string::npos ? "" : address.substr(0, colon);
  port = colon == std::string::npos ? address : address.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  return !port.empty() && port.find_first_not_of("0123456789") == std::string::npos;
}

std::string BindProblem(const addrinfo& a) {
  // SO_REUSEADDR matches the server, so a port whose old connections still linger is not reported
  // busy when the server itself could bind it. listen is tried too, since some failures show only
  // there. The socket is closed before the server binds.
  const int fd = socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC, a.ai_protocol);
  if (fd < 0) return std::strerror(errno);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // as the HTTP server does
  std::string problem;
  if (bind(fd, a.ai_addr, a.ai_addrlen) != 0 || listen(fd, 1) != 0) problem = std::strerror(errno);
  close(fd);
  return problem;
}

}  // namespace

std::string ListenProblem(const std::string& address) {
  std::string host;
  std::string port;
  if (!SplitListenAddress(address, host, port)) return "not a port, nor HOST:PORT";
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // AI_PASSIVE with a null host yields the wildcard address. AI_NUMERICSERV matches the
  // digits-only port check, so no service lookup happens.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int e =
          getaddrinfo(host.empty() ? nullptr : host.c_str(), port.c_str(), &hints, &found);
      e != 0) {
    return gai_strerror(e);
  }
  // getaddrinfo may return several addresses, for instance IPv6 and IPv4 for one name, but only
  // the first is trial-bound.
  const std::string problem = BindProblem(*found);
  freeaddrinfo(found);
  return problem;
}

OptionsResult ParseOptions(const std::vector<std::string>& args) {
  OptionsResult result;
  Options& o = result.options;
  // The loop condition stops at the first error, so later arguments are not examined.
  for (std::size_t i = 0; i < args.size() && result.error.empty(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      o.help = true;
    } else if (args[i] == "--version") {
      o.version = true;
    } else if (!TakeValue(args, i, "--config.file", o.configFile, result.error) &&
               !TakeValue(args, i, "--web.listen-address", o.listenAddress, result.error)) {
      // Reached only when both TakeValue calls returned false. A TakeValue that set an error
      // returned true, so this cannot overwrite that error.
      result.error = "unknown argument: " + args[i];
    }
  }
  return result;
}

std::string HelpText() {
  return "Usage: quadctl-exporter [OPTION]...\n"
         "Polls quad DVB-T demodulator units over UDP and serves their state to Prometheus.\n"
         "\n"
         "Options:\n"
         "  --config.file=PATH           units file (YAML), default /etc/quadctl/units.yml\n"
         "  --web.listen-address=ADDR    where to serve /metrics, default 127.0.0.1:9816\n"
         "  --version                    print the version and exit\n"
         "  -h, --help                   print this help and exit\n"
         "\n"
         "The units file lists the units to poll (name, address, port) and poll_interval,\n"
         "query_interval and controller_port. SIGHUP reloads it; a file with an error keeps the\n"
         "previous one. With QUADCTL_LOOPBACK_ONLY=1 only units in 127.0.0.0/8 are accepted.\n"
         "\n"
         "Thresholds: a thresholds mapping at the top gives the fleet's limits, a unit's\n"
         "thresholds override them and its thresholds.demods.N those of demodulator N:\n"
         "  min_snr_db, min_mer_db (0 to 60), max_ber_reed_solomon (0 to 1, default 2e-4),\n"
         "  max_frequency_error_hz (0 to 10000000). A limit that is not set is not alerted on.\n"
         "They are served as quadctl_demod_threshold{unit,demod,quantity} for demodulators\n"
         "that are present and powered, for the alert rules to compare against.\n"
         "\n"
         "Exit status: 0 after SIGINT or SIGTERM, 1 when the ports cannot be bound, 2 for a bad\n"
         "command line or units file.\n";
}

std::string VersionText() {
  return "quadctl-exporter " QUADCTL_VERSION "\n";
}

}  // namespace quadctl::exporter
