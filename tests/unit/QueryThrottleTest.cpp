// The one-per-second limit of a throttled query kind, on fake time.

#include <gtest/gtest.h>

#include "kit/TestPlatform.h"
#include "trading/CQueryThrottle.h"

namespace {

TEST(QueryThrottle, OneAcceptedQueryPerThousandMilliseconds) {
    TestPlatform clock;
    clock.SetTime(1700000000000000);
    CQueryThrottle throttle;
    EXPECT_TRUE(throttle.TryPass(clock));  // the first query of a kind always passes
    const int64_t accepted = clock.NowUs();
    struct Case {
        int64_t afterUs;  // since the last accepted query
        bool passes;
    } cases[] = {{500000, false}, {999000, false}, {999999, false}, {1000000, true}};
    for (const Case& c : cases) {
        clock.SetTime(accepted + c.afterUs);
        EXPECT_EQ(throttle.TryPass(clock), c.passes) << c.afterUs;
    }
    EXPECT_EQ(throttle.Last(), (accepted + 1000000) / 1000);
    EXPECT_FALSE(throttle.TryPass(clock));  // the window starts again at the accepted one
}

}  // namespace
