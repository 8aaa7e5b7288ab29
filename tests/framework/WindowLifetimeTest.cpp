// Lifetimes of framework windows: objects created and destroyed while messages for them are still in
// flight (posted, sent, timers, notifications reflected by handle), destroyed from inside their own
// handlers, composite controls whose parts outlive them, and forms deleted inside their modal loop.
// A probe records every message that reaches an object after it died, so a fault shows as a count
// instead of a random crash; the test runs with Wine's heap checks, which overwrite freed memory, so
// reading an object after its deletion fails at once.
#include "tests/framework/TestForms_win.h"
#include "tests/framework/WinTestUtil.h"

#include "framework/Application_win.h"
#include "framework/Controls_win.h"
#include "framework/DateTimeEdit_win.h"
#include "framework/Form_win.h"
#include "framework/Timer_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

using namespace fw;
using namespace fwtest;

namespace {

std::set<const void*>& LiveProbes() {
    static std::set<const void*> live;
    return live;
}
int deadCalls = 0;
bool lastMemberMade = false; // of the MemberForm being made

// A control or form that counts the messages reaching it once it is gone.
template <class Base> class Probe : public Base {
public:
    template <class... Args> explicit Probe(Args&&... args) : Base(std::forward<Args>(args)...) {
        LiveProbes().insert(this);
    }
    ~Probe() override { LiveProbes().erase(this); }

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (!LiveProbes().count(this)) {
            ++deadCalls;
            return true;
        }
        return Base::HandleMessage(msg, wp, lp, result);
    }
};

// A form whose handlers reach members: a message arriving while they are destroyed is a fault.
class MemberForm : public Form {
public:
    MemberForm() : Form(Options()) {
        edit.OnChange = [this] { ++changes; };
    }
    ~MemberForm() override {
        LiveProbes().erase(this);
        DestroyHandle();
    }
    static FormOptions Options() {
        FormOptions o;
        o.caption = L"Lifetime";
        o.clientWidth = 300;
        o.clientHeight = 200;
        return o;
    }
    bool HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) override {
        // Gone, or not yet whole (making the list box asks the form to measure its items).
        if (!LiveProbes().count(this) || !lastMemberMade) ++deadCalls;
        return false;
    }

    // Alive from before the first control exists (creating them sends the form messages).
    struct Registration {
        explicit Registration(const void* form) { LiveProbes().insert(form); }
    } registration{this};
    Probe<Edit> edit{*this, EditParams{.bounds = {8, 8, 120, 21}}};
    Probe<SpinEdit> spin{*this, SpinEditParams{.bounds = {8, 40, 80, 21}, .maximum = 1000}};
    Probe<DateTimeEdit> date{*this, DateTimeEditParams{.bounds = {8, 70, 160, 21}}};
    Probe<ListBox> list{*this, ListBoxParams{.bounds = {8, 100, 120, 60}}};
    Probe<Button> button{*this, ButtonParams{.bounds = {180, 8, 75, 25}, .caption = L"Go"}};
    Probe<Label> label{*this, LabelParams{.bounds = {180, 40, 75, 17}, .caption = L"Label"}};
    int changes = 0;
    struct LastMember {
        LastMember() { lastMemberMade = true; }
    } last;
};

// Posts what a busy program has queued for a window and its children: input, notifications the
// parent reflects by handle, and a timer.
void QueueTraffic(HWND parent, const std::vector<HWND>& children) {
    for (HWND c : children) {
        int id = GetDlgCtrlID(c);
        PostMessageW(c, WM_KEYDOWN, VK_UP, 0);
        PostMessageW(c, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
        PostMessageW(c, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        PostMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        PostMessageW(c, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(c));
        PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(c));
        PostMessageW(parent, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(c));
        SetTimer(c, 7, 1, nullptr);
    }
    PostMessageW(parent, WM_PAINT, 0, 0);
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

class WindowLifetime : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        ClearExceptions();
        deadCalls = 0;
    }
    void TearDown() override {
        PumpPosted();
        EXPECT_EQ(deadCalls, 0) << "messages reached objects that no longer exist";
        EXPECT_EQ(ExceptionCount(), 0) << LastException();
    }
};

} // namespace

TEST_F(WindowLifetime, FormsAndControlsDestroyedWithMessagesInFlight) {
    for (int round = 0; round < 40; ++round) {
        lastMemberMade = false;
        auto form = CreateForm<MemberForm>();
        form->Show();
        form->spin.SetFocus();
        if (round % 4 == 1) form->date.DropDown(); // the calendar pop-up and its parts exist too
        HWND h = form->Handle();
        std::vector<HWND> children = Children(h);
        QueueTraffic(h, children);
        Pump(round % 3); // sometimes part of the queue is handled first
        switch (round % 3) {
        case 0: // the whole form goes
            form.reset();
            break;
        case 1: // the window goes first, the objects afterwards
            DestroyWindow(h);
            PumpPosted();
            form.reset();
            break;
        case 2: { // composite controls go while the form lives on
            auto spin = std::make_unique<Probe<SpinEdit>>(*form, SpinEditParams{.bounds = {8, 160, 80, 21}});
            auto date = std::make_unique<Probe<DateTimeEdit>>(*form, DateTimeEditParams{.bounds = {100, 160, 160, 21}});
            date->DropDown();
            spin->SetFocus();
            QueueTraffic(h, Children(h));
            Pump(round % 2); // the interleaving varies from round to round
            spin.reset();
            date.reset();
            PumpPosted();
            form.reset();
            break;
        }
        }
        // The queue still holds messages for every window that is gone.
        QueueTraffic(h, children);
        PumpPosted();
    }
}

TEST_F(WindowLifetime, ObjectsDeletedFromInsideTheirOwnHandlers) {
    for (int round = 0; round < 20; ++round) {
        auto form = CreateForm<TestDialog>();
        form->Show();
        // A spin edit changed by its arrow keys: the change arrives through the up-down control's
        // own handling of the edit, and the handler deletes the control.
        auto spin = std::make_unique<Probe<SpinEdit>>(*form, SpinEditParams{.bounds = {8, 8, 80, 21}, .maximum = 99});
        spin->OnChange = [&] { spin.reset(); };
        SendMessageW(spin->Handle(), round % 2 ? WM_KEYDOWN : WM_MOUSEWHEEL,
                     round % 2 ? VK_UP : MAKEWPARAM(0, WHEEL_DELTA), 0);
        SendMessageW(form->Handle(), WM_NULL, 0, 0);
        EXPECT_EQ(spin, nullptr);

        // A label (own class) deleted by its click; the button deletes the whole form.
        auto label = std::make_unique<Probe<Label>>(*form, LabelParams{.bounds = {8, 40, 60, 17}, .caption = L"x"});
        label->OnClick = [&] { label.reset(); };
        SendMessageW(label->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageW(label->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        EXPECT_EQ(label, nullptr);

        auto edit = std::make_unique<Probe<Edit>>(*form, EditParams{.bounds = {8, 70, 80, 21}});
        edit->OnChange = [&] { form.reset(); };
        edit->SetText(L"gone"); // EN_CHANGE, reflected by the form, deletes the form
        EXPECT_EQ(form, nullptr);
        edit.reset();
        PumpPosted();
    }
}

TEST_F(WindowLifetime, ModalFormDeletedInsideItsLoop) {
    for (int round = 0; round < 10; ++round) {
        auto* dialog = &App().Adopt(CreateForm<TestDialog>());
        ModalResult result = ModalResult::None;
        // Released (deleted) by a posted call, or its button's handler deletes it at once.
        if (round % 2) {
            App().Post([dialog] { dialog->Release(); });
        } else {
            static_cast<TestDialog*>(dialog)->btnOk.OnClick = [dialog] { App().ReleaseAdopted(dialog); };
            Timer::After(1,
                         [dialog] { PostMessageW(static_cast<TestDialog*>(dialog)->btnOk.Handle(), BM_CLICK, 0, 0); });
        }
        result = dialog->ShowModal();
        EXPECT_NE(result, ModalResult::None);
    }
}

TEST_F(WindowLifetime, AReleasedFormIsDeletedAlsoWhenItsWindowWentWithItsOwner) {
    auto owner = CreateForm<TestDialog>();
    FormOptions o = TestDialog::Options();
    o.owner = owner.get();
    Form* child = &App().Adopt(CreateForm<TestDialog>(o));
    child->Release();
    owner.reset(); // the owned window goes with its owner before the release runs
    PumpPosted();
    const auto& forms = App().Forms();
    EXPECT_EQ(std::find(forms.begin(), forms.end(), child), forms.end());
}
