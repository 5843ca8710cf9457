#include "apps/quadctl-exporter/send_batch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace quadctl::exporter {
namespace {

// A kernel that takes what it is scripted to per call: a count, or minus an errno; one message
// per call past the script.
struct ScriptedKernel {
  std::vector<int> answers;
  std::vector<std::size_t> calls;
  int operator()(std::size_t first) {
    calls.push_back(first);
    if (answers.empty()) return 1;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
};

TEST(SendBatchTest, AFullBufferHoldsTheRestForTheNextTickAndFailsNone) {
  ScriptedKernel kernel{{3, -EAGAIN}, {}};
  std::vector<std::size_t> failed;
  const std::size_t dealt =
      SendInOrder(8, std::ref(kernel), [&failed](std::size_t i) { failed.push_back(i); });
  EXPECT_EQ(dealt, 3u);
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(kernel.calls, (std::vector<std::size_t>{0, 3}));
}

TEST(SendBatchTest, AnotherErrorFailsOnlyThatCommand) {
  ScriptedKernel kernel{{2, -ENETUNREACH, 4, -EPERM}, {}};
  std::vector<std::size_t> failed;
  EXPECT_EQ(SendInOrder(8, std::ref(kernel), [&failed](std::size_t i) { failed.push_back(i); }),
            8u);
  EXPECT_EQ(failed, (std::vector<std::size_t>{2, 7}));
  EXPECT_EQ(kernel.calls, (std::vector<std::size_t>{0, 2, 3, 7}));
}

}  // namespace
}  // namespace quadctl::exporter
