#include "monitoring/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "common/date_time.h"

namespace quadctl::monitoring {

namespace {

// Whether the file at `path` opens with `header`.
bool BeginsWith(const std::string& path, const std::string& header) {
  std::ifstream in(path, std::ios::binary);
  std::string first(header.size(), '\0');
  return in.read(first.data(), static_cast<std::streamsize>(first.size())) && first == header;
}

// Whether the file at `path` ends in the middle of a line: a run that crashed while writing it.
bool EndsInsideALine(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in || in.tellg() <= 0) return false;
  in.seekg(-1, std::ios::end);
  char last = '\n';
  return in.get(last) && last != '\n';
}

}  // namespace

std::string IsoUtcTime(std::int64_t utcMs) {
  const LocalDateTime t = DateTimeOfUnixMs(utcMs);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  return text;
}

std::string UtcDate(std::int64_t utcMs) {
  return IsoUtcTime(utcMs).substr(0, 10);
}

std::string WriteError::Text() const {
  return "cannot write " + path + ": " + reason;
}

DailyFile::DailyFile(std::string dir, std::string unit, std::string suffix, std::string header)
    : dir_(std::move(dir)),
      unit_(std::move(unit)),
      suffix_(std::move(suffix)),
      header_(std::move(header)) {}

DailyFile::~DailyFile() {
  Close();
}

void DailyFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string DailyFile::PathFor(std::int64_t utcMs) const {
  return (std::filesystem::path(dir_) / ("quadctl-" + unit_ + "-" + UtcDate(utcMs) + suffix_))
      .string();
}

std::optional<WriteError> DailyFile::Open(const std::string& path) {
  Close();
  path_ = path;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) return WriteError{dir_, ec.message()};
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return WriteError{path, std::strerror(errno)};
  fd_ = fd;
  // A cut last line is ended first, so that the next line is not taken as its rest and lost with
  // it. A new or empty file gets the header first; a file an earlier version began with other
  // columns gets it again, so that a reader takes the lines after it by this version's columns.
  std::string lead = EndsInsideALine(path) ? "\n" : "";
  if (!header_.empty() && (::lseek(fd_, 0, SEEK_END) == 0 || !BeginsWith(path, header_))) {
    lead += header_;
  }
  if (!lead.empty() &&
      ::write(fd_, lead.data(), lead.size()) != static_cast<ssize_t>(lead.size())) {
    const WriteError error{path, std::strerror(errno)};
    Close();
    return error;
  }
  return std::nullopt;
}

std::optional<WriteError> DailyFile::Append(std::int64_t utcMs, std::string_view line) {
  const std::string path = PathFor(utcMs);
  if (fd_ < 0 || path != path_) {
    if (std::optional<WriteError> error = Open(path)) return error;
  }
  // One write per line: the kernel has it once write returns, so a crash of this program loses
  // nothing written, and at most a cut line if the machine itself fails.
  const ssize_t written = ::write(fd_, line.data(), line.size());
  if (written == static_cast<ssize_t>(line.size())) {
    if (written_.empty() || written_.back() != path) written_.push_back(path);
    return std::nullopt;
  }
  const WriteError error{path, written < 0 ? std::strerror(errno) : "short write"};
  Close();
  return error;
}

}  // namespace quadctl::monitoring
