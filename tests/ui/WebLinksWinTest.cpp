// The web links reach the browser through the shell (the rig's stand-in logs every address).
#include "ui/WebLinks_win.h"

#include "support/Encoding.h"
#include "support/FileIo.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "tests/support/WinTestWindows.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Opens links and looks for each address in the log named by QV_URL_LOG, so a check passes only
// once the address has left the program. The tests replace the texts in the global Lang, which
// SetUp saves and TearDown puts back.
class WebLinksWin : public ::testing::Test {
protected:
    void SetUp() override {
        const char* log = std::getenv("QV_URL_LOG");
        if (!log) GTEST_SKIP() << "needs the test rig's browser stand-in (QV_URL_LOG)";
        // The log's path comes in Unix form; Wine shows the Unix root as drive Z:.
        logFile_ = L"Z:" + ReplaceAll(Utf8ToWide(log), L"/", L"\\");
        saved_ = Lang;
    }
    void TearDown() override { Lang = saved_; }

    bool Opened(const std::wstring& url) {
        // The newline ties the match to the end of a logged line, so a longer address with the
        // same beginning does not pass.
        const std::string wanted = WideToUtf8(url) + "\n";
        return WaitUntil(
            [&] {
                auto bytes = ReadFileBytes(logFile_);
                // A log that cannot be read yet counts as not opened.
                return bytes && bytes->find(wanted) != std::string::npos;
            },
            10000);
    }

    std::wstring logFile_;
    TKxLang saved_;
};

TEST_F(WebLinksWin, PagesAndTheOnlineTimerReachTheBrowserAsWritten) {
    Lang = TKxLang();
    // The language code reaches the address without its dollar sign: $07 gives hlang=07.
    Lang.SetText(1001, L"$07");
    const std::wstring product = qv::BuiltWebSites().product;
    qv::OpenWebPage(qv::WebPage::Donate);
    EXPECT_TRUE(Opened(product + L"donate/?hlang=07"));

    // A unique base address, so an earlier run's log line cannot answer.
    const std::wstring base = L"https://timers.test/" + std::to_wstring(GetTickCount()) + L"/";
    Lang.SetText(163, base);
    qv::OnlineTimerInput in;
    // 5400 seconds are 1 h 30 min, hence both countdown=01:30:00 and seconds=5400 below.
    in.length = 5400;
    in.label = L"Tea";
    qv::OpenOnlineTimer(in);
    EXPECT_TRUE(Opened(base + L"timer/#countdown=01:30:00&enabled=0&seconds=5400&title=Tea&theme=0"));
}

TEST_F(WebLinksWin, NoOnlineTimerWithoutItsAddress) {
    Lang = TKxLang();
    EXPECT_FALSE(qv::OnlineTimerAvailable());
    Lang.SetText(163, L"https://timers.test/");
    EXPECT_TRUE(qv::OnlineTimerAvailable());
}

} // namespace
