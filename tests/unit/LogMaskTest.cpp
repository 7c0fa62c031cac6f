#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "api/LogMask.h"
#include "secure/NetInfo.h"

namespace {

// Masking lengthens short secrets ("a" becomes "******"): whatever room the copy has, it never
// shows a masked item and is never empty (an empty copy would have the message logged as sent).
TEST(LogMask, TheCopyNeverShowsASecretWhateverItsRoom) {
    NetInfo head;
    head.m_strField[0] = "SfVerify";
    head.m_strField[2] = "X-extra-secret";
    head.m_strField[10] = "8";
    std::vector<std::string_view> items(40, "s");  // 40 one-byte answers: 79 bytes, 279 masked
    const LogMask mask{~uint64_t{0}, true, uint16_t{1} << 2};
    const struct {
        size_t bodyCapacity, capacity;
        const char* copy;
    } cases[] = {
        {64, 64, "SfVerify@@******@@@@@@@@8&******"},  // the masked body does not fit its area
        {1024, 64, "SfVerify@@******@@@@@@@@8&******"},  // the whole copy does not fit
        {1024, 16, "******"},                            // not even the head fits
    };
    for (const auto& c : cases) {
        std::vector<char> body(c.bodyCapacity);
        std::vector<char> out(c.capacity);
        const std::string_view copy =
            WriteMaskedCopy(head, items.data(), items.size(), mask, body.data(), body.size(), out.data(), out.size());
        EXPECT_EQ(copy, c.copy) << c.bodyCapacity << "/" << c.capacity;
    }
    // With room, every answer and the extra field are masked one by one.
    std::vector<char> body(1024);
    std::vector<char> out(1024);
    const std::string_view whole =
        WriteMaskedCopy(head, items.data(), items.size(), mask, body.data(), body.size(), out.data(), out.size());
    EXPECT_EQ(whole.substr(0, 32), "SfVerify@@******@@@@@@@@8&******");
    EXPECT_EQ(whole.size(), std::string_view("SfVerify@@******@@@@@@@@8&").size() + 40 * 6 + 39);
    EXPECT_EQ(whole.find("@s"), std::string_view::npos);
    EXPECT_EQ(whole.find("secret"), std::string_view::npos);
}

}  // namespace
