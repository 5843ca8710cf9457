// The metrics of the units' snapshots, in Prometheus's terms: made at scrape time from the typed
// state, so a unit's series come and go with what its last poll found.
#pragma once

#include <prometheus/collectable.h>
#include <prometheus/metric_family.h>

#include <functional>
#include <vector>

#include "unit_state.h"

namespace quadctl::exporter {

std::vector<prometheus::MetricFamily> BuildMetricFamilies(const std::vector<UnitSnapshot>& units);

class SnapshotCollector : public prometheus::Collectable {
 public:
  explicit SnapshotCollector(std::function<std::vector<UnitSnapshot>()> source)
      : source_(std::move(source)) {}
  std::vector<prometheus::MetricFamily> Collect() const override {
    return BuildMetricFamilies(source_());
  }

 private:
  std::function<std::vector<UnitSnapshot>()> source_;
};

}  // namespace quadctl::exporter
