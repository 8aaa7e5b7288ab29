/*
 * Builds a window whose constructor does nearly all the work: the initializer list creates the
 * controls, and the body adds pictures, actions, menus, tool bar buttons and handlers. Most
 * handlers append a text to log and row painting appends to drawn, so events can be checked
 * afterwards in their order. Pictures are referred to by their index in ilMain16, which ties the
 * rest of the code to the order in BuildPictures. The list's mouse handlers and its painting share
 * HotIndex.
 */
#include "tests/framework/DemoForm_win.h"

#include <cmath>

using namespace fw;

namespace {
// A function, because the base class needs the finished options before any member of the form
// exists.
FormOptions DemoOptions() {
    FormOptions o;
    o.className = L"QvDemoForm";
    o.caption = L"Framework demo";
    o.clientWidth = 560;
    o.clientHeight = 420;
    o.border = BorderStyle::Sizeable;
    o.position = FormPosition::ScreenCenter;
    return o;
}

// A picture drawn pixel by pixel with soft edges: a disc of colour argb.
void PaintDisc(DibBitmap& b, uint32_t argb) {
    // The width serves for both directions, so the bitmap must be at least as high as it is wide.
    int size = b.Width();
    // For 16 pixels the centre is 7.5, between the two middle pixels, and the radius is 7, which
    // leaves room for the soft edge.
    double c = (size - 1) / 2.0, radius = size / 2.0 - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x - c, y - c);
            // Coverage falls from 1 to 0 across one pixel around the radius. With radius 7, a
            // distance of 6.5 or less is full, 7 gives 0.5, and 7.5 or more is empty.
            double cover = std::clamp(radius - d + 0.5, 0.0, 1.0);
            // Coverage becomes the alpha byte, so 0.5 is stored as 127. The alpha passed in argb
            // is masked off and has no effect.
            b.Pixel(x, y) = (static_cast<uint32_t>(cover * 255) << 24) | (argb & 0x00FFFFFF);
        }
}
} // namespace

// Members are constructed in the order the header declares them, whatever the order here. That is
// why ilMain16 can be handed to tbrMain and the buttons, and gbValues can be the parent of the
// controls after it. shpFrame lies one pixel outside lbTimers on each side (279 against 280, width
// 272 against 270) and draws the border that the list is told to leave out.
DemoForm::DemoForm()
    : Form(DemoOptions()), tbrMain(*this, {.bounds = {0, 0, 560, 30}, .images = &ilMain16, .buttonWidth = 80}),
      lblTitle(*this, {.bounds = {8, 38, 260, 18}, .caption = L"Every control of the framework"}),
      lblEllipsis(*this, {.bounds = {8, 58, 150, 16},
                          .caption = L"A long text that ends with an ellipsis where it is cut",
                          .ellipsis = Ellipsis::End}),
      lblLink(*this,
              {.bounds = {8, 76, 0, 0}, .caption = L"A link label", .autoSize = true, .fontColor = colors::Blue}),
      chkOption(*this, {.bounds = {8, 96, 200, 17}, .caption = L"Check box"}),
      rbFirst(*this, {.bounds = {8, 118, 95, 17}, .caption = L"First", .checked = true, .groupStart = true}),
      rbSecond(*this, {.bounds = {110, 118, 95, 17}, .caption = L"Second"}),
      gbValues(*this, {.bounds = {8, 140, 260, 110}, .caption = L" Values "}),
      lblSeconds(gbValues, {.bounds = {10, 18, 0, 0}, .caption = L"Seconds:", .autoSize = true}),
      edtSeconds(gbValues, {.bounds = {10, 34, 97, 21}, .minimum = 0, .maximum = 1581120000, .value = 90}),
      cbOccurs(gbValues, {.bounds = {120, 34, 125, 21}, .items = {L"One time", L"Daily", L"Weekly"}, .itemIndex = 0}),
      trbVolume(gbValues, {.bounds = {10, 70, 150, 26}, .position = 50}),
      lblVolume(gbValues, {.bounds = {165, 74, 60, 16}, .caption = L"50 %"}),
      edtName(*this, {.bounds = {8, 260, 260, 21}, .text = L"Tea"}),
      memoNotes(*this, {.bounds = {8, 288, 260, 50}, .text = L"First line"}),
      cbSound(*this, {.bounds = {8, 346, 200, 21},
                      .style = ComboStyle::DropDown,
                      .sorted = true,
                      .items = {L"Guitar", L"(None)", L"Christmas"},
                      .dropDownCount = 20}),
      edtWhen(*this, {.bounds = {8, 376, 170, 21}, .value = DateTimeParts{2025, 3, 1, 10, 0, 0}}),
      shpFrame(*this, {.bounds = {279, 37, 272, 202}, .pen = RgbHex(0x7DA2CE), .brushClear = true}),
      lbTimers(*this, {.bounds = {280, 38, 270, 200}, .itemHeight = 36, .border = false}),
      shpLine(*this, {.bounds = {280, 246, 270, 1}, .pen = RgbHex(0x7DA2CE), .brush = RgbHex(0x7DA2CE)}),
      imgInfo(*this, {.bounds = {280, 254, 32, 32}, .autoSize = true}),
      btnPlay(*this, {.bounds = {320, 256, 110, 26}, .caption = L"Play", .images = &ilMain16, .imageIndex = 3}),
      btnFlat(*this, {.bounds = {440, 256, 26, 26}, .images = &ilMain16, .imageIndex = 2, .hint = L"Flat button"}),
      btnOk(*this, {.bounds = {390, 386, 75, 25}, .caption = L"OK", .isDefault = true, .modalResult = ModalResult::Ok}),
      btnCancel(
          *this,
          {.bounds = {475, 386, 75, 25}, .caption = L"Cancel", .cancel = true, .modalResult = ModalResult::Cancel}) {
    BuildPictures();
    // Picture 3 exists only since BuildPictures ran, so the button is given the list and the index
    // again.
    btnPlay.SetImages(&ilMain16, 3);

    // Actions: one command, one place for its caption, picture, state and shortcut.
    actAdd.SetImageIndex(0);
    actAdd.SetShortcut(Shortcut::FromCode(0x4000 | 'N'));
    actAdd.SetHint(L"Add a timer");
    actEdit.SetImageIndex(1);
    actEdit.SetShortcut(Shortcut::FromCode(0x4000 | VK_RETURN));
    actEnable.SetImageIndex(2);
    actEnable.SetShortcut(Shortcut::FromCode(0x4000 | 'E'));
    for (Action* a : {&actAdd, &actEdit, &actEnable, &actExit}) alMain.Add(*a);
    actAdd.OnExecute = [this](Action&) { log.push_back(L"actAdd"); };
    actEdit.OnExecute = [this](Action&) { log.push_back(L"actEdit"); };
    actEnable.OnExecute = [this](Action& a) {
        // The state is kept in the action that both menus and the tool bar button are built from,
        // so this handler need not touch any of them.
        a.SetChecked(!a.Checked());
        log.push_back(L"actEnable");
    };
    actExit.OnExecute = [this](Action&) { log.push_back(L"actExit"); };
    SetActionList(&alMain);

    // Menu bar: items follow their actions; a submenu with a radio group.
    mmMain.SetImages(&ilMain16);
    MenuItem& miFile = mmMain.Items().Add(L"File");
    miFile.Add(actExit);
    // The addresses of the returned items are kept in members, so these items must not be removed
    // from the menu while the members are in use.
    miTimer = &mmMain.Items().Add(L"Timer");
    miTimer->Add(actEnable);
    miTimer->AddSeparator();
    miTimer->Add(actAdd);
    miTimer->Add(actEdit);
    miSnooze = &miTimer->Add(L"Snooze");
    miSnooze1 = &miSnooze->Add(L"1 minute");
    miSnooze2 = &miSnooze->Add(L"2 minutes");
    for (MenuItem* mi : {miSnooze1, miSnooze2}) {
        mi->SetRadioGroup(1);
        // One handler serves both items because it works on the item it is handed: the second one
        // logs "snooze 2 minutes".
        mi->OnClick = [this](MenuItem& item) {
            item.SetChecked(true);
            log.push_back(L"snooze " + item.Caption());
        };
    }
    // The tags hold the minutes of the captions as plain numbers.
    miSnooze1->SetTag(1);
    miSnooze2->SetTag(2);
    miAbout = &mmMain.Items().Add(L"Help").Add(L"About");
    miAbout->SetDefault(true);
    miAbout->OnClick = [this](MenuItem&) { log.push_back(L"about"); };
    SetMenu(&mmMain);

    // The list's context menu shares the same actions.
    pmList.SetImages(&ilMain16);
    pmList.Items().Add(actEnable);
    pmList.Items().AddSeparator();
    pmList.Items().Add(actAdd);
    pmList.Items().Add(actEdit);
    pmList.OnPopup = [this] { log.push_back(L"pmList popup"); };
    lbTimers.SetPopupMenu(&pmList);

    tbAdd = &tbrMain.AddButton(actAdd, true, L"tbAdd");
    tbEdit = &tbrMain.AddButton(actEdit, true, L"tbEdit");
    tbrMain.AddSeparator(L"tbSepr1");
    tbEnable = &tbrMain.AddButton(actEnable, false, L"tbEnable");

    lblTitle.SetFont(FontSpec{L"Tahoma", -13, 0, Bold});
    lblLink.SetFont(FontSpec{L"Tahoma", -11, 0, Underline});
    // A cursor loaded from the system with a null instance is shared, so nothing has to destroy
    // it.
    lblLink.SetCursor(LoadCursorW(nullptr, IDC_HAND));
    lblLink.OnMouseEnter = [this] { lblLink.SetFontColor(colors::Maroon); };
    // This has to be the colour given in the initializer list, or the label would look different
    // after the first visit of the mouse.
    lblLink.OnMouseLeave = [this] { lblLink.SetFontColor(colors::Blue); };
    lblLink.OnClick = [this] { log.push_back(L"lblLink"); };
    chkOption.OnClick = [this] { log.push_back(chkOption.Checked() ? L"chk on" : L"chk off"); };
    rbFirst.OnClick = [this] { log.push_back(L"rbFirst"); };
    rbSecond.OnClick = [this] { log.push_back(L"rbSecond"); };
    edtName.OnChange = [this] { log.push_back(L"edtName " + edtName.Text()); };
    cbOccurs.OnChange = [this] { log.push_back(L"cbOccurs " + cbOccurs.Text()); };
    cbSound.OnChange = [this] { log.push_back(L"cbSound " + cbSound.Text()); };
    trbVolume.OnChange = [this] { trbVolumeChange(); };
    btnPlay.OnClick = [this] { log.push_back(L"btnPlay"); };
    btnFlat.OnClick = [this] { log.push_back(L"btnFlat"); };
    btnOk.OnClick = [this] { log.push_back(L"btnOk"); };
    btnCancel.OnClick = [this] { log.push_back(L"btnCancel"); };
    imgInfo.SetIcon(LoadIconW(nullptr, IDI_INFORMATION));

    lbTimers.SetItems({L"Tea, 5 minutes", L"Meeting, 10:30", L"Happy New Year!", L"Bedtime"});
    lbTimers.OnDrawItem = [this](int i, const DrawItemState& s, const Rect& r, HDC dc) {
        lbTimersDrawItem(i, s, r, dc);
    };
    lbTimers.OnMouseMove = [this](ShiftState s, Point p) { lbTimersMouseMove(s, p); };
    lbTimers.OnMouseLeave = [this] { lbTimersMouseLeave(); };
    lbTimers.OnMouseDown = [this](MouseButton b, ShiftState, Point) {
        // Any button other than the left one is logged as right.
        log.push_back(b == MouseButton::Left ? L"lbTimers down left" : L"lbTimers down right");
    };
    lbTimers.OnClick = [this] { log.push_back(L"lbTimers click " + std::to_wstring(lbTimers.ItemIndex())); };
    // Running the action rather than a handler of its own keeps the double click equal to the Edit
    // command in the menus.
    lbTimers.OnDblClick = [this] { actEdit.Execute(); };
    lbTimers.OnKeyDown = [this](KeyEvent& e) {
        // Keys with a modifier are left unhandled here, so combinations such as the shortcuts
        // above are not taken by the list.
        if (e.shift.Any()) return;
        if (e.key == VK_SPACE) {
            actEnable.Execute();
            e.handled = true;
        }
    };
    lbTimers.OnContextPopup = [this](ContextPopupEvent& e) {
        int i = lbTimers.ItemAtPos(e.position);
        // The row under the pointer is selected before the shared commands are offered. Off the
        // rows the index is negative: the selection stays, but the index is still logged.
        if (i >= 0) lbTimers.SetItemIndex(i);
        log.push_back(L"lbTimers context " + std::to_wstring(i));
    };
    lbTimers.SetItemIndex(0);
}

// The base destructor would be too late for this, since it runs after the members of this class
// are destroyed.
DemoForm::~DemoForm() {
    // Handlers refer to members: no message may reach them while the members go.
    DestroyHandle();
}

void DemoForm::BuildPictures() {
    // 0: a green plus, drawn with GDI and keyed to transparency.
    {
        DibBitmap b(16, 16);
        // The background is filled with a key colour that the plus does not use. GDI fills leave
        // the alpha byte at zero, so MakeOpaque has to run after the drawing, and with this same
        // key.
        b.Clear(0x00FF00FF);
        HDC dc = b.DC();
        HBRUSH green = CreateSolidBrush(RGB(0x2E, 0x9E, 0x3E));
        // FillRect leaves out the right and bottom edges: the bars cover pixels 2 to 13 in length
        // and 6 to 9 in thickness, which centres the plus.
        RECT h{2, 6, 14, 10}, v{6, 2, 10, 14};
        FillRect(dc, &h, green);
        FillRect(dc, &v, green);
        // FillRect does not leave the brush selected in the DC, so it can be deleted while the
        // bitmap lives on.
        DeleteObject(green);
        b.MakeOpaque(0x00FF00FF);
        ilMain16.AddBitmap(b);
    }
    // 1: a blue square with a light border, pixel by pixel.
    {
        DibBitmap b(16, 16);
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 14; ++x)
                b.Pixel(x, y) = (x == 2 || y == 2 || x == 13 || y == 13) ? 0xFF9EC5F0 : 0xFF2B6CC4;
        ilMain16.AddBitmap(b);
    }
    {
        DibBitmap b(16, 16); // 2: an orange disc with soft edges
        PaintDisc(b, 0xFFF08A24);
        ilMain16.AddBitmap(b);
    }
    {
        DibBitmap b(16, 16); // 3: a play triangle
        // Rows widen from 2 pixels at y = 3 to 10 at y = 7, then narrow from 10 at y = 8 back to 2
        // at y = 12, so the tip points right.
        for (int y = 3; y < 13; ++y)
            for (int x = 4; x < 4 + (y < 8 ? y - 2 : 13 - y) * 2 && x < 14; ++x) b.Pixel(x, y) = 0xFF3A7D2C;
        ilMain16.AddBitmap(b);
    }
}

void DemoForm::lbTimersDrawItem(int index, const DrawItemState& state, const Rect& rect, HDC dc) {
    drawn.push_back(index);
    // Painted off screen first and copied in one go: no flicker when the list repaints every second.
    itemBitmap_.SetSize(rect.Width(), rect.Height());
    {
        // The canvas lives in its own block so that it is finished with the bitmap's DC before
        // CopyTo runs. Coordinates inside start at 0, 0; only the copy uses the row's place in the
        // list.
        Canvas c(itemBitmap_.DC());
        Rect r{0, 0, rect.Width(), rect.Height()};
        // Selection wins over the hot colour, but a row that is both still shows its bold text.
        Color band = state.selected ? RgbHex(0xCCE8FF) : index == HotIndex ? RgbHex(0xE5F3FF) : colors::Window;
        c.FillRect(r, band);
        c.SetPenColor(state.selected ? RgbHex(0x7DA2CE) : RgbHex(0xB0B0B0));
        c.MoveTo(0, r.bottom - 1);
        c.LineTo(r.right, r.bottom - 1);
        // There are four pictures, so the remainder keeps the index valid for longer lists. In a
        // row 36 high the picture starts at (36 - 16) / 2 = 10.
        c.Draw(ilMain16, index % 4, 8, (r.Height() - 16) / 2);
        c.SetBrushClear(true);
        c.SetFont(FontSpec{L"Tahoma", -13, 0, index == HotIndex ? Bold : Regular});
        c.SetFontColor(RgbHex(0x282828));
        // The picture ends at 8 + 16 = 24, which leaves a gap of 8 before the text.
        Rect text{32, 0, r.right - 6, r.bottom};
        c.DrawText(lbTimers.Item(index), text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    itemBitmap_.CopyTo(dc, rect.left, rect.top);
}

void DemoForm::lbTimersMouseMove(ShiftState, Point p) {
    int hot = lbTimers.ItemAtPos(p);
    // Moves within the same row end here, otherwise each of them would repaint it.
    if (hot == HotIndex) return;
    int previous = HotIndex;
    // Set before the redraws, because the painting reads HotIndex to choose band and font. On the
    // first move onto a row, previous is -1.
    HotIndex = hot;
    lbTimers.RedrawItem(previous);
    lbTimers.RedrawItem(hot);
}

void DemoForm::lbTimersMouseLeave() {
    int previous = HotIndex;
    // Cleared first, so that the row is painted in its ordinary look again.
    HotIndex = -1;
    lbTimers.RedrawItem(previous);
    log.push_back(L"lbTimers leave");
}

void DemoForm::trbVolumeChange() {
    // The constructor sets position 50 and caption "50 %" separately; from the first change on,
    // the caption is derived from the position.
    lblVolume.SetCaption(std::to_wstring(trbVolume.Position()) + L" %");
    log.push_back(L"trbVolume " + std::to_wstring(trbVolume.Position()));
}
