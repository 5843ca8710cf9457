// Error codes of the receive library. A failing system call becomes a Win32Exception whose code
// carries the call's error number; the entry points return that number's low 16 bits.
#pragma once

#include <cstdint>

namespace ovelric {

class HresultException {
 public:
  explicit HresultException(uint32_t code) : code_(code) {}
  virtual ~HresultException() = default;

  uint32_t code() const { return code_; }

 private:
  uint32_t code_;
};

class Win32Exception : public HresultException {
 public:
  // 0x80070000 | (e & 0xFFFF) for a positive error number e, e itself otherwise.
  explicit Win32Exception(int32_t error) : HresultException(toCode(error)) {}

  // From the calling thread's last error (errno, GetLastError).
  static Win32Exception fromLastError();
  // From the last socket error (errno, WSAGetLastError).
  static Win32Exception fromSocketError();

  static uint32_t toCode(int32_t error) {
    return error > 0 ? 0x80070000u | (static_cast<uint32_t>(error) & 0xFFFFu)
                     : static_cast<uint32_t>(error);
  }
};

// Error numbers of this platform for the checks that are not system calls.
int32_t invalidArgumentError();
int32_t outOfMemoryError();

// The result a start call returns for a failure with this code. The low 16 bits as they are,
// except that 0 and 1 would read as "started" and "already running": those become 0xFFFF.
int32_t startFailureResult(uint32_t code);

// Exit code of the receive thread: the low 16 bits when the code is a Win32 one (facility 7).
int32_t threadExitCode(uint32_t code);

}  // namespace ovelric
