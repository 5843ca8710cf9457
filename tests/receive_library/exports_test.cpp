// The controller finds the library by its file name and the entry points by their plain names.
#include <gtest/gtest.h>

#include "ovelric.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Where the caller's stack ends at this call. The checks compare two readings: the volatile keeps
// the compiler from folding them into one.
__attribute__((noinline)) uintptr_t stackEnd() {
  volatile uintptr_t end = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return end;
}

// How far one call moved the caller's stack. On 32-bit Windows a library built with a convention
// other than its pointer types' either leaves the arguments behind or removes the caller's; a
// frame pointer restored on return would hide that, so the call and both readings share a frame.
template <typename Fn, typename... Args>
__attribute__((noinline)) intptr_t stackMovedBy(Fn fn, Args... args) {
  const uintptr_t before = stackEnd();
  fn(args...);
  return static_cast<intptr_t>(stackEnd() - before);
}

TEST(Exports, LoadByFileNameAndFindTheFourEntryPoints) {
#if defined(_WIN32)
  HMODULE library = LoadLibraryA(OVELRIC_LIBRARY_FILE);
  ASSERT_NE(library, nullptr);
  const auto find = [&](const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(library, name));
  };
#else
  void* library = dlopen(OVELRIC_LIBRARY_FILE, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto find = [&](const char* name) { return dlsym(library, name); };
#endif
  auto start = reinterpret_cast<OvelricStartReceiveFn>(find(OVELRIC_SYM_START_RECEIVE));
  auto startMC = reinterpret_cast<OvelricStartReceiveMCFn>(find(OVELRIC_SYM_START_RECEIVE_MC));
  auto get = reinterpret_cast<OvelricReceiveFn>(find(OVELRIC_SYM_RECEIVE));
  auto stop = reinterpret_cast<OvelricStopReceiveFn>(find(OVELRIC_SYM_STOP_RECEIVE));
  ASSERT_TRUE(start && startMC && get && stop);
  EXPECT_EQ(start(0, 0, 0, 10, -1), startMC(0, 0, 0, 10, -1, 0)) << "both refuse slot size 0";
  char byte;
  EXPECT_EQ(get(&byte, 1, 0), 0);
  EXPECT_EQ(stop(), 0);
  EXPECT_EQ(stackMovedBy(start, 0u, 0, 0, 10, -1), 0) << OVELRIC_SYM_START_RECEIVE;
  EXPECT_EQ(stackMovedBy(startMC, 0u, 0, 0, 10, -1, 0u), 0) << OVELRIC_SYM_START_RECEIVE_MC;
  EXPECT_EQ(stackMovedBy(get, static_cast<void*>(&byte), 1u, 0u), 0) << OVELRIC_SYM_RECEIVE;
  EXPECT_EQ(stackMovedBy(stop), 0) << OVELRIC_SYM_STOP_RECEIVE;
}

}  // namespace
