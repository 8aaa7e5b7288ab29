// A window with every kind of control the framework has, written the way the program's forms are:
// controls as members made from argument structs, actions shared by the menu bar, a popup menu and
// the tool bar, and handlers named after component and event. The tests drive it; it is also the
// example to copy from.
#pragma once

#include "framework/Action.h"
#include "framework/Controls_win.h"
#include "framework/DateTimeEdit_win.h"
#include "framework/Form_win.h"
#include "framework/ImageList_win.h"
#include "framework/Menu_win.h"
#include "framework/ToolBar_win.h"

#include <string>
#include <vector>

class DemoForm : public fw::Form {
public:
    DemoForm();
    ~DemoForm() override;

    // Pictures drawn in code: 0 add (green plus), 1 edit (blue square), 2 enabled (orange disc), 3 play.
    fw::ImageList ilMain16{16};

    fw::Action actAdd{L"Add"}, actEdit{L"Edit"}, actEnable{L"Enabled"}, actExit{L"Exit"};
    fw::ActionList alMain;

    fw::MainMenu mmMain;
    fw::MenuItem* miTimer = nullptr;
    fw::MenuItem* miSnooze = nullptr;
    fw::MenuItem* miSnooze1 = nullptr;
    fw::MenuItem* miSnooze2 = nullptr;
    fw::MenuItem* miAbout = nullptr;
    fw::PopupMenu pmList;

    fw::ToolBar tbrMain;
    fw::ToolButton* tbAdd = nullptr;
    fw::ToolButton* tbEdit = nullptr;
    fw::ToolButton* tbEnable = nullptr;

    fw::Label lblTitle;
    fw::Label lblEllipsis;
    fw::Label lblLink;
    fw::CheckBox chkOption;
    fw::RadioButton rbFirst, rbSecond;
    fw::GroupBox gbValues;
    fw::Label lblSeconds;
    fw::SpinEdit edtSeconds;
    fw::ComboBox cbOccurs;
    fw::TrackBar trbVolume;
    fw::Label lblVolume;
    fw::Edit edtName;
    fw::Memo memoNotes;
    fw::ComboBox cbSound;
    fw::DateTimeEdit edtWhen;
    fw::Shape shpFrame;
    fw::ListBox lbTimers;
    fw::Shape shpLine;
    fw::Image imgInfo;
    fw::Button btnPlay;
    fw::PictureButton btnFlat;
    fw::Button btnOk, btnCancel;

    int HotIndex = -1;
    std::vector<std::wstring> log; // what the handlers saw, in order
    std::vector<int> drawn;        // indices painted by lbTimersDrawItem

private:
    void BuildPictures();
    void lbTimersDrawItem(int index, const fw::DrawItemState& state, const fw::Rect& rect, HDC dc);
    void lbTimersMouseMove(fw::ShiftState shift, fw::Point p);
    void lbTimersMouseLeave();
    void trbVolumeChange();
    fw::OffscreenBitmap itemBitmap_;
};
