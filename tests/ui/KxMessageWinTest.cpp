// The message box under Wine: countdown, keys, the "Don't show again" memory, the owner's
// stay-on-top style, and the captions without any language file.
#include "ui/KxMessage.h"
#include "ui/KxMessage_win.h"

#include "framework/Application_win.h"
#include "framework/Timer_win.h"
#include "settings/MemorySettings.h"
#include "support/AppError.h"
#include "support/KxLanguages.h"
#include "tests/TestUtil.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

// Gives each test its own empty in-memory settings behind the global Settings, and default hooks,
// so a key remembered or a countdown shortened in one test cannot change the next.
class KxMessageBox : public ::testing::Test {
protected:
    void SetUp() override {
        fwtest::EnsureApp();
        store_ = std::make_unique<TAppIni>(std::make_unique<MemorySettingsBackend>());
        Settings = store_.get();
        TKxMessageForm::Hooks() = {};
    }
    void TearDown() override {
        TKxMessageForm::Hooks() = {};
        // The fixture's members are destroyed after TearDown, so the global is cleared while
        // store_ still exists and does not point at a dead store.
        Settings = nullptr;
    }
    // Runs `script` on the box once it shows; fails the test if no box showed.
    void WhenShown(std::function<void(TKxMessageForm&)> script) {
        // The count restarts with each script, so shown_ tells how many boxes opened since the
        // last call. Tests compare it themselves after the box has closed.
        shown_ = 0;
        // The hook stays set until the next WhenShown or TearDown and runs for every box in
        // between. Scripts may capture a test's locals by reference because the boxes open and
        // close within the test body.
        TKxMessageForm::Hooks().shown = [this, script](TKxMessageForm& box) {
            ++shown_;
            script(box);
        };
    }
    // Posts the key to the focused control if it lies inside the box, otherwise to the box itself.
    // A posted key is handled after the script returns, by the box's own message loop, as a real
    // one would be.
    static void PressKey(TKxMessageForm& box, UINT vk) {
        HWND focus = GetFocus();
        fwtest::PostKey(focus && IsChild(box.Handle(), focus) ? focus : box.Handle(), vk);
    }
    int shown_ = 0;
    std::unique_ptr<TAppIni> store_;
};

// Every caption the box's two buttons take, in order, as they are set: a test timer sampling them
// could miss one on a busy machine, where its ticks come late and in bunches.
class ButtonCaptions {
public:
    // Must be made on the thread that runs the box, because the hook covers the calling thread
    // only.
    explicit ButtonCaptions(TKxMessageForm& box) {
        current_ = this;
        ok_ = box.btnOk.Handle();
        cancel_ = box.btnCancel.Handle();
        // The hook reports changes only, so the captions the box opens with are noted by hand
        // first.
        Note(ok_, box.btnOk.Caption());
        // A hidden Cancel button is left out, which keeps the list empty for a box that has only
        // OK.
        if (box.btnCancel.Visible()) Note(cancel_, box.btnCancel.Caption());
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
    }
    // Unhooks before clearing current_, so the callback is gone by the time there is no recorder
    // to write to.
    ~ButtonCaptions() {
        if (hook_) UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    // A copy would unhook the same handle a second time, and current_ can point to one recorder
    // only.
    ButtonCaptions(const ButtonCaptions&) = delete;
    ButtonCaptions& operator=(const ButtonCaptions&) = delete;
    std::vector<std::wstring> ok, cancel;

private:
    void Note(HWND button, const std::wstring& caption) {
        auto& seen = button == ok_ ? ok : cancel;
        // Setting the same caption twice in a row counts once, but a caption that returns later
        // counts again. OK, OK (2), OK (1), OK therefore gives four entries.
        if (seen.empty() || seen.back() != caption) seen.push_back(caption);
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
        // This hook sees WM_SETTEXT before the button does, with the new text in lParam. The text
        // is copied at once, since the pointer is good only during the call.
        if (code == HC_ACTION && current_ && m->message == WM_SETTEXT && m->lParam &&
            (m->hwnd == current_->ok_ || m->hwnd == current_->cancel_))
            current_->Note(m->hwnd, reinterpret_cast<const wchar_t*>(m->lParam));
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    // A hook callback gets no user pointer, so it finds its recorder here. Only one recorder can
    // be alive at a time.
    static inline ButtonCaptions* current_ = nullptr;
    HWND ok_ = nullptr, cancel_ = nullptr;
    HHOOK hook_ = nullptr;
};

// Shown at the system's dpi and moved to monitors of 144, 192 and 96 dpi, an informing box and a
// question lay out as the box shown on each: its size, the text, the buttons where showing put
// them, the icon at its size.
TEST_F(KxMessageBox, ADpiChangeLaysTheBoxOutAsTheBoxShownAtThatDpi) {
    const int dpis[] = {144, 192, 96};
    for (bool question : {false, true}) {
        SCOPED_TRACE(question ? "question" : "informing box");
        auto show = [question] {
            auto box = fw::CreateForm<TKxMessageForm>();
            box->ShowMessageBox(L"The settings file cannot be written.", question, L"", MB_ICONHAND, IDI_HAND, nullptr);
        };
        std::map<int, std::vector<std::string>> expected, changed;
        std::map<int, SIZE> sizes;
        for (int dpi : dpis) {
            fwtest::ScopedMonitorDpi monitors(dpi);
            WhenShown([&](TKxMessageForm& box) {
                expected[dpi] = fwtest::LayoutOf(box.Handle());
                sizes[dpi] = SIZE{box.Width(), box.Height()};
                box.SetModalResult(fw::ModalResult::Ok);
            });
            show();
        }
        WhenShown([&](TKxMessageForm& box) {
            for (int dpi : dpis) {
                fwtest::SendDpiChange(box.Handle(), dpi, {box.Left(), box.Top()}, sizes[dpi]);
                changed[dpi] = fwtest::LayoutOf(box.Handle());
            }
            box.SetModalResult(fw::ModalResult::Ok);
        });
        show();
        for (int dpi : dpis) EXPECT_EQ(changed[dpi], expected[dpi]) << dpi << " dpi";
    }
}

TEST_F(KxMessageBox, LeftAloneAnInformingBoxAnswersOkAndAQuestionCancel) {
    // Three ticks of 40 ms close the box after about 120 ms. It opens with the plain caption, the
    // first tick shows (2), the second (1), and the third restores the plain caption and answers.
    TKxMessageForm::Hooks().seconds = 3;
    TKxMessageForm::Hooks().tickMs = 40;
    // The counting button reads plain again at zero, as the box closes.
    struct Case {
        const char* what;
        bool question;
        std::vector<std::wstring> okCaptions, cancelCaptions;
        bool answer;
    } cases[] = {
        {"error box", false, {L"OK", L"OK (2)", L"OK (1)", L"OK"}, {}, true},
        // The delete confirmation must never delete by itself.
        {"question", true, {L"OK"}, {L"\u041e\u0442\u043c\u0435\u043d\u0430", L"\u041e\u0442\u043c\u0435\u043d\u0430 (2)",
                                     L"\u041e\u0442\u043c\u0435\u043d\u0430 (1)", L"\u041e\u0442\u043c\u0435\u043d\u0430"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the script so that it outlives it: the script returns at once, while
        // the captions change on later ticks. It is destroyed at the end of each round, before the
        // next recorder is made.
        std::unique_ptr<ButtonCaptions> captions;
        WhenShown([&](TKxMessageForm& box) { captions = std::make_unique<ButtonCaptions>(box); });
        bool answer = true; // an informing box answers nothing; OK is what it stands for
        if (c.question)
            answer = AskOkCancel(L"Do you want to delete timer \u201cTea\u201d?", L"Delete rows");
        else
            ShowErrorBox(L"The settings file cannot be written.");
        EXPECT_EQ(shown_, 1);
        EXPECT_EQ(answer, c.answer);
        // If no box opened, the script never made a recorder, and the lines below would follow a
        // null pointer.
        ASSERT_TRUE(captions);
        EXPECT_EQ(captions->ok, c.okCaptions);
        EXPECT_EQ(captions->cancel, c.cancelCaptions);
    }
}

TEST_F(KxMessageBox, EscapeAnswersOkWithoutCancelAndCancelWithIt) {
    WhenShown([](TKxMessageForm& box) {
        EXPECT_FALSE(box.btnCancel.Visible());
        PressKey(box, VK_ESCAPE);
    });
    ShowWarningBox(L"File C:\\x.mp3 is not found!");  // returns nothing; closing at all is the check
    EXPECT_EQ(shown_, 1);

    WhenShown([](TKxMessageForm& box) {
        EXPECT_TRUE(box.btnCancel.Visible());
        PressKey(box, VK_ESCAPE);
    });
    // The three questions can share one key because the check box is not ticked in them, so
    // nothing is remembered and each one shows.
    EXPECT_FALSE(AskOkCancel(L"Question", L"key"));
    WhenShown([](TKxMessageForm& box) { PressKey(box, VK_RETURN); });
    EXPECT_TRUE(AskOkCancel(L"Question", L"key"));
    // Closing the window without any button counts as Cancel.
    WhenShown([](TKxMessageForm& box) { PostMessageW(box.Handle(), WM_CLOSE, 0, 0); });
    EXPECT_FALSE(AskOkCancel(L"Question", L"key"));
}

TEST_F(KxMessageBox, DontShowAgainSuppressesThatKeyIgnoringCase) {
    // Ticked with Cancel it is not remembered: the next delete still asks.
    WhenShown([](TKxMessageForm& box) {
        box.chkNeverAsk.SetChecked(true);
        box.btnCancel.Click();
    });
    EXPECT_FALSE(AskOkCancel(L"Delete Tea?", L"Delete rows"));
    EXPECT_TRUE(Settings->ReadList(L"ExceptMessage").empty());
    WhenShown([](TKxMessageForm& box) {
        box.chkNeverAsk.SetChecked(true);
        box.btnOk.Click();
    });
    EXPECT_TRUE(AskOkCancel(L"Delete Tea?", L"Delete rows"));
    EXPECT_EQ(shown_, 1);
    // The key is stored as it was passed in. Case is ignored when it is looked up, not changed
    // when it is saved.
    EXPECT_EQ(Settings->ReadList(L"ExceptMessage"), std::vector<std::wstring>{L"Delete rows"});

    // From now on the question answers OK without showing, whatever its text.
    WhenShown([](TKxMessageForm& box) { box.btnOk.Click(); });
    EXPECT_TRUE(AskOkCancel(L"Delete Coffee?", L"DELETE ROWS"));
    // The script clicks OK, so the answer would be true even if the box had opened. Only this
    // count proves that it stayed away.
    EXPECT_EQ(shown_, 0);

    // A warning is keyed by its text; another text still shows.
    WhenShown([](TKxMessageForm& box) {
        box.chkNeverAsk.SetChecked(true);
        box.btnOk.Click();
    });
    ShowWarningBox(L"Plugin basswma.dll could not be loaded.");
    WhenShown([](TKxMessageForm& box) { box.btnOk.Click(); });
    ShowWarningBox(L"PLUGIN BASSWMA.DLL could not be loaded.");
    EXPECT_EQ(shown_, 0);
    // The same script serves both warnings: the count is still 0 after the suppressed one and
    // becomes 1 here.
    ShowWarningBox(L"Plugin bassflac.dll could not be loaded.");
    EXPECT_EQ(shown_, 1);
}

TEST_F(KxMessageBox, ADamagedSuppressionListNeitherStopsTheBoxNorIsWrittenOver) {
    auto backend = std::make_unique<MemorySettingsBackend>();
    // A list is stored as a count and items numbered from 0. This one promises two items, and the
    // second has the wrong type.
    backend->WriteInteger(L"ExceptMessageListCount", 2);
    backend->WriteString(L"ExceptMessageList0", L"Delete rows");
    backend->WriteInteger(L"ExceptMessageList1", 5); // another type: the list cannot be read
    store_ = std::make_unique<TAppIni>(std::move(backend));
    // Replacing store_ destroyed the store that Settings pointed to, so the global must be set
    // again before a box reads it.
    Settings = store_.get();
    WhenShown([](TKxMessageForm& box) {
        box.chkNeverAsk.SetChecked(true);
        box.btnOk.Click();
    });
    bool answer = false;
    // The first item matches the key, yet the box still shows: a list that cannot be read as a
    // whole suppresses nothing.
    EXPECT_NO_THROW(answer = AskOkCancel(L"Delete Tea?", L"Delete rows"));
    EXPECT_TRUE(answer);
    EXPECT_EQ(shown_, 1);
    // Ticking the box and answering OK would normally add the key. Here the write is skipped, so
    // all three stored values stay as they were.
    EXPECT_EQ(Settings->ReadString(L"ExceptMessageList0", L""), L"Delete rows");
    EXPECT_EQ(Settings->ReadInteger(L"ExceptMessageList1", 0), 5);
    EXPECT_EQ(Settings->ReadInteger(L"ExceptMessageListCount", 0), 2);
}

TEST_F(KxMessageBox, StayOnTopOwnerIsNormalWhileTheBoxIsOpen) {
    fw::FormOptions o;
    o.caption = L"Owner";
    o.stayOnTop = true;
    o.left = 200;
    o.top = 150;
    o.clientWidth = 600;
    o.clientHeight = 400;
    auto owner = fw::CreateForm<fw::Form>(o);
    owner->SetVisible(true);
    owner->BringToFront();
    // Activation arrives through the message loop. The box is opened only once this form is the
    // active one, since it is to be centred over it.
    ASSERT_TRUE(fwtest::PumpUntil([&] { return fw::App().ActiveForm() == owner.get(); }));
    // Starts as true so that the test fails if the script never runs.
    bool ownerOnTopDuring = true;
    RECT boxRect{};
    WhenShown([&](TKxMessageForm& box) {
        // Looks at both the form's property and the window's real style, since one could change
        // without the other.
        ownerOnTopDuring = owner->StayOnTop() || (GetWindowLongW(owner->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        GetWindowRect(box.Handle(), &boxRect);
        box.btnOk.Click();
    });
    ShowErrorBox(L"Error");
    EXPECT_FALSE(ownerOnTopDuring);
    EXPECT_TRUE(owner->StayOnTop());
    EXPECT_TRUE(GetWindowLongW(owner->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Centred over the owner.
    RECT ownerRect;
    GetWindowRect(owner->Handle(), &ownerRect);
    // Halving the sums drops fractions, so the two centres may differ by one pixel.
    EXPECT_NEAR((boxRect.left + boxRect.right) / 2, (ownerRect.left + ownerRect.right) / 2, 1);
    EXPECT_NEAR((boxRect.top + boxRect.bottom) / 2, (ownerRect.top + ownerRect.bottom) / 2, 1);
}

TEST_F(KxMessageBox, ShowsAtMostFourLinesAndTheDesignedCaptionsWithoutLanguageFiles) {
    // Lang is global. A test that loads a language must put it back, or the designed captions
    // below would be replaced by translated ones.
    ASSERT_TRUE(Lang.Items.empty()) << "the test needs no language loaded";
    WhenShown([](TKxMessageForm& box) {
        EXPECT_EQ(box.lblInfo.Caption(), L"1\r\n2\r\n3\r\n4");
        EXPECT_EQ(box.btnOk.Caption(), L"OK");
        EXPECT_EQ(box.btnCancel.Caption(), L"\u041e\u0442\u043c\u0435\u043d\u0430");
        EXPECT_EQ(box.chkNeverAsk.Caption(), L"Don't show again");
        // The width ends 21 scaled units right of Cancel, so it follows from where that button
        // sits.
        EXPECT_EQ(box.ClientWidth(), box.btnCancel.Left() + box.btnCancel.Width() + box.Scale(21));
        EXPECT_TRUE(box.StayOnTop());
        box.btnOk.Click();
    });
    EXPECT_TRUE(AskOkCancel(L"1\r\n2\r\n3\r\n4\r\n5", L""));
    EXPECT_EQ(shown_, 1);
}

// Saves the question box as a bitmap beside the build for a look (build/win/message-box.bmp).
TEST_F(KxMessageBox, PicturesTheQuestionBox) {
    WhenShown([](TKxMessageForm& box) {
        EXPECT_TRUE(fwtest::PumpUntilSteady(box.Handle()));
        fwtest::SaveWindowBitmap(box.Handle(), BuildFolder() + L"\\message-box.bmp");
        box.btnCancel.Click();
    });
    EXPECT_FALSE(AskOkCancel(L"Do you want to delete timer \u201c0:05:00 - Tea\u201d?", L"Delete rows"));
}

TEST_F(KxMessageBox, ExceptionsWithALeadingBlankReachTheErrorBox) {
    InstallApplicationExceptionHandler();
    std::wstring shownText;
    WhenShown([&](TKxMessageForm& box) {
        shownText = box.lblInfo.Caption();
        box.btnOk.Click();
    });
    fw::App().Post([] { throw AppError(L" The settings file cannot be written. "); });
    fwtest::PumpUntil([&] { return shown_ == 1; });
    EXPECT_EQ(shownText, L"The settings file cannot be written.");
    fw::App().Post([] { throw AppError(L"Not for the user"); });
    fwtest::PumpPosted(); // handled: a box would have shown inside the handling
    EXPECT_EQ(shown_, 1);
    fwtest::EnsureApp();  // back to the recording handler
}

} // namespace
