/*
 * Loads the receive library with dlopen and resolves four entry points by name. For a bare file
 * name it tries the executable's folder before the system search. Each method forwards to its
 * entry point; when that entry point is unresolved, start and receive return -1 and stop returns
 * 0. Destruction stops reception and unloads the library.
 */
#include "link/qt/ovelric_receiver.h"

#include <dlfcn.h>

#include <filesystem>

namespace quadctl::link {

namespace {

// The folder of the running program. The run path $ORIGIN would find the library there too, but
// dlopen under a sanitizer runtime searches on behalf of that runtime, without our run path.
std::string ExecutableFolder() {
  // On Linux, /proc/self/exe links to the running program. A failed read yields an empty string,
  // and Open then skips the folder.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

void* Open(const std::string& file) {
  // A name containing a slash goes straight to dlopen. A bare name falls back to the system search
  // if loading from the executable's folder fails.
  if (file.find('/') == std::string::npos) {
    const std::string folder = ExecutableFolder();
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_regular_file(folder + "/" + file, ec)) {
      if (void* handle = ::dlopen((folder + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL)) {
        return handle;
      }
    }
  }
  return ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

template <typename Fn>
Fn Lookup(void* handle, const char* name) {
  // A null handle yields a null function pointer instead of calling dlsym.
  return handle == nullptr ? nullptr : reinterpret_cast<Fn>(::dlsym(handle, name));
}
}  // namespace

OvelricReceiver::OvelricReceiver(const std::string& file) {
  handle_ = Open(file);
  if (handle_ == nullptr) {
    // When dlerror has no text, the fallback is "cannot load " followed by the file.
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
  // Stop is called on destruction whenever it was resolved, even if reception never started.
  if (stop_ != nullptr) stop_();
  if (handle_ != nullptr) ::dlclose(handle_);
}

// The multicast start entry point is not needed for Bound to be true.
bool OvelricReceiver::Bound() const {
  return start_ != nullptr && receive_ != nullptr && stop_ != nullptr;
}

std::int32_t OvelricReceiver::StartReceive(std::uint32_t bindAddress, std::int32_t port,
                                           std::int32_t slotSize, std::int32_t slotCount,
                                           std::int32_t timeLimitMs) {
  if (start_ == nullptr) return -1;
  return start_(bindAddress, port, slotSize, slotCount, timeLimitMs);
}

std::int32_t OvelricReceiver::Receive(std::span<std::uint8_t> buffer, std::uint32_t waitMs) {
  if (receive_ == nullptr) return -1;
  return receive_(buffer.data(), static_cast<std::uint32_t>(buffer.size()), waitMs);
}

std::int32_t OvelricReceiver::StopReceive() {
  return stop_ == nullptr ? 0 : stop_();
}

}  // namespace quadctl::link
