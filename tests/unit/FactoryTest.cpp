/*
 * Checks the three factory functions: what each prints to standard output about its log folder,
 * which folders and dated log file it leaves in the working folder, and that all three report one
 * version. The fixture's TempDir gives every test a fresh working folder, so relative paths such
 * as CoreLog resolve inside it. Each test reads its log only after Release, so lines written while
 * the object is released are in the file too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "QuintaraApi.h"
#include "kit/TempDir.h"

using namespace Quintara;

namespace {

// Runs each test in a fresh temporary working folder.
class FactoryTest : public ::testing::Test {
protected:
    // Gives the local date as eight digits, year then month then day, which is the name of the
    // dated subfolder the log goes into; the 16-byte buffer holds that and its NUL.
    static std::string Today() {
        time_t now = time(nullptr);
        tm local{};
        localtime_r(&now, &local);
        char text[16];
        strftime(text, sizeof text, "%Y%m%d", &local);
        return text;
    }
    // A file that cannot be opened reads as an empty string, so a missing log fails the find
    // checks instead of crashing.
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // True for files and folders alike, since only the stat call's success is checked.
    static bool Exists(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0;
    }
    const TempDir m_dir{"quintara-factory", true};
};

TEST_F(FactoryTest, DefaultFolderHoldsTheDatedLogWithVersionAndSystemLines) {
    testing::internal::CaptureStdout();
    // Logging on with an empty folder text selects the default ./CoreLog folder.
    CStockApi* api = CStockApi::CreateStockApi(true, "a.log", "");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Log store default dir: ./CoreLog\n");
    api->Release();
    const std::string log = Read("CoreLog/" + Today() + "/a.log");
    EXPECT_NE(log.find(" [动] Quintara Stock Api Version : 1.18.2.0"), std::string::npos);
    EXPECT_NE(log.find(" [动] Linux OS; Machine="), std::string::npos);
    EXPECT_NE(log.find("删除对象"), std::string::npos);
}

TEST_F(FactoryTest, LoggingOffWritesNoLogButCreatesTheGivenFolder) {
    testing::internal::CaptureStdout();
    // Shows the folder text both ways: the first printed line has backslashes turned into slashes
    // plus a trailing slash, the second echoes it as given. With logging off, only logs/day is
    // created, with no dated subfolder and no default CoreLog.
    CFutureApi* api = CFutureApi::CreateFutureApi(false, "f.log", "logs\\day");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Log dir is:logs/day/\nLog store dir: logs\\day\n");
    api->Release();
    EXPECT_TRUE(Exists("logs/day"));
    EXPECT_FALSE(Exists("logs\\day/" + Today()));
    EXPECT_FALSE(Exists("CoreLog"));
}

TEST_F(FactoryTest, MarketObjectLogsIntoTheDefaultFolderAndNullTextsAreEmpty) {
    testing::internal::CaptureStdout();
    CMarketApi* market = CMarketApi::CreateMarketApi(true, nullptr);
    // Null name and folder texts act as empty ones: the market log lands in the default folder as
    // Any.log.
    CStockApi* stock = CStockApi::CreateStockApi(false, nullptr, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Log store default dir: ./CoreLog\n");  // the market object prints no folder line
    market->Release();
    stock->Release();
    EXPECT_NE(Read("CoreLog/" + Today() + "/Any.log").find("Quintara Market Api Version : 1.18.2.0"),
              std::string::npos);
}

TEST_F(FactoryTest, VersionsAgree) {
    EXPECT_STREQ(CStockApi::GetVersion(), "1.18.2.0");
    EXPECT_STREQ(CFutureApi::GetVersion(), "1.18.2.0");
    EXPECT_STREQ(CMarketApi::GetVersion(), "1.18.2.0");
}

}  // namespace
