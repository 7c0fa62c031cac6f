#include <gtest/gtest.h>

#include "foundation/Platform.h"

namespace {

// The timings every application gets (the real platform's); the suites shorten them only through
// a platform of their own, handed to the object they make.
TEST(TimingValuesTest, ProductionValuesAreTheDefaults) {
    const TimingValues t = Platform::Real().Timing();
    EXPECT_EQ(t.reconnectWaitMs, 10000);   // reconnection 10 s after a loss
    EXPECT_EQ(t.loginWaitMs, 60000);       // a login answer within 60 s of connecting (else 4008)
    EXPECT_EQ(t.selectWaitMs, 1000);       // one wait for input
    EXPECT_EQ(t.sendCompleteMs, 5000);     // a frame on the wire within 5 s (else 4005)
    EXPECT_EQ(t.heartbeatMinTrading, 30);  // the heartbeat floor of stock and futures
    EXPECT_EQ(t.heartbeatMinMarket, 5);    // the heartbeat floor of the market object
    EXPECT_EQ(t.createSpacingSec, 2);      // objects created closer than 2 s...
    EXPECT_EQ(t.createWaitMs, 1000);       // ...wait one second
}

}  // namespace
