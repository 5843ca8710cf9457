// The event log read back: a small reader of the flat JSON objects it holds, which passes over
// nested values it does not need.
#include <algorithm>
#include <charconv>

#include "monitoring/line_reader.h"
#include "monitoring/log_reader.h"
#include "monitoring/utc_time.h"

namespace quadctl::monitoring {

namespace {

// Reads one line holding a flat object in a single pass; pos_ only moves forward, so each instance
// serves one Members call.
class FlatJson {
 public:
  explicit FlatJson(std::string_view text) : text_(text) {}

  // Calls onField(key, value, isString) for each member; false when the text is no object.
  template <typename F>
  bool Members(F onField) {
    if (!Skip('{')) return false;
    // An empty object parses without any callbacks.
    if (Skip('}')) return AtEnd();
    do {
      std::string key;
      std::string value;
      bool isString = false;
      // A non-string key, a missing colon or a missing value rejects the whole line.
      if (!String(key) || !Skip(':') || !Value(value, isString)) return false;
      onField(key, value, isString);
    } while (Skip(','));
    // Any text after the closing brace rejects the line.
    return Skip('}') && AtEnd();
  }

 private:
  void Space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool Skip(char c) {
    Space();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool AtEnd() {
    Space();
    return pos_ == text_.size();
  }
  // A string with its escapes undone (\uXXXX kept as written: the log writes plain texts).
  bool String(std::string& out) {
    if (!Skip('"')) return false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) return false;
      const char e = text_[pos_++];
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'u' ? '?' : e;
      if (e == 'u') pos_ = std::min(pos_ + 4, text_.size());
    }
    return false;
  }
  // A nested object or array, passed over with its strings.
  bool Nested() {
    // Starts on the opening bracket, which raises depth to 1; the matching close brings it back to
    // 0.
    int depth = 0;
    bool inString = false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (inString) {
        // Steps over the escaped character, so an escaped quote or bracket ends nothing.
        if (c == '\\')
          ++pos_;
        else if (c == '"')
          inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && --depth == 0) {
        return true;
      }
    }
    // Text that ends inside a nested value fails the line.
    return false;
  }
  bool Value(std::string& out, bool& isString) {
    Space();
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    if (c == '"') {
      isString = true;
      return String(out);
    }
    // A nested value comes back as an empty string with isString false; a nested demod then fails
    // its number parse.
    if (c == '{' || c == '[') return Nested();
    const std::size_t start = pos_;
    // A bare value such as a number, true or null runs to a comma, a closing brace or a space, and
    // is kept as text for the caller.
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '}' && text_[pos_] != ' ') {
      ++pos_;
    }
    out = std::string(text_.substr(start, pos_ - start));
    // An empty bare value, as in {"a":}, rejects the line.
    return !out.empty();
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<EventRecord> ParseEventLine(std::string_view line) {
  EventRecord record;
  std::optional<std::int64_t> time;
  bool demodOk = true;
  // Known keys are read only with their expected kind; a wrong kind, such as demod as a string, is
  // ignored like an unknown key.
  const bool parsed =
      FlatJson(line).Members([&](const std::string& key, const std::string& value, bool isString) {
        if (key == "time" && isString) {
          time = ParseUtcTime(value);
        } else if (key == "unit" && isString) {
          record.unit = value;
        } else if (key == "demod" && !isString) {
          const auto [ptr, ec] =
              std::from_chars(value.data(), value.data() + value.size(), record.demod);
          // The whole text must be a number: "2x" stops early and fails the line.
          demodOk = ec == std::errc() && ptr == value.data() + value.size();
        } else if (key == "event" && isString) {
          record.event = value;
        } else if (key == "outcome" && isString) {
          record.outcome = value;
        }
      });
  // time and event are required; unit and outcome may be missing.
  if (!parsed || !time || !demodOk || record.event.empty()) return std::nullopt;
  record.timeMs = *time;
  return record;
}

bool ReadEventLog(const std::string& path, const TimeWindow& window,
                  const std::function<void(const EventRecord&)>& onEvent, SkippedLines& skipped,
                  std::string& error) {
  LineReader reader(path);
  if (!reader.IsOpen()) {
    // A file that cannot be opened counts as a bad file and ends the read with a message.
    ++skipped.badFiles;
    error = "cannot read " + path;
    return false;
  }
  std::string_view line;
  bool complete = false;
  bool tooLong = false;
  while (reader.Next(line, complete, tooLong)) {
    const std::optional<EventRecord> event =
        complete && !tooLong ? ParseEventLine(line) : std::nullopt;
    if (event) {
      // Events outside the window are dropped without counting as skipped.
      if (window.Contains(event->timeMs)) onEvent(*event);
    } else if (!complete || line.starts_with("{\"time\"")) {
      ++skipped.cutRows;
    } else {
      ++skipped.foreignLines;
    }
  }
  // True even when lines were skipped; the counters tell how many.
  return true;
}

}  // namespace quadctl::monitoring
