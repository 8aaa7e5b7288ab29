// The themes in the real program: the start-up choice from the Windows app theme and from the
// stored "LightTheme", seen in the main window's rows.
#include "tests/e2e/E2e.h"

#include "core/DateTime.h"
#include "core/TimerRecord.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr const wchar_t* kPersonalize = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

class Themes : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::KillAllInstances();
        e2e::DeleteSettingsKey();
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"FirstStarted", 1);
        // Two running countdowns: the first row is selected at start, the second is not.
        std::vector<std::wstring> lines;
        for (const wchar_t* label : {L"Tea", L"Walk"}) {
            TTimerRecord r;
            r.Label = label;
            r.Enabled = true;
            r.CountdownSeconds = r.RemainingSeconds = 3000;
            r.AlarmTime = NowSeconds().AddSeconds(label[0] == L'T' ? 3000 : 3600);
            lines.push_back(FormatTimerLine(r));
        }
        e2e::WriteRegistryList(L"Alarms", lines);
    }
    void TearDown() override {
        e2e::KillAllInstances();
        e2e::DeleteValue(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
    }
    // A row of the main window: its ground and the ink of its text.
    struct Row {
        COLORREF ground = CLR_INVALID, ink = CLR_INVALID;
    };
    // The selected first row and the second.
    std::pair<Row, Row> Rows() {
        e2e::Process p;
        HWND main = e2e::StartAndWaitForWindow(p, L"");
        if (!main) return {};
        Row rows[2];
        e2e::WaitUntil(
            [&] {
                HWND list = FindWindowExW(main, nullptr, L"ListBox", nullptr);
                fwtest::ScreenPixels shot = fwtest::CaptureClient(list);
                const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
                for (int i = 0; i < 2; ++i) {
                    RECT band{0, i * h + 2, shot.Width(), i * h + h - 2};
                    rows[i].ground = shot.Dominant(band);
                    rows[i].ink = shot.Ink(band, rows[i].ground);
                }
                return fwtest::Contrast(rows[1].ink, rows[1].ground) > 3;
            },
            3s);
        EXPECT_TRUE(e2e::CloseProgram(p));
        return {rows[0], rows[1]};
    }
};

TEST_F(Themes, DarkAppsWithoutAStoredThemeStartInNightMode) {
    e2e::WriteDword(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", 0);
    auto [selected, normal] = Rows();
    EXPECT_EQ(selected.ground, RGB(0x33, 0x33, 0x33));
    EXPECT_EQ(normal.ground, RGB(0x19, 0x19, 0x19));
    EXPECT_EQ(normal.ink, RGB(255, 255, 255));
    EXPECT_EQ(selected.ink, RGB(255, 255, 255));
    // The start reads the setting and leaves it unwritten.
    EXPECT_FALSE(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"LightTheme"));
}

TEST_F(Themes, AStoredLightThemeWinsOverDarkApps) {
    e2e::WriteDword(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", 0);
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"LightTheme", 1);
    auto [selected, normal] = Rows();
    EXPECT_EQ(selected.ground, RGB(0xCC, 0xE8, 0xFF));
    EXPECT_EQ(normal.ground, RGB(255, 255, 255));
    EXPECT_GE(fwtest::Contrast(normal.ink, normal.ground), 12.0);
}

} // namespace
