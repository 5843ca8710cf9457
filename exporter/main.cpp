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
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // Blocking here only affects threads created after this call, since new threads inherit the
  // caller's mask; that is why Serve calls this before starting the poller or the HTTP server.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

// Loading and applying the units file can each fail. In both cases the error is only logged, and
// the poller keeps polling with its previous units.
void ReloadUnits(const Options& options, bool loopbackOnly, UdpPoller& poller) {
  UnitsFileResult loaded = LoadUnitsFile(options.configFile, loopbackOnly);
  std::string error = loaded.error;
  // Reload runs only when the file parsed. Its result then replaces the load error, so an empty
  // string means the whole reload succeeded.
  if (loaded.config) error = poller.Reload(std::move(*loaded.config));
  if (error.empty()) {
    std::cerr << "quadctl-exporter: reloaded " << options.configFile << "\n";
  } else {
    std::cerr << "quadctl-exporter: reload failed, keeping the previous units: " << error << "\n";
  }
}

int Serve(const Options& options, bool loopbackOnly, ExporterConfig config) {
  const sigset_t signals = BlockSignals();
  // The count is read before config is moved into Start, because it is printed after that move.
  const std::size_t unitCount = config.units.size();
  UdpPoller poller(loopbackOnly);
  if (const std::string error = poller.Start(std::move(config)); !error.empty()) {
    std::cerr << "quadctl-exporter: " << error << "\n";
    return 1;
  }
  std::unique_ptr<prometheus::Exposer> exposer;
  try {
    exposer = std::make_unique<prometheus::Exposer>(options.listenAddress, 2);
  } catch (const std::exception& e) {
    std::cerr << "quadctl-exporter: cannot listen on " << options.listenAddress << ": " << e.what()
              << "\n";
    return 1;
  }
  // The collector holds poller by reference, so on shutdown the exposer is reset before
  // poller.Stop, which ends any scrape still taking snapshots.
  auto collector = std::make_shared<SnapshotCollector>([&poller] { return poller.Snapshot(); });
  exposer->RegisterCollectable(collector);
  std::cerr << "quadctl-exporter: polling " << unitCount << " units, serving http://"
            << options.listenAddress << "/metrics\n";
  for (;;) {
    int signal = 0;
    // When sigwait reports an error, no signal was taken, so the loop simply waits again.
    if (sigwait(&signals, &signal) != 0) continue;
    if (signal == SIGHUP) {
      ReloadUnits(options, loopbackOnly, poller);
      continue;
    }
    // SIGINT and SIGTERM both come here and end the process with 0. Only SIGHUP keeps it serving.
    exposer.reset();
    poller.Stop();
    return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const OptionsResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "quadctl-exporter: " << parsed.error << "\n";
    // Exit code 2 marks bad arguments or a bad units file, while 1 from Serve marks a failure to
    // bind or listen.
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
  // The same loopback rule is given to the first load, to every reload and to the poller.
  const bool loopbackOnly = quadctl::LoopbackOnlyRequested();
  UnitsFileResult loaded = LoadUnitsFile(parsed.options.configFile, loopbackOnly);
  if (!loaded.config) {
    std::cerr << "quadctl-exporter: " << loaded.error << "\n";
    return 2;
  }
  return Serve(parsed.options, loopbackOnly, std::move(*loaded.config));
}
