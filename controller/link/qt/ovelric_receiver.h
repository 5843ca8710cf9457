// The receive library bound at run time: libOvelric.so loaded by its file name (found next to the
// executable, or through the system's search) and its four entry
// points looked up by name. A missing library or entry point is not reported here; Bound() is
// then false and every capture reports its communication error.
#pragma once

#include <string>

#include "link/link.h"
#include "ovelric.h"

namespace quadctl::link {

class OvelricReceiver final : public SampleReceiver {
 public:
  // `file` is the library's file name or path.
  explicit OvelricReceiver(const std::string& file = OVELRIC_LIBRARY_FILE);
  ~OvelricReceiver() override;
  OvelricReceiver(const OvelricReceiver&) = delete;
  OvelricReceiver& operator=(const OvelricReceiver&) = delete;

  bool Bound() const override;
  std::int32_t StartReceive(std::uint32_t bindAddress, std::int32_t port, std::int32_t slotSize,
                            std::int32_t slotCount, std::int32_t timeLimitMs) override;
  std::int32_t Receive(std::span<std::uint8_t> buffer, std::uint32_t waitMs) override;
  std::int32_t StopReceive() override;

  // dlerror() text of a failed load, for diagnostics.
  const std::string& loadError() const { return loadError_; }

 private:
  void* handle_ = nullptr;
  OvelricStartReceiveFn start_ = nullptr;
  OvelricStartReceiveMCFn startMc_ = nullptr;  // bound, never called
  OvelricReceiveFn receive_ = nullptr;
  OvelricStopReceiveFn stop_ = nullptr;
  std::string loadError_;
};

}  // namespace quadctl::link
