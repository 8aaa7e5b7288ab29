/*
 * Checks how a window's position, size and state are saved and restored through TAppIni.
 * SaveFormPlacement asks the form for its rectangle and state and stores them as integers in a
 * memory back end. RestoreFormPlacement reads them and acts on the form, and FakeForm logs those
 * actions so that their order can be compared too. KeepOnWorkArea, which fits a rectangle to the
 * monitors, is also tested directly.
 */
#include "settings/AppIni.h"
#include "settings/MemorySettings.h"
#include "settings/Placement.h"
#include "support/AppError.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace {

// Gives for example "100,50 800x600", the form used in the log and in failure messages.
std::wstring Text(const PlacementRect& r) {
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L" " + std::to_wstring(r.width) + L"x" +
           std::to_wstring(r.height);
}

// A window that logs what is done to it.
class FakeForm : public FormPlacement {
public:
    bool maximized = false, centred = false, maximizeButton = true;
    // The two rectangles differ in every field, so a saved number tells which of them it came
    // from.
    PlacementRect current{100, 50, 800, 600}, normal{10, 20, 640, 480};
    std::vector<std::wstring> log;

    std::wstring PlacementClassName() const override { return L"TMainForm"; }
    bool IsMaximized() const override { return maximized; }
    PlacementRect CurrentBounds() const override { return current; }
    PlacementRect NormalBounds() const override { return normal; }
    void SetBounds(const PlacementRect& r) override {
        current = r;
        log.push_back(L"bounds " + Text(r));
    }
    bool IsScreenCentred() const override { return centred; }
    // The fixed 112,84 differs from the starting 100,50. A later bounds entry with it proves that
    // the position was read after centring. Clearing the flag mirrors a window that now has a
    // position of its own.
    void UseDesignedPositionCentredInWorkArea() override {
        centred = false;
        current.left = 112;
        current.top = 84;
        log.push_back(L"centre");
    }
    bool HasMaximizeButton() const override { return maximizeButton; }
    std::vector<PlacementRect> WorkAreas() const override { return workAreas; }
    // Empty unless a test fills it; with no work area known, rectangles are restored unchanged.
    std::vector<PlacementRect> workAreas;
    void SetMaximized(bool on) override {
        maximized = on;
        log.push_back(on ? L"maximize" : L"normal");
    }
};

using Stored = std::map<std::wstring, int>;

// std::get throws when a value is not an integer, so a value stored as text would fail the test.
Stored Integers(const MemorySettingsBackend& backend) {
    Stored out;
    for (const auto& [name, value] : backend.Values()) out[name] = std::get<int32_t>(value);
    return out;
}

TEST(FormPlacement, SaveWritesTheNormalRectangleOfAMaximizedWindow) {
    // An empty prefix stands for the class name, while another prefix replaces it. Position only
    // leaves out height, width and state, and a maximized window still stores its normal top and
    // left, 20 and 10.
    struct Case {
        bool maximized, positionOnly;
        std::wstring prefix;
        Stored expected;
    };
    const Case cases[] = {
        {false,
         false,
         L"",
         {{L"TMainFormTop", 50},
          {L"TMainFormLeft", 100},
          {L"TMainFormHeight", 600},
          {L"TMainFormWidth", 800},
          {L"TMainFormState", 0}}},
        {true,
         false,
         L"",
         {{L"TMainFormTop", 20},
          {L"TMainFormLeft", 10},
          {L"TMainFormHeight", 480},
          {L"TMainFormWidth", 640},
          {L"TMainFormState", 1}}},
        {true, true, L"TFloating1", {{L"TFloating1Top", 20}, {L"TFloating1Left", 10}}},
        {false, true, L"", {{L"TMainFormTop", 50}, {L"TMainFormLeft", 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "maximized " << c.maximized << ", position only " << c.positionOnly);
        auto backend = std::make_unique<MemorySettingsBackend>();
        // Taken before the move, because the back end then belongs to ini; the pointer is valid
        // only while ini lives.
        auto* stored = backend.get();
        TAppIni ini(std::move(backend));
        FakeForm form;
        form.maximized = c.maximized;
        ini.SaveFormPlacement(form, c.positionOnly, c.prefix);
        EXPECT_EQ(Integers(*stored), c.expected);
    }
}

TEST(FormPlacement, SaveHandsErrorsToTheApplicationHandler) {
    // Fails on the first integer written, which is enough to break off a save.
    class Refusing : public MemorySettingsBackend {
        void WriteInteger(const std::wstring&, int32_t) override { throw AppError(L" refused"); }
    };
    std::vector<std::wstring> handled;
    SetApplicationExceptionHandler([&](const std::exception& e) { handled.push_back(ExceptionText(e)); });
    TAppIni ini(std::make_unique<Refusing>());
    FakeForm form;
    EXPECT_NO_THROW(ini.SaveFormPlacement(form, false));
    // The handler refers to the local list above, so it must be removed before the test ends.
    SetApplicationExceptionHandler(nullptr);
    EXPECT_EQ(handled, std::vector<std::wstring>{L" refused"});
}

// Bounds must come before maximizing, so that the window later returns to the stored rectangle.
TEST(FormPlacement, RestoreSetsTheNormalRectangleBeforeMaximizing) {
    const Stored full = {{L"TMainFormTop", 30},
                         {L"TMainFormLeft", 40},
                         {L"TMainFormHeight", 500},
                         {L"TMainFormWidth", 700},
                         {L"TMainFormState", 1}};
    struct Case {
        const char* what;
        Stored stored;
        bool maximized, centred, maximizeButton, positionOnly;
        std::vector<std::wstring> log;
    };
    // Position only takes 40,30 from the store but keeps the current 800x600 and the state.
    // Without a maximize button a stored state of 1 still ends as normal. A centred window with
    // nothing stored is centred first, and the resulting 112,84 is then set as its bounds. A
    // window that is already maximized gets no bounds at all, even when a top is stored.
    const Case cases[] = {
        {"stored maximized", full, false, false, true, false, {L"bounds 40,30 700x500", L"maximize"}},
        {"no maximize button", full, false, false, false, false, {L"bounds 40,30 700x500", L"normal"}},
        {"position only", full, false, false, true, true, {L"bounds 40,30 800x600"}},
        {"nothing stored", {}, false, false, true, false, {L"bounds 100,50 800x600", L"normal"}},
        {"nothing stored, centred", {}, false, true, true, false, {L"centre", L"bounds 112,84 800x600", L"normal"}},
        {"maximized now, nothing stored", {}, true, false, true, false, {L"maximize"}},
        {"maximized now, stored normal",
         {{L"TMainFormState", 0}, {L"TMainFormTop", 1}},
         true,
         false,
         true,
         false,
         {L"normal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto backend = std::make_unique<MemorySettingsBackend>();
        for (const auto& [name, value] : c.stored) backend->WriteInteger(name, value);
        TAppIni ini(std::move(backend));
        FakeForm form;
        form.maximized = c.maximized;
        form.centred = c.centred;
        form.maximizeButton = c.maximizeButton;
        ini.RestoreFormPlacement(form, c.positionOnly);
        EXPECT_EQ(form.log, c.log);
    }
}

TEST(FormPlacement, SaveThenRestoreReturnsAMaximizedWindowToItsNormalRectangle) {
    TAppIni ini(std::make_unique<MemorySettingsBackend>());
    FakeForm before;
    before.maximized = true;
    ini.SaveFormPlacement(before, false);
    FakeForm after;
    ini.RestoreFormPlacement(after, false);
    // The stored rectangle is the normal 10,20 640x480 of the first window, not its current 100,50
    // 800x600.
    EXPECT_EQ(after.log, (std::vector<std::wstring>{L"bounds 10,20 640x480", L"maximize"}));
}

TEST(FormPlacement, ADamagedValueReadsAsNoPlacement) {
    // Any one value of another type (text or binary data in the registry) spoils the whole placement:
    // the window keeps its designed, centred bounds and its state, and nothing is raised.
    for (const wchar_t* damaged : {L"TMainFormState", L"TMainFormTop", L"TMainFormLeft", L"TMainFormHeight",
                                   L"TMainFormWidth"}) {
        SCOPED_TRACE(testing::Message() << std::string(damaged, damaged + wcslen(damaged)));
        auto backend = std::make_unique<MemorySettingsBackend>();
        // The other values stay valid, so a 300 in the log would reveal a partly used placement.
        for (const wchar_t* name : {L"TMainFormTop", L"TMainFormLeft", L"TMainFormHeight", L"TMainFormWidth"})
            backend->WriteInteger(name, 300);
        backend->WriteInteger(L"TMainFormState", 1);
        // Replaces the integer of the same name, so exactly one value is damaged in each round.
        backend->WriteString(damaged, L"x");
        TAppIni ini(std::move(backend));
        FakeForm form;
        form.centred = true;
        EXPECT_NO_THROW(ini.RestoreFormPlacement(form, false));
        EXPECT_EQ(form.log, (std::vector<std::wstring>{L"centre", L"bounds 112,84 800x600", L"normal"}));
    }
}

TEST(FormPlacement, KeepOnWorkAreaBringsBackWhatNoScreenShows) {
    // The right monitor spans 1920 to 3200 across and is shorter, 984 against 1040.
    const PlacementRect primary{0, 0, 1920, 1040}, right{1920, 0, 1280, 984};
    const std::vector<PlacementRect> two{primary, right};
    const PlacementRect designed{0, 0, 650, 580};
    struct Case {
        const char* what;
        PlacementRect wanted;
        std::vector<PlacementRect> areas;
        PlacementRect expected;
    };
    // A window that leaves the screens is moved just far enough. Far off to the right, the left
    // edge becomes 3200 - 800 = 2400 and the top 0. Half below the primary, the top becomes 1040 -
    // 600 = 440, and on the smaller monitor 984 - 600 = 384. A window across both monitors stays
    // put. Sizes are cut to the monitor, and zero or negative ones give way to the designed
    // 650x580. With the extreme values, adding position and size would overflow a 32-bit int.
    const Case cases[] = {
        {"on the primary", {100, 50, 800, 600}, two, {100, 50, 800, 600}},
        {"across both monitors", {1500, 100, 800, 600}, two, {1500, 100, 800, 600}},
        {"no monitor known", {32767, -32768, 800, 600}, {}, {32767, -32768, 800, 600}},
        {"far off every screen", {32767, -32768, 800, 600}, two, {2400, 0, 800, 600}},
        {"on a monitor unplugged on the left", {-1500, 200, 800, 600}, two, {0, 200, 800, 600}},
        {"half below the primary", {100, 800, 800, 600}, two, {100, 440, 800, 600}},
        {"partly below the smaller monitor", {2000, 500, 800, 600}, two, {2000, 384, 800, 600}},
        {"larger than the monitor", {-10, -10, 5000, 3000}, two, {0, 0, 1920, 1040}},
        {"no size", {100, 50, 0, -5}, two, {100, 50, 650, 580}},
        {"the extremes of the stored values", {INT_MAX, INT_MIN, INT_MAX, INT_MAX}, two, {1920, 0, 1280, 984}},
        {"the lowest values", {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, two, {0, 0, 650, 580}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text(KeepOnWorkArea(c.wanted, c.areas, designed)), Text(c.expected));
    }
}

TEST(FormPlacement, RestoreKeepsTheWindowOnAWorkArea) {
    auto backend = std::make_unique<MemorySettingsBackend>();
    backend->WriteInteger(L"TMainFormLeft", 32767);
    backend->WriteInteger(L"TMainFormTop", -32768);
    backend->WriteInteger(L"TMainFormWidth", 700);
    backend->WriteInteger(L"TMainFormHeight", 500);
    TAppIni ini(std::move(backend));
    FakeForm form;
    // The stored left lies far to the right, so it becomes 1024 - 700 = 324, and the top rises
    // from -32768 to 0. No state is stored, which restores as normal.
    form.workAreas = {{0, 0, 1024, 738}};
    ini.RestoreFormPlacement(form, false);
    EXPECT_EQ(form.log, (std::vector<std::wstring>{L"bounds 324,0 700x500", L"normal"}));
}

} // namespace
