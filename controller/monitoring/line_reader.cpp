/*
 * Splits a file into lines through one buffer: Next looks for a newline between begin_ and end_
 * and calls Fill when there is none. Fill shifts the unread bytes to the front before reading, so
 * a line never wraps, and eof_ stops reading after an empty read.
 */
#include "monitoring/line_reader.h"

#include <cstring>

namespace quadctl::monitoring {

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

// Unread bytes never exceed kMaxLine when Fill runs, so each read has room for at least kChunk
// more.
LineReader::LineReader(const std::string& path)
    : file_(std::fopen(path.c_str(), "rb")), buffer_(kChunk + LineReader::kMaxLine) {}

LineReader::~LineReader() {
  if (file_) std::fclose(file_);
}

// Moves the unread bytes to the front and reads more after them; false when nothing came.
bool LineReader::Fill() {
  if (eof_ || !file_) return false;
  std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  const std::size_t n = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
  if (n == 0) eof_ = true;
  end_ += n;
  return n > 0;
}

bool LineReader::Next(std::string_view& line, bool& complete, bool& tooLong) {
  tooLong = false;
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const auto* nl = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    if (nl) {
      std::size_t length = static_cast<std::size_t>(nl - start);
      begin_ += length + 1;
      complete = true;
      if (tooLong) {
        line = {};
        return true;
      }
      if (length > 0 && start[length - 1] == '\r') --length;
      line = std::string_view(start, length);
      return true;
    }
    // With 5000 bytes held and no newline, they are dropped, and later calls read on to the line's
    // newline.
    if (end_ - begin_ > kMaxLine) {
      tooLong = true;  // drop what is held and go on to the line's end
      begin_ = end_;
    }
    if (!Fill()) {
      // A last line without a newline still comes back, marked incomplete.
      if (begin_ == end_ && !tooLong) return false;
      std::size_t length = end_ - begin_;
      line = tooLong ? std::string_view() : std::string_view(buffer_.data() + begin_, length);
      begin_ = end_;
      complete = false;
      return true;
    }
  }
}

}  // namespace quadctl::monitoring
