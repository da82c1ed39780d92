// Pictures drawn in the background: the pixels are the same whoever draws them, one needed
// while the background thread is busy is drawn on the spot instead of waiting its turn, and one
// nobody holds any more is never drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/render/PictureWorker.h"
#include "support/WaitFor.h"

namespace shelf {
namespace {

// Holds the background thread inside a picture until released.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false, open = false;
  void pass() {
    std::unique_lock lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [this] { return open; });
  }
  void waitEntered() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return entered; });
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

std::vector<uint8_t> filled(uint8_t v) { return std::vector<uint8_t>(2 * 2 * 4, v); }

TEST(PictureWorkerTest, APictureNeededNowIsDrawnThereAndTheRestByTheBackgroundThread) {
  const std::thread::id here = std::this_thread::get_id();
  // What the drawings write outlives this test: a failed check must not leave the background
  // thread writing into a finished test.
  struct Seen {
    Gate gate;
    std::thread::id slowBy, urgentBy;
    std::atomic<int> droppedDrawn{0};
    std::atomic<bool> lastDrawn{false};
  };
  const auto seen = std::make_shared<Seen>();
  TexturePtr slow = drawnInBackground(2, 2, [seen] {
    seen->slowBy = std::this_thread::get_id();
    seen->gate.pass();
    return filled(10);
  });
  seen->gate.waitEntered();  // the background thread is busy with it
  TexturePtr urgent = drawnInBackground(2, 2, [seen] {
    seen->urgentBy = std::this_thread::get_id();
    return filled(20);
  });
  TexturePtr dropped = drawnInBackground(2, 2, [seen] {
    ++seen->droppedDrawn;
    return filled(30);
  });
  TexturePtr last = drawnInBackground(2, 2, [seen] {
    seen->lastDrawn = true;
    return filled(40);
  });
  // Shown before the background thread got to it: drawn here, not after the slow one.
  EXPECT_EQ(urgent->readRgba(), filled(20));
  EXPECT_EQ(seen->urgentBy, here);
  dropped.reset();
  seen->gate.release();
  EXPECT_EQ(slow->readRgba(), filled(10));  // waits for the background thread's pixels
  EXPECT_NE(seen->slowBy, here);
  // The queue is worked in order: once the last picture is drawn, the dropped one was passed.
  ASSERT_TRUE(test::waitFor([&] { return seen->lastDrawn.load(); })) << "the background thread never drew it";
  EXPECT_EQ(last->readRgba(), filled(40));
  EXPECT_EQ(seen->droppedDrawn, 0);
  EXPECT_EQ(slow->width(), 2);
  EXPECT_TRUE(slow->made());
}

// The pictures of panels nobody has opened do not all lie drawn in memory: the background thread
// keeps a few megabytes ahead of what the drawing thread takes, and goes on as it takes them.
TEST(PictureWorkerTest, TheBackgroundThreadKeepsOnlyAFewMegabytesAhead) {
  constexpr int kSide = 512, kCount = 20;  // a megabyte each
  const auto drawn = std::make_shared<std::atomic<int>>(0);
  std::vector<TexturePtr> pictures;
  for (int i = 0; i < kCount; ++i)
    pictures.push_back(drawnInBackground(kSide, kSide, [drawn] {
      ++*drawn;
      return std::vector<uint8_t>(size_t(kSide) * kSide * 4, 7);
    }));
  ASSERT_TRUE(test::waitFor([&] { return *drawn >= 3; })) << "the background thread never started";
  // A window to run ahead in, were it free to; a loaded machine may only make the check weaker.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LE(*drawn, 5);
  for (const TexturePtr& p : pictures) EXPECT_EQ(p->readRgba().size(), size_t(kSide) * kSide * 4);
  EXPECT_EQ(*drawn, kCount);  // each drawn once, whoever drew it
}

}  // namespace
}  // namespace shelf
