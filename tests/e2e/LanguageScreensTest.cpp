// The real program's windows in other languages, as pictures a reviewer can look at, with checks
// that their texts are drawn: the rig has fonts for every script the language files use, and the
// captions show distinct glyphs rather than blank or "missing glyph" boxes.
#include "tests/e2e/E2e.h"

#include "core/DateTime.h"
#include "core/TimerRecord.h"
#include "support/KxLibWindows_win.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// build/win/language-screens: beside the bundle, never inside it (the package takes bin/ along).
std::wstring ScreenPath(const std::wstring& name) {
    std::wstring folder = e2e::ProgramFolder() + L"\\..\\language-screens";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\" + name + L".png";
}

using e2e::ButtonRect;

bool Inked(COLORREF c, COLORREF ground) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    return d(GetRValue(c), GetRValue(ground)) + d(GetGValue(c), GetGValue(ground)) +
               d(GetBValue(c), GetBValue(ground)) >
           96;
}

// What a caption area shows: how many pixels carry ink, and into how many differently shaped
// glyph groups (runs of inked columns) it falls. A font without the script draws nothing or the
// same box for every character: no ink, or one shape however many characters there are.
struct Ink {
    int pixels = 0;
    int groups = 0;
    int distinctGroups = 0;
};

Ink InkOf(const fwtest::ScreenPixels& shot, const RECT& area) {
    const COLORREF ground = shot.Dominant(area);
    Ink ink;
    std::set<std::vector<bool>> shapes;
    std::vector<bool> shape;
    auto close = [&] {
        if (shape.empty()) return;
        ++ink.groups;
        shapes.insert(shape);
        shape.clear();
    };
    for (int x = area.left; x < area.right; ++x) {
        std::vector<bool> column;
        bool any = false;
        for (int y = area.top; y < area.bottom; ++y) {
            bool on = Inked(shot.At(x, y), ground);
            column.push_back(on);
            any = any || on;
            ink.pixels += on;
        }
        if (any)
            shape.insert(shape.end(), column.begin(), column.end());
        else
            close();
    }
    close();
    ink.distinctGroups = static_cast<int>(shapes.size());
    return ink;
}

// The rightmost stretch of ink in the area, up to gaps of 8 pixels: in an item's top row, the label
// right of the time column (which ends 10 pixels before it).
RECT LastInkStretch(const fwtest::ScreenPixels& shot, const RECT& area) {
    const COLORREF ground = shot.Dominant(area);
    int right = -1, left = -1;
    for (int x = area.right - 1; x >= area.left; --x) {
        bool any = false;
        for (int y = area.top; y < area.bottom && !any; ++y) any = Inked(shot.At(x, y), ground);
        if (any) {
            if (right < 0) right = x;
            left = x;
        } else if (right >= 0 && left - x >= 8) {
            break;
        }
    }
    if (right < 0) return RECT{area.left, area.top, area.left, area.bottom};
    return RECT{left, area.top, right + 1, area.bottom};
}

int FontFamiliesFor(BYTE charset) {
    LOGFONTW lf{};
    lf.lfCharSet = charset;
    int count = 0;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(
        dc, &lf,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) -> int { return ++*reinterpret_cast<int*>(p), 1; },
        reinterpret_cast<LPARAM>(&count), 0);
    ReleaseDC(nullptr, dc);
    return count;
}

// text drawn black on white in a face of this process (DEFAULT_CHARSET, as the program's list and
// time column ask for it), as pixels.
std::vector<uint32_t> Drawn(const wchar_t* face, int weight, const std::wstring& text) {
    const int width = 200, height = 40;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HFONT font = CreateFontW(-19, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, face);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap), oldFont = SelectObject(dc, font);
    RECT r{0, 0, width, height};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX);
    GdiFlush();
    const auto* first = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> pixels(first, first + width * height);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

TTimerRecord AtMoment(const std::wstring& label, DateTime moment, int32_t recurrence) {
    TTimerRecord r;
    r.Label = label;
    r.Enabled = true;
    r.CountdownSeconds = kDateTimeTimer;
    r.AlarmTime = moment;
    r.OnZeroOccurs = recurrence;
    return r;
}

class LanguageScreens : public ::testing::Test {
protected:
    void SetUp() override { e2e::ResetProfile(); }
    void TearDown() override {
        if (process.Valid() && process.Running()) e2e::CloseProgram(process);
        e2e::KillAllInstances();
    }
    // A profile in that language with timers of every kind: running and stopped countdowns, a
    // stopwatch, a one-time timer days ahead and a daily one.
    void Seed(DWORD langId, const std::vector<std::wstring>& labels, std::vector<TTimerRecord> extra = {}) {
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"Language", langId);
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"LightTheme", 1);
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"ArrangeBy", 2); // label ascending
        const DateTime now = NowSeconds();
        std::vector<TTimerRecord> timers = {
            e2e::Countdown(labels[0], 600, true, 600),
            e2e::Countdown(labels[1], 3600, false, 1200),
            AtMoment(labels[2], now.AddSeconds(3 * 86400 + 7200), Recurrence::OneTime),
            AtMoment(labels[3], now.AddSeconds(5 * 3600), Recurrence::Daily),
        };
        TTimerRecord stopwatch = e2e::Countdown(labels[4], 0, true, 0);
        stopwatch.OnZeroOccurs = OnZero::Stopwatch;
        stopwatch.AlarmTime = now.AddSeconds(-754);
        timers.push_back(stopwatch);
        timers.insert(timers.end(), extra.begin(), extra.end());
        e2e::SeedProfile(timers);
    }
    std::vector<HWND> Windows(const wchar_t* className) { return e2e::ProcessWindows(process.Id(), className, true); }
    // The window as the program itself would save it, after it has settled on screen.
    void Save(HWND window, const std::wstring& name) {
        SetForegroundWindow(window);
        EXPECT_TRUE(fwtest::PumpUntilSteady(window));
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        EXPECT_TRUE(fwtest::PumpUntilSteady(window));
        const std::wstring path = ScreenPath(name);
        DeleteFileW(path.c_str());
        EXPECT_TRUE(SaveScreenshot(window, path)) << "could not save " << std::string(path.begin(), path.end());
    }
    e2e::Process process;
};

TEST(RigFonts, EveryScriptOfTheLanguageFilesHasAFont) {
    // Japanese, Korean, simplified and traditional Chinese, Cyrillic (Russian, Ukrainian) and the
    // Latin ones with their accents (Polish, German).
    const struct {
        BYTE charset;
        const char* name;
    } scripts[] = {
        {SHIFTJIS_CHARSET, "Japanese"},         {HANGUL_CHARSET, "Korean"},
        {GB2312_CHARSET, "simplified Chinese"}, {CHINESEBIG5_CHARSET, "traditional Chinese"},
        {RUSSIAN_CHARSET, "Cyrillic"},          {EASTEUROPE_CHARSET, "Central European"},
    };
    for (const auto& s : scripts)
        EXPECT_GT(FontFamiliesFor(s.charset), 0)
            << "no font in the rig for " << s.name << " (tools/deps.sh installs one)";
}

TEST(RigFonts, TheProgramsFaceDrawsEveryScriptInRegularAndBold) {
    // Three unassigned code points draw what a missing glyph looks like in that face.
    const std::wstring missing = L"\u0378\u0379\u0380";
    const struct {
        const wchar_t* text;
        const char* name;
    } samples[] = {
        {L"\u3072\u3089\u304c", "kana"},
        {L"\ud55c\uad6d\uc5b4", "Hangul"},
        {L"\u5206\u949f\u8d2a", "simplified Chinese"},
        {L"\u5206\u9418\u8caa", "traditional Chinese"},
        {L"\u0414\u043d\u044f", "Cyrillic"},
    };
    for (int weight : {FW_NORMAL, FW_BOLD}) {
        const char* style = weight == FW_BOLD ? " bold" : "";
        const std::vector<uint32_t> box = Drawn(L"Tahoma", weight, missing);
        for (const auto& s : samples) {
            const std::vector<uint32_t> drawn = Drawn(L"Tahoma", weight, s.text);
            const auto inked =
                std::count_if(drawn.begin(), drawn.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; });
            EXPECT_GT(inked, 40) << s.name << style << ": nothing drawn";
            EXPECT_NE(drawn, box) << s.name << style << ": drawn as missing glyphs";
        }
    }
}

TEST_F(LanguageScreens, TheMainWindowDrawsItsTextsInGermanRussianJapaneseAndTraditionalChinese) {
    const struct Case {
        const wchar_t* code;
        DWORD langId;
        std::vector<std::wstring> labels;
    } cases[] = {
        {L"de", 0x07, {L"Tee", L"Spaziergang", L"Geburtstag", L"Aufstehen", L"Laufen"}},
        {L"ru",
         0x19,
         {L"\u0427\u0430\u0439", L"\u041f\u0440\u043e\u0433\u0443\u043b\u043a\u0430",
          L"\u0414\u0435\u043d\u044c \u0440\u043e\u0436\u0434\u0435\u043d\u0438\u044f",
          L"\u041f\u043e\u0434\u044a\u0451\u043c", L"\u0411\u0435\u0433"}},
        {L"jp",
         0x11,
         {L"\u304a\u8336", L"\u6563\u6b69", L"\u8a95\u751f\u65e5", L"\u8d77\u5e8a", L"\u30e9\u30f3\u30cb\u30f3\u30b0"}},
        {L"tw", 0x404, {L"\u559d\u8336", L"\u6563\u6b65", L"\u751f\u65e5", L"\u8d77\u5e8a", L"\u8dd1\u6b65"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + wcslen(c.code)));
        e2e::ResetProfile();
        Seed(c.langId, c.labels);
        HWND main = e2e::StartAndWaitForWindow(process, L"");
        ASSERT_NE(main, nullptr);
        Save(main, std::wstring(L"main-") + c.code);

        // The tool bar's text buttons: each caption is inked with more than one glyph shape.
        HWND bar = FindWindowExW(main, nullptr, TOOLBARCLASSNAMEW, nullptr);
        ASSERT_NE(bar, nullptr);
        fwtest::ScreenPixels barShot = fwtest::CaptureClient(bar);
        for (int i = 0; i < 4; ++i) {
            RECT b = ButtonRect(bar, i);
            // The caption stands right of the 24-pixel picture.
            RECT caption{b.left + 30, b.top + 2, b.right - 2, b.bottom - 2};
            Ink ink = InkOf(barShot, caption);
            EXPECT_GT(ink.pixels, 20) << "button " << i;
            EXPECT_GE(ink.distinctGroups, 2) << "button " << i << ": " << ink.groups << " glyph groups";
        }
        // The first item's label (top row of the text column) and its time column.
        HWND list = FindWindowExW(main, nullptr, L"ListBox", nullptr);
        ASSERT_NE(list, nullptr);
        fwtest::ScreenPixels listShot = fwtest::CaptureClient(list);
        const int itemHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        ASSERT_GT(itemHeight, 30);
        for (int item = 0; item < 5; ++item) {
            RECT row{listShot.Width() / 4, item * itemHeight + 3, listShot.Width() - 8,
                     item * itemHeight + itemHeight / 3 + 2};
            Ink ink = InkOf(listShot, LastInkStretch(listShot, row));
            EXPECT_GT(ink.pixels, 20) << "label of item " << item;
            EXPECT_GE(ink.distinctGroups, 2) << "label of item " << item;
        }
        ASSERT_TRUE(e2e::CloseProgram(process));
    }
}

// German writes every noun with a capital, including the unit words the program composes, and
// its captions are among the longest: the edit dialog, the notification window and a floating
// window as German users see them.
TEST_F(LanguageScreens, GermanWindowsShowTheirComposedTexts) {
    TTimerRecord alarm = e2e::Countdown(L"Eier", 6, true, 6);
    alarm.ShowMessage = true;
    alarm.Snooze = true;
    TTimerRecord floating = e2e::Countdown(L"Brot", 26 * 3600, true, 26 * 3600 + 30);
    floating.Window = L"CCCCCCCC1000      0        180      70       1";
    Seed(0x07, {L"Tee", L"Spaziergang", L"Geburtstag", L"Aufstehen", L"Laufen"}, {alarm, floating});
    HWND main = e2e::StartAndWaitForWindow(process, L"");
    ASSERT_NE(main, nullptr);

    ASSERT_TRUE(e2e::WaitUntil([&] { return !Windows(L"TFloatingForm").empty(); }, 10s));
    HWND window = Windows(L"TFloatingForm").front();
    Save(window, L"floating-de");
    std::vector<std::wstring> texts;
    for (HWND h = FindWindowExW(window, nullptr, nullptr, nullptr); h; h = FindWindowExW(window, h, nullptr, nullptr))
        texts.push_back(e2e::WindowText(h));
    for (const wchar_t* head : {L"TAG", L"STD", L"MIN", L"SEK"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), head), texts.end()) << "head " << std::string(head, head + 3);

    ASSERT_TRUE(e2e::WaitUntil([&] { return !Windows(L"TWakeupForm").empty(); }, 15s));
    HWND wakeup = Windows(L"TWakeupForm").front();
    Save(wakeup, L"notification-de");
    HWND snooze = FindWindowExW(wakeup, nullptr, L"Button", L"Schlummern (9 Min.)");
    EXPECT_NE(snooze, nullptr) << "the snooze button reads \"Schlummern (9 Min.)\"";
    HWND ok = FindWindowExW(wakeup, nullptr, L"Button", L"OK");
    ASSERT_NE(ok, nullptr);
    PostMessageW(ok, BM_CLICK, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return Windows(L"TWakeupForm").empty(); }, 5s));

    e2e::Process add = e2e::Start(L"-addtimer");
    ASSERT_TRUE(e2e::WaitUntil([&] { return !Windows(L"TAlarmForm").empty(); }, 10s));
    HWND dialog = Windows(L"TAlarmForm").front();
    Save(dialog, L"edit-de");
    std::vector<std::wstring> captions;
    for (HWND h = FindWindowExW(dialog, nullptr, nullptr, nullptr); h; h = FindWindowExW(dialog, h, nullptr, nullptr)) {
        captions.push_back(e2e::WindowText(h));
        for (HWND g = FindWindowExW(h, nullptr, nullptr, nullptr); g; g = FindWindowExW(h, g, nullptr, nullptr))
            captions.push_back(e2e::WindowText(g));
    }
    for (const wchar_t* text : {L"Ton (Datei, Ordner, URL):", L"Stunden:", L"Minuten:", L"Sekunden:"})
        EXPECT_NE(std::find(captions.begin(), captions.end(), text), captions.end())
            << "caption " << std::string(text, text + wcslen(text));
    HWND cancel = FindWindowExW(dialog, nullptr, L"Button", L"Abbrechen");
    ASSERT_NE(cancel, nullptr);
    PostMessageW(cancel, BM_CLICK, 0, 0);
    add.Wait(10s);
    EXPECT_TRUE(e2e::WaitUntil([&] { return Windows(L"TAlarmForm").empty(); }, 5s));
    Save(main, L"main-de-with-floating");
}

// The edit dialog's Label and Sound boxes draw what the user typed and picked: edit and combo boxes
// find a CJK font as static texts do (they reach it another way, tools/rig/fontlinks.sh).
TEST_F(LanguageScreens, TheEditDialogsBoxesDrawJapaneseAndChineseTexts) {
    const struct Case {
        const wchar_t* code;
        DWORD langId;
        std::wstring label;
    } cases[] = {
        {L"jp", 0x11, L"\u304a\u8336\u306e\u6642\u9593"}, // お茶の時間
        {L"cn", 0x804, L"\u559d\u8336\u65f6\u95f4"},      // 喝茶时间
        {L"tw", 0x404, L"\u559d\u8336\u6642\u9593"},      // 喝茶時間
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + wcslen(c.code)));
        e2e::ResetProfile();
        Seed(c.langId, {L"a", L"b", L"c", L"d", L"e"});
        ASSERT_NE(e2e::StartAndWaitForWindow(process, L""), nullptr);
        e2e::Process add = e2e::Start(L"-addtimer");
        ASSERT_TRUE(e2e::WaitUntil([&] { return !Windows(L"TAlarmForm").empty(); }, 10s));
        EXPECT_EQ(add.Wait(10s), 0u);
        HWND dialog = Windows(L"TAlarmForm").front();

        // The label typed over the default one, key by key.
        HWND memo = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
        ASSERT_NE(memo, nullptr);
        PostMessageW(memo, EM_SETSEL, 0, -1);
        for (wchar_t ch : c.label) PostMessageW(memo, WM_CHAR, ch, 1);
        ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::WindowText(memo) == c.label; }, 5s));
        // A built-in sound by its translated name. The Sound box is the combo box with an edit box of
        // its own (the others are drop-down lists).
        HWND sound = nullptr, soundEdit = nullptr;
        for (HWND box = FindWindowExW(dialog, nullptr, L"Button", nullptr); box && !soundEdit;
             box = FindWindowExW(dialog, box, L"Button", nullptr))
            for (HWND combo = FindWindowExW(box, nullptr, L"ComboBox", nullptr); combo && !soundEdit;
                 combo = FindWindowExW(box, combo, L"ComboBox", nullptr))
                if ((soundEdit = FindWindowExW(combo, nullptr, L"Edit", nullptr))) sound = combo;
        ASSERT_NE(soundEdit, nullptr);
        std::wstring soundName;
        const int items = static_cast<int>(SendMessageW(sound, CB_GETCOUNT, 0, 0));
        for (int i = 1; i < items && (soundName.size() < 2 || soundName[0] < 0x3000); ++i) {
            SendMessageW(sound, CB_SETCURSEL, i, 0);
            soundName = e2e::WindowText(sound);
        }
        ASSERT_TRUE(soundName.size() >= 2 && soundName[0] >= 0x3000) << "no translated sound name";

        Save(dialog, std::wstring(L"edit-") + c.code);
        const struct {
            HWND box;
            size_t characters;
            const char* name;
        } boxes[] = {{memo, c.label.size(), "Label"}, {soundEdit, soundName.size(), "Sound"}};
        for (const auto& b : boxes) {
            fwtest::ScreenPixels shot = fwtest::CaptureClient(b.box);
            Ink ink = InkOf(shot, RECT{0, 0, shot.Width(), shot.Height()});
            EXPECT_GT(ink.pixels, 20 * static_cast<int>(b.characters)) << b.name << " box: nothing drawn";
            EXPECT_GE(ink.distinctGroups, 2)
                << b.name << " box: " << ink.groups << " glyph groups, " << ink.distinctGroups << " shapes";
        }
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(e2e::WaitUntil([&] { return Windows(L"TAlarmForm").empty(); }, 5s));
        ASSERT_TRUE(e2e::CloseProgram(process));
    }
}

TEST_F(LanguageScreens, TheChineseSnoozeButtonReadsLikeTheSnoozeMenu) {
    TTimerRecord alarm = e2e::Countdown(L"\u559d\u8336", 4, true, 4);
    alarm.ShowMessage = true;
    alarm.Snooze = true;
    Seed(0x404, {L"\u6563\u6b65", L"\u751f\u65e5", L"\u8d77\u5e8a", L"\u8dd1\u6b65", L"\u5348\u9910"}, {alarm});
    ASSERT_NE(e2e::StartAndWaitForWindow(process, L""), nullptr);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !Windows(L"TWakeupForm").empty(); }, 15s));
    HWND wakeup = Windows(L"TWakeupForm").front();
    Save(wakeup, L"notification-tw");
    // "9分鐘" as in the Snooze menu, in full-width parentheses with no blank before them.
    EXPECT_NE(FindWindowExW(wakeup, nullptr, L"Button", L"\u8caa\u7761\uff089\u5206\u9418\uff09"), nullptr);
    fwtest::ScreenPixels shot = fwtest::CaptureClient(wakeup);
    HWND snooze = FindWindowExW(wakeup, nullptr, L"Button", nullptr);
    ASSERT_NE(snooze, nullptr);
    RECT r = fwtest::ChildRect(snooze, wakeup);
    Ink ink = InkOf(shot, RECT{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4});
    EXPECT_GE(ink.distinctGroups, 4) << "the snooze caption is not drawn";
}

} // namespace
