#include "link/qt/ovelric_receiver.h"

#include <dlfcn.h>

namespace quadctl::link {

namespace {
template <typename Fn>
Fn Lookup(void* handle, const char* name) {
  return handle == nullptr ? nullptr : reinterpret_cast<Fn>(::dlsym(handle, name));
}
}  // namespace

OvelricReceiver::OvelricReceiver(const std::string& file) {
  handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* text = ::dlerror();
    loadError_ = text != nullptr ? text : "cannot load " + file;
    return;
  }
  start_ = Lookup<OvelricStartReceiveFn>(handle_, OVELRIC_SYM_START_RECEIVE);
  startMc_ = Lookup<OvelricStartReceiveMCFn>(handle_, OVELRIC_SYM_START_RECEIVE_MC);
  receive_ = Lookup<OvelricReceiveFn>(handle_, OVELRIC_SYM_RECEIVE);
  stop_ = Lookup<OvelricStopReceiveFn>(handle_, OVELRIC_SYM_STOP_RECEIVE);
}

OvelricReceiver::~OvelricReceiver() {
  if (stop_ != nullptr) stop_();
  if (handle_ != nullptr) ::dlclose(handle_);
}

bool OvelricReceiver::bound() const {
  return start_ != nullptr && receive_ != nullptr && stop_ != nullptr;
}

std::int32_t OvelricReceiver::startReceive(std::uint32_t bindAddress, std::int32_t port,
                                           std::int32_t slotSize, std::int32_t slotCount,
                                           std::int32_t timeLimitMs) {
  if (start_ == nullptr) return -1;
  return start_(bindAddress, port, slotSize, slotCount, timeLimitMs);
}

std::int32_t OvelricReceiver::receive(std::span<std::uint8_t> buffer, std::uint32_t waitMs) {
  if (receive_ == nullptr) return -1;
  return receive_(buffer.data(), static_cast<std::uint32_t>(buffer.size()), waitMs);
}

std::int32_t OvelricReceiver::stopReceive() {
  return stop_ == nullptr ? 0 : stop_();
}

}  // namespace quadctl::link
