#include "platform/RunLoop.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <memory>

using platform::QtRunLoop;
using platform::TimerHandle;

// The Qt backend, on the test's application object. Zero-second timers: they are due on the next
// turn of the loop, so nothing waits for time to pass.

// Owners let go of their timers after the program's loop has ended (the animator when the
// program quits) or even after the application object is gone (statics): no loop will ever run
// again to free the Qt timer later, so the timer and its callback, with all it holds, go at once.
TEST(QtRunLoop, DroppingAHandleOutsideTheLoopFreesTheTimerAndItsCallbackAtOnce) {
    QtRunLoop loop;
    for (const bool repeats : {false, true}) {
        SCOPED_TRACE(repeats ? "repeating" : "one-shot");
        auto held = std::make_shared<int>(0);
        TimerHandle handle = loop.schedule(0, repeats, [held] { ++*held; });
        ASSERT_EQ(held.use_count(), 2);
        handle.reset();
        EXPECT_EQ(held.use_count(), 1) << "the callback outlived its handle";
    }
}

// Inside its own call the timer cannot be freed under the running callback: it stops, the call
// goes on with everything it captured, and the loop frees it once the call has returned.
TEST(QtRunLoop, AHandleDroppedInsideItsOwnCallbackStopsAndIsFreedAfterTheCall) {
    QtRunLoop loop;
    auto held = std::make_shared<int>(0);
    int calls = 0;
    TimerHandle self;
    self = loop.schedule(0, true, [&calls, &self, held] {
        ++calls;
        self.reset();
        ++*held; // a capture, read after the handle is gone
    });
    ASSERT_TRUE(waitUntil([&] { return held.use_count() == 1; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(*held, 1);
}
