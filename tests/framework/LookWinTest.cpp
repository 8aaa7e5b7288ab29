// The looks on screen: the demo form with every control kind, captured in the light style, the
// dark style and the plain system look under a high-contrast colour scheme. Sampled colours are
// the look's, and every text stands out from its ground.
#include "tests/framework/DemoForm_win.h"
#include "tests/TestUtil.h"
#include "tests/framework/WinTestUtil.h"

#include "framework/Look_win.h"
#include "framework/Tooltip_win.h"

#include <gtest/gtest.h>


using namespace fw;
using namespace fwtest;

namespace {

class Looks : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        form = CreateForm<DemoForm>();
        form->Show();
        TakeLook(*form, LookScope::Full);
        PumpPosted();
    }
    void TearDown() override {
        SelectVisualStyle(looks::Windows);
        form.reset();
        PumpPosted();
    }
    void Settle() {
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        EXPECT_TRUE(PumpUntilSteady(form->Handle()));
        shot = CaptureClient(form->Handle());
        shot.SaveBmp(BuildFolder() + L"\\look-" + std::wstring(look.begin(), look.end()) + L".bmp"); // for a look
    }
    RECT Of(const Window& w) const { return ChildRect(w.Handle(), form->Handle()); }
    static RECT Inset(RECT r, int dx, int dy) {
        InflateRect(&r, -dx, -dy);
        return r;
    }
    // The control's ground is that colour and its text stands out from it.
    void ExpectReadable(const char* what, const RECT& area, COLORREF ground) {
        COLORREF dominant = shot.Dominant(area);
        EXPECT_EQ(dominant, ground) << what << std::hex << " dominant " << dominant;
        COLORREF ink = shot.Ink(area, dominant);
        EXPECT_GE(Contrast(ink, dominant), 3.0) << what << std::hex << " ink " << ink << " on " << dominant;
    }

    std::unique_ptr<DemoForm> form;
    ScreenPixels shot;
    // Becomes part of the bitmap's file name, so a test sets it before calling Settle.
    std::string look;
};

TEST_F(Looks, DarkStylePaintsEveryControlDarkWithReadableText) {
    look = "dark";
    SelectVisualStyle(looks::Windows10Dark);
    const LookColors& c = LookByName(looks::Windows10Dark).colors;
    Settle();
    COLORREF face = ToColorRef(c.face), content = ToColorRef(c.content), button = ToColorRef(c.buttonFace);
    ExpectReadable("form and label", Of(form->lblTitle), face);
    ExpectReadable("check box", Of(form->chkOption), face);
    ExpectReadable("radio button", Of(form->rbSecond), face);
    ExpectReadable("edit", Inset(Of(form->edtName), 3, 3), content);
    ExpectReadable("memo", Inset(Of(form->memoNotes), 3, 3), content);
    ExpectReadable("push button", Inset(Of(form->btnCancel), 2, 2), button);
    ExpectReadable("drop-down list", Inset(Of(form->cbOccurs), 2, 2), content);
    ExpectReadable("drop-down", Inset(Of(form->cbSound), 2, 2), content);
    ExpectReadable("date edit", Inset(Of(form->edtWhen), 3, 3), content);
    ExpectReadable("spin edit", Inset(Of(form->edtSeconds), 3, 3), content);
    ExpectReadable("tool bar", Inset(Of(form->tbrMain), 0, 2), ToColorRef(c.toolBar));
    // The button is a window of its own beside the edit's text, so it is located through its own
    // handle.
    RECT dateButton = ChildRect(form->edtWhen.ButtonHandle(), form->Handle());
    ExpectReadable("date edit's button", Inset(dateButton, 1, 1), button);
    RECT box = Of(form->gbValues);
    // Only a strip 56 pixels wide and 12 high at the top left, where the caption is. The whole box
    // would mix in the controls that lie inside it.
    RECT caption{box.left + 4, box.top, box.left + 60, box.top + 12};
    ExpectReadable("group box caption", caption, face);
    // RECT's bottom is exclusive, so bottom - 1 is the last row of the box: a point on its lower
    // line, away from the caption.
    EXPECT_EQ(shot.At(box.left + 1, box.bottom - 1), ToColorRef(c.groupLine));
    RECT arrows = ChildRect(form->edtSeconds.UpDownHandle(), form->Handle());
    // Only the ground is compared here; the contrast of the arrows is not measured.
    EXPECT_EQ(shot.Dominant(Inset(arrows, 1, 1)), button);
    EXPECT_GT(shot.Count(Of(form->trbVolume), ToColorRef(c.accent)), 10); // the thumb
    // The edit's frame is the look's, not the system's light edge.
    RECT edit = Of(form->edtName);
    // The outermost left column at half height, which the inset of 3 kept out of the edit's check
    // above.
    EXPECT_EQ(shot.At(edit.left, (edit.top + edit.bottom) / 2), ToColorRef(c.border));
}

TEST_F(Looks, LightStyleKeepsTheSystemPaintingInItsColours) {
    look = "light";
    SelectVisualStyle(looks::Windows10);
    const LookColors& c = LookByName(looks::Windows10).colors;
    Settle();
    COLORREF face = ToColorRef(c.face), content = ToColorRef(c.content);
    ExpectReadable("form and label", Of(form->lblTitle), face);
    ExpectReadable("check box", Of(form->chkOption), face);
    ExpectReadable("edit", Inset(Of(form->edtName), 3, 3), content);
    ExpectReadable("drop-down", Inset(Of(form->cbSound), 3, 3), content);
    // The system paints the button in this style, so its ground is not compared with a look
    // colour. Whatever ground is found, the text must reach a ratio of 3 on it.
    COLORREF ink = shot.Ink(Inset(Of(form->btnCancel), 3, 3), shot.Dominant(Inset(Of(form->btnCancel), 3, 3)));
    EXPECT_GE(Contrast(ink, shot.Dominant(Inset(Of(form->btnCancel), 3, 3))), 3.0);
}

TEST_F(Looks, HighContrastIsThePlainLookInTheSystemColours) {
    look = "contrast";
    // Created before the style is selected and alive to the end of the test body, so that the
    // switch, the repainting and the capture all happen under the scheme.
    HighContrastScheme scheme;
    SelectVisualStyle(looks::Windows);
    Settle();
    COLORREF black = RGB(0, 0, 0);
    ExpectReadable("form and label", Of(form->lblTitle), black);
    ExpectReadable("check box", Of(form->chkOption), black);
    ExpectReadable("edit", Inset(Of(form->edtName), 3, 3), black);
    RECT box = Of(form->gbValues);
    ExpectReadable("group box caption", RECT{box.left + 4, box.top, box.left + 60, box.top + 12}, black);
    ExpectReadable("tool bar", Inset(Of(form->tbrMain), 0, 2), black);
    // Stricter than the ratio of 3 above: the label's text must be exactly the scheme's white.
    EXPECT_EQ(shot.Ink(Of(form->lblTitle), black), RGB(255, 255, 255));
}

TEST_F(Looks, TooltipsTakeTheLookOfTheirForm) {
    for (const auto& name : {looks::Windows10Dark, looks::Windows10}) {
        SelectVisualStyle(name);
        const LookColors& c = LookByName(name).colors;
        TrackingTooltip tip;
        Point at = form->ClientToScreen(Point{40, 40});
        tip.Show(L"Add a timer", at, form->Handle());
        EXPECT_TRUE(PumpUntil([&] { return tip.Handle() && IsWindowVisible(tip.Handle()); }));
        EXPECT_TRUE(tip.Handle() && PumpUntilSteady(tip.Handle()));
        ASSERT_TRUE(tip.Handle());
        ScreenPixels shot = CaptureClient(tip.Handle());
        RECT all{0, 0, shot.Width(), shot.Height()};
        COLORREF ground = shot.Dominant(all);
        EXPECT_EQ(ground, ToColorRef(c.tooltip));
        EXPECT_GE(Contrast(shot.Ink(all, ground), ground), 4.5);
    }
}

// What the framework paints itself without the program's painter: a plain list, a disabled label.
TEST_F(Looks, PlainListItemsAndDisabledLabelsReadInTheDarkStyle) {
    FormOptions o;
    o.caption = L"Plain";
    o.clientWidth = 200;
    o.clientHeight = 120;
    auto plain = CreateForm<Form>(o);
    ListBox list(*plain, {.bounds = {0, 0, 200, 80}, .itemHeight = 20, .border = false});
    list.SetItems({L"Guitar", L"Christmas"});
    list.SetItemIndex(1);
    Label label(*plain, {.bounds = {4, 90, 150, 18}, .caption = L"Volume"});
    label.SetEnabled(false);
    plain->Show();
    TakeLook(*plain, LookScope::Full);
    SelectVisualStyle(looks::Windows10Dark);
    EXPECT_TRUE(PumpUntilSteady(plain->Handle()));
    ScreenPixels shot = CaptureClient(plain->Handle());
    for (RECT r : {RECT{0, 0, 200, 20}, RECT{0, 20, 200, 40}, ChildRect(label.Handle(), plain->Handle())}) {
        COLORREF ground = shot.Dominant(r);
        EXPECT_FALSE(IsLightColor(ground)) << std::hex << ground;
        EXPECT_GE(Contrast(shot.Ink(r, ground), ground), 3.0) << std::hex << ground;
    }
}

TEST_F(Looks, SwitchingBackRestoresTheDesignedColours) {
    Color designedForm = form->GetColor(), designedLabel = form->lblTitle.FontColor();
    for (const auto& name : {looks::Windows10Dark, looks::Windows10, looks::Windows10Dark, looks::Windows}) {
        SelectVisualStyle(name);
        PumpPosted();
    }
    EXPECT_EQ(form->GetColor(), designedForm);
    EXPECT_EQ(form->lblTitle.FontColor(), designedLabel);
    // A colour the program sets itself survives a switch.
    form->lblLink.SetFontColor(RgbHex(0x2060C0));
    SelectVisualStyle(looks::Windows10Dark);
    EXPECT_EQ(form->lblLink.FontColor(), RgbHex(0x2060C0));
    SelectVisualStyle(looks::Windows);
    EXPECT_EQ(form->lblLink.FontColor(), RgbHex(0x2060C0));
    EXPECT_EQ(LookScopeOf(form->edtName.Handle()), LookScope::Full);
}

} // namespace
