// The controller finds the library by its file name and the entry points by their plain names.
#include <gtest/gtest.h>

#include "ovelric.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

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
}

}  // namespace
