// quadctl-exporter: the units file, the poller thread, the HTTP server and the signals.
#include <prometheus/exposer.h>
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "common/loopback.h"
#include "metrics.h"
#include "options.h"
#include "udp_poller.h"
#include "units_file.h"

namespace {

using namespace quadctl::exporter;

// Signals are taken by sigwait on the main thread, so every other thread blocks them.
sigset_t BlockSignals() {
  // The set is blocked on the calling thread, and threads created later inherit that mask. Serve
  // therefore calls this before the poller or the HTTP server start any thread, so that sigwait is
  // the only place SIGHUP, SIGINT and SIGTERM are taken.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

// The change description is computed before Reload, so it compares the running units with the new
// ones. A file that fails to load never reaches the poller; ReloadFailed records the refusal
// instead. Reload may still refuse a file that loaded, and its error then replaces the empty one.
void ReloadUnits(const Options& options, bool loopbackOnly, UdpPoller& poller) {
  UnitsFileResult loaded = LoadUnitsFile(options.configFile, loopbackOnly);
  std::string error = loaded.error;
  std::string changes;
  if (loaded.config) {
    changes = DescribeUnitChanges(poller.Config(), *loaded.config);
    error = poller.Reload(std::move(*loaded.config));
  } else {
    poller.ReloadFailed();
  }
  if (error.empty()) {
    std::cerr << "quadctl-exporter: reloaded " << options.configFile << ": " << changes << "\n";
  } else {
    std::cerr << "quadctl-exporter: reload failed, keeping the previous units: " << error << "\n";
  }
}

// The HTTP server, or why it cannot listen (the server's own exception says nothing useful).
std::unique_ptr<prometheus::Exposer> Listen(const std::string& address) {
  // ListenProblem trial-binds the address first so that a failure carries the system's reason. The
  // exposer is only built when that check passes, and a throw from it still gets a generic
  // message.
  std::string problem = ListenProblem(address);
  if (problem.empty()) {
    try {
      return std::make_unique<prometheus::Exposer>(address, 2);
    } catch (const std::exception&) {
      problem = "the HTTP server did not start";
    }
  }
  std::cerr << "quadctl-exporter: cannot listen on " << address << ": " << problem << "\n";
  return nullptr;
}

// The exit status is 1 when the poller or the HTTP server cannot start, and 0 after SIGINT or
// SIGTERM.
int Serve(const Options& options, bool loopbackOnly, ExporterConfig config) {
  const sigset_t signals = BlockSignals();
  // config is moved into the poller on the next line, so the count for the log line is taken now.
  const std::size_t unitCount = config.units.size();
  UdpPoller poller(loopbackOnly);
  if (const std::string error = poller.Start(std::move(config)); !error.empty()) {
    std::cerr << "quadctl-exporter: " << error << "\n";
    return 1;
  }
  std::unique_ptr<prometheus::Exposer> exposer = Listen(options.listenAddress);
  if (!exposer) return 1;
  // The collector captures poller by reference, and poller lives in this frame; the exposer that
  // calls the collector is reset before the frame ends.
  auto collector = std::make_shared<SnapshotCollector>([&poller] { return poller.ScrapeState(); });
  exposer->RegisterCollectable(collector);
  std::cerr << "quadctl-exporter: polling " << unitCount << " units, serving http://"
            << options.listenAddress << "/metrics\n";
  for (;;) {
    int signal = 0;
    // A failed sigwait is retried, not taken as a request to stop.
    if (sigwait(&signals, &signal) != 0) continue;
    if (signal == SIGHUP) {
      ReloadUnits(options, loopbackOnly, poller);
      continue;
    }
    // Any other signal in the set ends the loop. The HTTP server goes first so that no scrape
    // calls into the poller while it stops.
    exposer.reset();
    poller.Stop();
    return 0;
  }
}

}  // namespace

// Exit status 2 means a bad command line or units file, and 0 follows help or version. Anything
// else comes from Serve.
int main(int argc, char** argv) {
  const OptionsResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "quadctl-exporter: " << parsed.error << "\n";
    return 2;
  }
  if (parsed.options.help) {
    std::cout << HelpText();
    return 0;
  }
  if (parsed.options.version) {
    std::cout << VersionText();
    return 0;
  }
  // Read once and passed to the first load and to every reload, so a SIGHUP cannot change which
  // unit addresses are accepted.
  const bool loopbackOnly = quadctl::LoopbackOnlyRequested();
  UnitsFileResult loaded = LoadUnitsFile(parsed.options.configFile, loopbackOnly);
  if (!loaded.config) {
    std::cerr << "quadctl-exporter: " << loaded.error << "\n";
    return 2;
  }
  return Serve(parsed.options, loopbackOnly, std::move(*loaded.config));
}
