// The system's file boxes with our filter strings and options.
#include "tests/framework/WinTestUtil.h"

#include "framework/Dialogs_win.h"
#include "framework/Look_win.h"
#include "framework/Timer_win.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace fw;
using namespace fwtest;

namespace {
HWND FindBox(const wchar_t* title) {
    return FindWindowW(L"#32770", title);
}

std::wstring ComboTexts(HWND box, int id) {
    std::wstring all;
    HWND combo = GetDlgItem(box, id);
    for (int i = 0, n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
        wchar_t text[256] = {};
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        all += std::wstring(text) + L"|";
    }
    return all;
}
} // namespace

TEST(FileDialog, ShowsTitleAndFilters_StartsInTheGivenFolder_AndReturnsThePick) {
    EnsureApp();
    ScratchFolder folder;
    std::wstring file = folder.File(L"Wake up.mp3");
    if (FILE* f = _wfopen(file.c_str(), L"wb")) fclose(f);

    FileDialog od;
    od.title = L"Browse for new sound";
    od.filter = L"MP3 Files (*.mp3)|*.mp3|All files (*.*)|*.*";
    od.initialDir = folder.Path();
    od.fileMustExist = od.pathMustExist = true;
    od.showReadOnly = od.readOnlyChecked = true;

    bool seen = false;
    std::wstring filters;
    Timer::After(400, [&] {
        HWND box = FindBox(L"Browse for new sound");
        seen = box != nullptr;
        filters = ComboTexts(box, 0x470); // the file-type box
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(od.Execute());
    EXPECT_TRUE(seen);
    EXPECT_EQ(filters, L"MP3 Files (*.mp3)|All files (*.*)|");

    Timer::After(400, [&] {
        HWND box = FindBox(L"Browse for new sound");
        // The file name box is an edit in older boxes, a combo box in newer ones.
        if (!SetDlgItemTextW(box, 0x47C, L"Wake up.mp3")) SetDlgItemTextW(box, 0x480, L"Wake up.mp3");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(od.Execute());
    EXPECT_EQ(od.fileName.substr(od.fileName.size() - 11), L"Wake up.mp3");
    EXPECT_EQ(od.filterIndex, 1);
    EXPECT_TRUE(od.readOnlyChecked);
}

// Open boxes follow the program's style only when it differs from the system's (the caller says
// so); a dark style then paints the box dark, with readable texts.
TEST(FileDialog, StyledBoxesTakeTheDarkStyle) {
    EnsureApp();
    const LookColors& c = LookByName(looks::Windows10Dark).colors;
    struct Case {
        bool styled;
        bool dark;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& k : cases) {
        SelectVisualStyle(looks::Windows10Dark);
        SetCommonDialogsStyled(k.styled);
        FileDialog od;
        od.title = L"Load from File";
        ScreenPixels shot;
        RECT label{};
        Timer::After(500, [&] {
            HWND box = FindBox(L"Load from File");
            shot = CaptureClient(box);
            label = ChildRect(GetDlgItem(box, 0x442), box); // "File name:"
            PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_FALSE(od.Execute());
        ASSERT_GT(shot.Width(), 0);
        COLORREF ground = shot.Dominant(RECT{0, 0, shot.Width(), shot.Height()});
        // The file list fills most of the box; the rest is the face.
        EXPECT_EQ(ground == ToColorRef(c.content) || ground == ToColorRef(c.face), k.dark) << std::hex << ground;
        EXPECT_EQ(!IsLightColor(ground), k.dark) << std::hex << ground;
        if (k.dark) {
            EXPECT_GT(shot.Count(RECT{0, 0, shot.Width(), shot.Height()}, ToColorRef(c.face)), 1000);
        }
        shot.SaveBmp(BuildFolder() + (k.dark ? L"\\box-open-dark.bmp" : L"\\box-open.bmp")); // for a look
        if (label.right > label.left) {
            COLORREF back = shot.Dominant(label);
            EXPECT_GE(Contrast(shot.Ink(label, back), back), 4.5);
        }
    }
    SetCommonDialogsStyled(false);
    SelectVisualStyle(looks::Windows);
}
