// The advert networks' work queue: due tasks run oldest first on the tick that reaches them,
// what a task posts waits for the next tick, and a departed owner's tasks never run.
#include <gtest/gtest.h>

#include <string>

#include "sdk/ads_common/AdTasks.h"

namespace shelf::test {
namespace {

TEST(AdTasks, RunsDueTasksInOrderDefersWhatTheyPostAndDropsAGoneOwnersWork) {
  sdk::AdTasks tasks;
  std::string ran;
  int owner = 0;
  tasks.post(0.5, [&] { ran += "b"; });
  tasks.post(0.2, [&] {
    ran += "a";
    tasks.post(0.0, [&] { ran += "c"; });  // posted while ticking: the next tick
  });
  tasks.post(
      0.3, [&] { ran += "x"; }, &owner);
  tasks.post(0.5, [&] { ran += "B"; });  // same due time: in posting order

  tasks.tick(0.1);
  EXPECT_EQ(ran, "");
  tasks.cancel(&owner);
  tasks.tick(0.5);
  EXPECT_EQ(ran, "abB");
  tasks.tick(0.0);
  EXPECT_EQ(ran, "abBc");
  EXPECT_EQ(tasks.pending(), 0u);
}

}  // namespace
}  // namespace shelf::test
