#include "monitoring/recorder.h"

#include <utility>

#include "monitoring/reading.h"

namespace quadctl::monitoring {

Recorder::Recorder(std::string dir, std::string unit)
    : unit_(std::move(unit)), csv_(dir, unit_), eventLog_(std::move(dir), unit_) {}

void Recorder::Record(const link::Outcome& outcome, std::int64_t utcMs,
                      std::span<const CaptureFigures> captures) {
  rows_ = ReadingRows(outcome, unit_, utcMs);
  AddCaptureFigures(rows_, captures);
  events_ = detector_.OnReading(rows_);
  if (std::optional<Event> e = EventDetector::OnCommand(outcome, unit_, utcMs)) {
    events_.push_back(std::move(*e));
  }
  lastError_.reset();
  for (const LogRow& row : rows_) Note(csv_.Write(row));
  for (const Event& e : events_) Note(eventLog_.Write(e));
}

void Recorder::Note(std::optional<WriteError> error) {
  // The first failure of an outcome is the one to tell; a later write of the same outcome that
  // works (the other log) does not hide it.
  if (error && !lastError_) lastError_ = std::move(error);
}

std::string Recorder::CsvPath(std::int64_t utcMs) const {
  return csv_.path().empty() ? csv_.PathFor(utcMs) : csv_.path();
}

std::string Recorder::EventsPath(std::int64_t utcMs) const {
  return eventLog_.path().empty() ? eventLog_.PathFor(utcMs) : eventLog_.path();
}

void Recorder::Close() {
  csv_.Close();
  eventLog_.Close();
}

}  // namespace quadctl::monitoring
