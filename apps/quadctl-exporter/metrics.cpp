/*
 * Turns each scrape (one snapshot per unit plus the exporter's own status) into Prometheus metric
 * families at Collect time. BuildMetricFamilies fills one Exposition, which holds a family for
 * each Family entry in a fixed order, through AddUnit, AddDemods and AddExporter. Each of these
 * appends series labelled with the unit name and, for demodulators, their number. Take then
 * returns only the families that received a series, so measurement families vanish for a unit
 * whose last poll failed or whose demodulator is unpowered. Nothing is kept between scrapes:
 * counters are read straight from the totals held in the snapshots.
 */
#include "metrics.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace quadctl::exporter {

namespace {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;
using Labels = std::vector<ClientMetric::Label>;

// Every family, in the order of the exposition; a family without a series is left out.
enum Family : std::size_t {
  kUp,
  kInfo,
  kPolls,
  kPollDuration,
  kPresent,
  kPowered,
  kLocked,
  kLock,
  kSnr,
  kGain,
  kFrequencyError,
  kTimeError,
  kBerViterbi,
  kBerReedSolomon,
  kFrequency,
  kTpsInfo,
  kTpsMismatch,
  kMer,
  kThreshold,
  kUnavailable,
  kDegraded,
  kMonitored,
  kBuildInfo,
  kReloadSuccessful,
  kReloadSuccessTime,
  kCapturesWaiting,
  kDropped,
  // kFamilyCount must stay last because it sizes kFamilies and the Exposition's array, and each
  // enumerator indexes kFamilies, so a new family needs its entry at the same position in both.
  kFamilyCount
};

struct FamilyDefinition {
  const char* name;
  const char* help;
  MetricType type;
};

// The entries are indexed by Family enumerator, so their order must match the enum exactly; a
// swapped pair would put one family's series under the other's name and type.
constexpr FamilyDefinition kFamilies[kFamilyCount] = {
    {"quadctl_unit_up", "1 when the last poll got a valid Read Data reply", MetricType::Gauge},
    {"quadctl_unit_info", "The unit's address, device type, name and controller version",
     MetricType::Gauge},
    {"quadctl_unit_polls_total", "Read Data polls by outcome", MetricType::Counter},
    {"quadctl_unit_poll_duration_seconds", "Read Data poll, send to reply", MetricType::Histogram},
    {"quadctl_demod_present", "1 when the unit reports the demodulator present", MetricType::Gauge},
    {"quadctl_demod_powered", "1 when the demodulator is powered", MetricType::Gauge},
    {"quadctl_demod_locked", "1 when time and frequency recovery are both locked (Locked)",
     MetricType::Gauge},
    {"quadctl_demod_lock", "Each lock flag, 1 or 0", MetricType::Gauge},
    {"quadctl_demod_snr_db", "Estimated S/N in dB", MetricType::Gauge},
    {"quadctl_demod_digital_gain_db", "Digital gain in dB", MetricType::Gauge},
    {"quadctl_demod_frequency_error_hz", "Frequency error in Hz", MetricType::Gauge},
    {"quadctl_demod_time_error_ppm", "Time error in ppm", MetricType::Gauge},
    {"quadctl_demod_ber_viterbi", "BER before Viterbi decoding (v)", MetricType::Gauge},
    {"quadctl_demod_ber_reed_solomon", "BER before Reed-Solomon decoding (r)", MetricType::Gauge},
    {"quadctl_demod_frequency_hz", "Read-back input frequency in Hz", MetricType::Gauge},
    {"quadctl_demod_tps_info", "Received TPS, while the TPS decoder is locked", MetricType::Gauge},
    {"quadctl_demod_tps_mismatch", "1 when received TPS differs from the programmed settings",
     MetricType::Gauge},
    {"quadctl_demod_mer_db", "MER of the last constellation capture in dB", MetricType::Gauge},
    {"quadctl_demod_threshold",
     "The units file's limit for the demodulator, by quantity, while it is present and powered",
     MetricType::Gauge},
    {"quadctl_demod_unavailable_seconds_total",
     "Seconds the demodulator was unavailable (read failed, absent, standby or not locked)",
     MetricType::Counter},
    {"quadctl_demod_degraded_seconds_total",
     "Seconds the demodulator was available with r above the QEF limit", MetricType::Counter},
    {"quadctl_demod_monitored_seconds_total", "Seconds covered by readings", MetricType::Counter},
    {"quadctl_exporter_build_info", "1, labelled with the exporter's version", MetricType::Gauge},
    {"quadctl_exporter_config_last_reload_successful",
     "1 when the last reading of the units file was taken, 0 when it was refused",
     MetricType::Gauge},
    {"quadctl_exporter_config_last_reload_success_timestamp_seconds",
     "When the units file in use was read, in Unix seconds", MetricType::Gauge},
    {"quadctl_exporter_captures_waiting", "Demodulators waiting for their capture",
     MetricType::Gauge},
    {"quadctl_exporter_dropped_datagrams_total",
     "Datagrams on the controller port that answered no pending poll, by reason",
     MetricType::Counter},
};

// Indexed in step with the stages array in AddMeasurements: TPS decoder, time recovery, frequency
// recovery, demodulation good.
constexpr const char* kStageNames[] = {"tps_decoder", "time_recovery", "frequency_recovery",
                                       "demodulation_good"};

// Gathers the series of one scrape, one MetricFamily per Family. The constructor copies name, help
// and type from kFamilies, so Add only has to append series.
class Exposition {
 public:
  Exposition() {
    for (std::size_t i = 0; i < kFamilyCount; ++i) {
      families_[i].name = kFamilies[i].name;
      families_[i].help = kFamilies[i].help;
      families_[i].type = kFamilies[i].type;
    }
  }

  // Appends a series with the given labels and returns it, so the caller sets the field that
  // matches the family's type (gauge, counter or histogram). The reference is only good until the
  // next Add to the same family, because emplace_back may reallocate.
  ClientMetric& Add(Family family, Labels labels) {
    ClientMetric& metric = families_[family].metric.emplace_back();
    metric.label = std::move(labels);
    return metric;
  }
  void Gauge(Family family, Labels labels, double value) {
    Add(family, std::move(labels)).gauge.value = value;
  }
  void Counter(Family family, Labels labels, double value) {
    Add(family, std::move(labels)).counter.value = value;
  }

  // Families without a series are skipped, so a scrape with no powered demodulator has no SNR
  // family at all rather than an empty one.
  std::vector<MetricFamily> Take() {
    std::vector<MetricFamily> out;
    for (MetricFamily& family : families_) {
      if (!family.metric.empty()) out.push_back(std::move(family));
    }
    return out;
  }

 private:
  MetricFamily families_[kFamilyCount];
};

// h.buckets counts samples per bucket, while the exposition wants cumulative counts, hence the
// running sum. For example, per-bucket counts of 3, 1 and 0 with h.count 5 give 3, 4 and 4, then 5
// at +Inf.
void AddHistogram(Exposition& out, const Labels& unit, const DurationHistogram& h) {
  ClientMetric::Histogram& histogram = out.Add(kPollDuration, unit).histogram;
  std::uint64_t cumulative = 0;
  for (std::size_t i = 0; i < kPollDurationBuckets.size(); ++i) {
    cumulative += h.buckets[i];
    histogram.bucket.push_back({cumulative, kPollDurationBuckets[i]});
  }
  // The +Inf bucket takes the total count. That total includes samples above the last bound, which
  // Observe counted in no bucket.
  histogram.bucket.push_back({h.count, std::numeric_limits<double>::infinity()});
  histogram.sample_count = h.count;
  histogram.sample_sum = h.sumSeconds;
}

// The outcome label of the poll counter: the outcome's own name, except that a Read Data the
// exporter could not send has been labelled "send_error" since the counter's first release (the
// README lists it). Dashboards and alert rules written against the counter select on that text,
// so it stays, while the measurement log writes the same outcome as "communication_error".
std::string PollOutcomeLabel(link::OutcomeKind outcome) {
  if (outcome == link::OutcomeKind::CommunicationError) return "send_error";
  return std::string(link::OutcomeName(outcome));
}

// Up, info, one poll counter per outcome and the duration histogram are written for every unit
// whether or not its last poll succeeded, so these series survive a failure. The type label is
// empty until a Query reply has given a device type.
void AddUnit(Exposition& out, const UnitSnapshot& unit) {
  const Labels labels = {{"unit", unit.config.name}};
  out.Gauge(kUp, labels, unit.up ? 1 : 0);
  const std::string type = unit.info.deviceType ? std::to_string(*unit.info.deviceType) : "";
  out.Gauge(kInfo,
            {{"unit", unit.config.name},
             {"address", unit.config.address},
             {"type", type},
             {"name", unit.info.deviceName},
             {"controller_version", unit.info.controllerVersion}},
            1);
  // polls is indexed by OutcomeKind value, so index i cast back gives the outcome. Every outcome
  // gets a series, zero included, so each counter exists before its first increment.
  for (std::size_t i = 0; i < unit.polls.size(); ++i) {
    const auto outcome = static_cast<link::OutcomeKind>(i);
    out.Counter(kPolls, {{"unit", unit.config.name}, {"outcome", PollOutcomeLabel(outcome)}},
                static_cast<double>(unit.polls[i]));
  }
  AddHistogram(out, labels, unit.pollDuration);
}

// Each measurement is written only when the row holds it; an unset optional gives no series, not a
// zero.
void AddMeasurements(Exposition& out, const Labels& labels, const monitoring::LogRow& row) {
  const std::optional<bool> stages[] = {row.tpsDecoderLock, row.timeRecoveryLock,
                                        row.frequencyRecoveryLock, row.demodulationGood};
  for (std::size_t i = 0; i < std::size(stages); ++i) {
    if (!stages[i]) continue;
    Labels staged = labels;
    staged.push_back({"stage", kStageNames[i]});
    out.Gauge(kLock, std::move(staged), *stages[i] ? 1 : 0);
  }
  const std::pair<Family, std::optional<double>> values[] = {
      {kSnr, row.snrDb},
      {kGain, row.digitalGainDb},
      {kFrequencyError, row.frequencyErrorHz},
      {kTimeError, row.timeErrorPpm},
      {kBerViterbi, row.berViterbi},
      {kBerReedSolomon, row.berReedSolomon}};
  for (const auto& [family, value] : values) {
    if (value) out.Gauge(family, labels, *value);
  }
  if (row.frequencyKhz)
    out.Gauge(kFrequency, labels, static_cast<double>(*row.frequencyKhz) * 1000);
  // The TPS series appears only when a constellation was received. Missing code rates, guard
  // interval or mode become empty labels rather than suppressing the series.
  if (row.constellation) {
    Labels tps = labels;
    tps.push_back({"constellation", *row.constellation});
    tps.push_back({"code_rate_hp", row.codeRateHp.value_or("")});
    tps.push_back({"code_rate_lp", row.codeRateLp.value_or("")});
    tps.push_back({"guard_interval", row.guardInterval.value_or("")});
    tps.push_back({"transmission_mode", row.transmissionMode.value_or("")});
    // No hierarchy: where the unit puts the received hierarchy bits is not known.
    out.Gauge(kTpsInfo, std::move(tps), 1);
  }
  // Written for every powered demodulator. It is 1 only when the mismatch value is set and
  // non-empty; unset and empty both give 0.
  out.Gauge(kTpsMismatch, labels, row.tpsMismatch && !row.tpsMismatch->empty() ? 1 : 0);
}

// Only for a demodulator that should be receiving: the rules join its readings to these, and a
// limit without readings would only clutter a dashboard with lines of absent demodulators.
void AddThresholds(Exposition& out, const Labels& labels, const Thresholds& thresholds) {
  // values is indexed in step with kThresholdQuantities, and an unset limit gives no series.
  const auto values = ThresholdValues(thresholds);
  for (std::size_t q = 0; q < values.size(); ++q) {
    if (!values[q]) continue;
    Labels quantity = labels;
    quantity.push_back({"quantity", std::string(kThresholdQuantities[q])});
    out.Gauge(kThreshold, std::move(quantity), *values[q]);
  }
}

// Four demodulators per unit, labelled 1 to 4 from index d. When the last poll failed (demods
// empty) only the three seconds counters are written, so they keep counting while the state gauges
// disappear.
void AddDemods(Exposition& out, const UnitSnapshot& unit) {
  for (std::size_t d = 0; d < 4; ++d) {
    const Labels labels = {{"unit", unit.config.name}, {"demod", std::to_string(d + 1)}};
    if (unit.demods) {
      const monitoring::LogRow& row = (*unit.demods)[d];
      // The row's flags are optional, and comparing with true makes an unset flag read as 0.
      out.Gauge(kPresent, labels, row.present == true ? 1 : 0);
      out.Gauge(kPowered, labels, row.powered == true ? 1 : 0);
      out.Gauge(kLocked, labels, row.locked == true ? 1 : 0);
      if (row.powered == true) AddMeasurements(out, labels, row);
      // MER from the last capture is shown only while the demodulator is powered, even though the
      // stored value outlives a power-off.
      if (row.powered == true && unit.merDb[d]) out.Gauge(kMer, labels, *unit.merDb[d]);
      if (row.present == true && row.powered == true) {
        AddThresholds(out, labels, unit.config.thresholds[d]);
      }
    }
    const monitoring::CoveredTime& covered = unit.covered[d];
    // Coverage is kept in milliseconds; dividing by 1000 gives seconds, so 90500 ms becomes 90.5.
    out.Counter(kUnavailable, labels, static_cast<double>(covered.unavailableMs) / 1000);
    out.Counter(kDegraded, labels, static_cast<double>(covered.degradedMs) / 1000);
    out.Counter(kMonitored, labels, static_cast<double>(covered.monitoredMs) / 1000);
  }
}

// The exporter's series carry no unit label. dropped is indexed in step with kDropReasonNames, and
// every reason gets a counter, zero included.
void AddExporter(Exposition& out, const ExporterStatus& status) {
  out.Gauge(kBuildInfo, {{"version", QUADCTL_VERSION}}, 1);
  out.Gauge(kReloadSuccessful, {}, status.lastReloadSuccessful ? 1 : 0);
  out.Gauge(kReloadSuccessTime, {}, status.lastReloadSuccessSeconds);
  out.Gauge(kCapturesWaiting, {}, static_cast<double>(status.capturesWaiting));
  for (std::size_t i = 0; i < kDropReasonNames.size(); ++i) {
    out.Counter(kDropped, {{"reason", std::string(kDropReasonNames[i])}},
                static_cast<double>(status.dropped[i]));
  }
}

}  // namespace

// Units are walked in order, but each family has its own vector, so the output is grouped by
// family in enum order, with units in config order within each family.
std::vector<MetricFamily> BuildMetricFamilies(const std::vector<UnitSnapshot>& units,
                                              const ExporterStatus& exporter) {
  Exposition out;
  for (const UnitSnapshot& unit : units) {
    AddUnit(out, unit);
    AddDemods(out, unit);
  }
  AddExporter(out, exporter);
  return out.Take();
}

}  // namespace quadctl::exporter
