// The metrics of the units' snapshots, in Prometheus's terms: made at scrape time from the typed
// state, so a unit's series come and go with what its last poll found.
#pragma once

#include <prometheus/collectable.h>
#include <prometheus/metric_family.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "unit_state.h"

namespace quadctl::exporter {

// The exporter's own state, beside its units'.
struct ExporterStatus {
  std::size_t capturesWaiting = 0;
  DropCounts dropped{};
  bool lastReloadSuccessful = true;
  double lastReloadSuccessSeconds = 0;  // Unix time of the last units file taken, at start too
};

struct Scrape {
  std::vector<UnitSnapshot> units;
  ExporterStatus exporter;
};

std::vector<prometheus::MetricFamily> BuildMetricFamilies(const std::vector<UnitSnapshot>& units,
                                                          const ExporterStatus& exporter = {});

class SnapshotCollector : public prometheus::Collectable {
 public:
  explicit SnapshotCollector(std::function<Scrape()> source) : source_(std::move(source)) {}
  std::vector<prometheus::MetricFamily> Collect() const override {
    const Scrape scrape = source_();
    return BuildMetricFamilies(scrape.units, scrape.exporter);
  }

 private:
  std::function<Scrape()> source_;
};

}  // namespace quadctl::exporter
