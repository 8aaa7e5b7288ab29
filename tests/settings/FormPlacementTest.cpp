#include "settings/AppIni.h"
#include "settings/MemorySettings.h"
#include "support/AppError.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::wstring Text(const PlacementRect& r) {
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L" " + std::to_wstring(r.width) + L"x" +
           std::to_wstring(r.height);
}

// A window that logs what is done to it.
class FakeForm : public FormPlacement {
public:
    bool maximized = false, centred = false, maximizeButton = true;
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
    void UseDesignedPositionCentredInWorkArea() override {
        centred = false;
        current.left = 112;
        current.top = 84;
        log.push_back(L"centre");
    }
    bool HasMaximizeButton() const override { return maximizeButton; }
    void SetMaximized(bool on) override {
        maximized = on;
        log.push_back(on ? L"maximize" : L"normal");
    }
};

using Stored = std::map<std::wstring, int>;

Stored Integers(const MemorySettingsBackend& backend) {
    Stored out;
    for (const auto& [name, value] : backend.Values()) out[name] = std::get<int32_t>(value);
    return out;
}

TEST(FormPlacement, SaveWritesTheNormalRectangleOfAMaximizedWindow) {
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
        auto* stored = backend.get();
        TAppIni ini(std::move(backend));
        FakeForm form;
        form.maximized = c.maximized;
        ini.SaveFormPlacement(form, c.positionOnly, c.prefix);
        EXPECT_EQ(Integers(*stored), c.expected);
    }
}

TEST(FormPlacement, SaveHandsErrorsToTheApplicationHandler) {
    class Refusing : public MemorySettingsBackend {
        void WriteInteger(const std::wstring&, int32_t) override { throw AppError(L" refused"); }
    };
    std::vector<std::wstring> handled;
    SetApplicationExceptionHandler([&](const std::exception& e) { handled.push_back(ExceptionText(e)); });
    TAppIni ini(std::make_unique<Refusing>());
    FakeForm form;
    EXPECT_NO_THROW(ini.SaveFormPlacement(form, false));
    SetApplicationExceptionHandler(nullptr);
    EXPECT_EQ(handled, std::vector<std::wstring>{L" refused"});
}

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
    EXPECT_EQ(after.log, (std::vector<std::wstring>{L"bounds 10,20 640x480", L"maximize"}));
}

} // namespace
