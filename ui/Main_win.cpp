#include "ui/Main_win.h"

#include "core/ListCommands.h"
#include "core/TimerRecord.h"
#include "framework/Application_win.h"
#include "framework/Look_win.h"
#include "settings/Startup.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"
#include "support/KxLib_win.h"
#include "alarm/SoundCatalogue.h"
#include "support/AppError.h"
#include "support/AppPaths.h"
#include "support/FileIo.h"
#include "ui/BackupCommands_win.h"
#include "ui/ListAccessible_win.h"
#include "ui/MainRows.h"
#include "ui/Pictures_win.h"
#include "ui/ProgramRules.h"
#include "ui/WebLinks_win.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// The hint pauses: the first hint over a target, and the next one after a shown hint.
constexpr unsigned kHintPause = 500, kShortHintPause = 50;

fw::Shortcut Ctrl(unsigned key) {
    fw::Shortcut s;
    s.key = key;
    s.ctrl = true;
    return s;
}

// The tray's icons: at the small-icon size of the primary monitor's dpi, where the notification
// area is; the icons have a frame for each scale up to 300 %.
int SmallIconSize() {
    return fw::SmallIconSizeAt(MonitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)));
}

// A check picture list as one premultiplied strip, drawn with one alpha blend per picture (the
// image list's own drawing makes temporary bitmaps on every call, the better part of an item's
// painting).
std::unique_ptr<fw::DibBitmap> LoadCheckStrip(int size, int& count) {
    auto strip = quorvant::LoadPictureStrip(L"ilChecks", size, true);
    count = strip ? strip->Width() / size : 0;
    return strip;
}

void DrawCheckPicture(HDC dc, fw::DibBitmap& strip, int size, int count, int index, int x, int y) {
    // An index outside the strip draws nothing, which covers -1 for "no picture" and a count of 0.
    if (index < 0 || index >= count) return;
    // The constant alpha of 255 leaves the per-pixel alpha of the strip as the sole measure of
    // transparency.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, x, y, size, size, strip.DC(), index * size, 0, size, size, blend);
}

fw::Point CursorPosition() {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

} // namespace

fw::FormOptions TMainForm::Options() {
    fw::FormOptions o;
    o.className = L"TMainForm";
    o.caption = L"Quorvant";
    o.clientWidth = 634;
    o.clientHeight = 541;
    o.position = fw::FormPosition::ScreenCenter;
    // Its own top-level window with the taskbar button: another start looks for an unowned window.
    o.unowned = true;
    o.appWindow = true;
    o.dialogKeys = false;
    // Closing hides the window and leaves the program running; ending it goes through
    // host_.ExitProgram.
    o.closeAction = fw::CloseAction::Hide;
    o.color = fw::colors::Window;
    return o;
}

TMainForm::TMainForm(MainWindowHost& program, TimerList& list, MainWindowOptions& options, AutostartSwitch& autostart)
    : TMainFormBase(Options()), tbrMain(*this, {.bounds = {0, 0, 634, 30}, .buttonWidth = 97}),
      shpFrame(*this, {.bounds = {3, 34, 628, 504}, .brushClear = true}), shpLine(*this, {.bounds = {0, 30, 634, 1}}),
      lbAlarmView(*this, {.bounds = {4, 35, 626, 502}, .itemHeight = 55, .noData = true, .border = false}),
      program_(program), list_(list), options_(options), autostart_(autostart) {
    mainIcon_ = fw::LoadIconResource(L"MAINICON", SmallIconSize());
    stoppedIcon_ = fw::LoadIconResource(L"ZTRAYSTOP", SmallIconSize());
    trayMain.SetIcon(mainIcon_.Get());
    trayMain.SetTip(L"Quorvant");
    SingleLine = options_.SingleLine();
    checkStrip_ = LoadCheckStrip(24, checkCount_);
    checkSize_ = 24;
    SetMainPictures(MainPictureSize(ScaleFactorAt(WindowDpi(Handle()))));
    WireCommands();
    WireToolBar();
    toolBarFollower_.form = this;
    toolBarFollower_.cancelSnooze = actCancelSnooze.Visible();
    toolBarFollower_.online = actOpenWebsite.Visible();
    actCancelSnooze.AddObserver(toolBarFollower_);
    actOpenWebsite.AddObserver(toolBarFollower_);
    WireTray();
    fw::TakeLook(*this, fw::LookScope::Full);
    themedMenus = {&mmMain, &pmMain, &pmTray};
    OnResize = [this] {
        LayoutControls();
        if (!toolBarReady_) LayoutTimerList(); // else the tool bar's width rule runs it
        ApplyToolBarWidth(ClientWidth());
        if (Visible()) tmrSavePlacement.Restart();
    };
    OnMove = [this] {
        if (Visible()) tmrSavePlacement.Restart();
    };
    OnDpiChanged = [this] { FormDpiChanged(); };
    OnClose = [this](fw::CloseAction& action) {
        action = fw::CloseAction::Hide;
        options_.SetMainWindowVisible(false);
    };
    // Hints never use the ordinary hint window: the application's tracking tooltip shows them,
    // until the hint changes.
    fw::App().SetHintPause(kHintPause);
    fw::App().SetHintHidePause(0);
    fw::App().OnShowHint = [this](const std::wstring& text, fw::Point at) { return ShowHintStep(text, at); };
    tmrSavePlacement.OnTimer = [this] {
        tmrSavePlacement.SetEnabled(false);
        SavePlacement();
    };
    LayoutControls();
    LayoutTimerList();
    quorvant::ServeTimerListAccessible(lbAlarmView.Handle(), [this](int i) { return AccessibleName(i); });
}

bool TMainForm::ShowHintStep(const std::wstring& text, fw::Point at) {
    fw::TrackingTooltip& tip = fw::App().HintWindow();
    if (text.empty()) {
        // The hint changed (another target, or none). After a shown hint the next one follows
        // after the short pause, as when moving along the tool bar; otherwise after the long one.
        if (tip.IsVisible()) {
            tip.Hide();
            fw::App().SetHintPause(kShortHintPause);
        } else {
            fw::App().SetHintPause(kHintPause);
        }
        hintText_.clear();
        return true;
    }
    // The short pause lasts for one hint: hiding a visible hint sets it, and the next text to
    // arrive puts the long one back.
    fw::App().SetHintPause(kHintPause);
    // The same text already showing is neither made anew nor moved.
    if (text == hintText_ && tip.IsVisible()) return true;
    hintText_ = text;
    // Owned by the application window, kept on the pointer's monitor.
    tip.Show(text, at);
    return true;
}

TMainForm::~TMainForm() {
    if (fw::App().OnShowHint) {
        fw::App().OnShowHint = {};
        fw::App().HintWindow().Hide();
    }
    actCancelSnooze.RemoveObserver(cancelSnoozeSeparator_);
    actCancelSnooze.RemoveObserver(toolBarFollower_);
    actOpenWebsite.RemoveObserver(toolBarFollower_);
    tmrSavePlacement.SetEnabled(false);
    trayMain.SetActive(false);
    if (Themes().Host() == this) {
        Themes().Attach(nullptr, nullptr);
        DefaultThemeSystem().SetMainWindow(nullptr);
        fw::App().OnSettingChange = {};
    }
    DestroyHandle();
}

void TMainForm::ApplyTheme() {
    DefaultThemeSystem().SetMainWindow(this);
    SetMenuPainter(MenuPainterChoice::Main); // the menus' painter before any switch
    Themes().Attach(this, &DefaultThemeSystem());
    Themes().Startup(&options_);
    // Windows setting changes: formats, high contrast, colours, pictures, layout.
    fw::App().OnSettingChange = [](WPARAM, LPARAM) { Themes().ApplySystemSettings(); };
}

void TMainForm::UseStyleListBackground(const std::wstring& style) {
    lbAlarmView.SetColor(fw::LookByName(style).colors.content);
}

void TMainForm::ShowTrayIcon() {
    // The picture and tip are the engine's by now when the icon comes after the first display.
    trayMain.SetActive(true);
}

void TMainForm::Attach(const MainWindowParts& parts) {
    parts_ = parts;
    list_.SetOnChange([this](const TimerList::Change&) {
        TimerList& list = list_;
        if (lbAlarmView.Count() != list.Count()) lbAlarmView.SetCount(list.Count());
        if (lbAlarmView.ItemIndex() != list.ItemIndex()) lbAlarmView.SetItemIndex(list.ItemIndex());
        lbAlarmView.Invalidate();
    });
    WireList();
}

std::wstring TMainForm::AccessibleName(int index) const {
    TimerList& list = list_;
    if (index < 0 || index >= list.Count()) return {};
    return AccessibleItemName(list.Line(index), TickMoment());
}

// Takes its names from the same source as the object the constructor installs, and can be null
// just as the function it calls can.
IAccessible* TMainForm::CreateListAccessible() {
    return quorvant::CreateTimerListAccessible(lbAlarmView.Handle(), [this](int i) { return AccessibleName(i); });
}

// ---- The list view

void TMainForm::FormDpiChanged() {
    // What the theme sizes by the window's scale, then the list and the tool bar's thresholds.
    SetMainPictures(MainPictureSize(ScaleFactorAt(Dpi())));
    if (tbrMain.BorderWidth() > 0) SetToolBarBorderWidth(Scale(1)); // the look's border, 1 at 96 dpi
    if (toolBarReady_)
        LayoutToolBar();
    else
        LayoutTimerList();
    RefreshTrayIcon();
}

void TMainForm::LayoutTimerList() {
    if (!Handle()) return;
    const int dpi = Dpi();
    quorvant::TimerListTextSizes sizes;
    {
        HDC dc = itemBitmap_.DC();
        fw::Canvas canvas(dc, dpi);
        canvas.SetFontName(Theme().FontName);
        canvas.SetFontStyle(fw::Bold);
        canvas.SetFontSize(quorvant::TimeColumnFontSize(SingleLine));
        sizes.timeWidth = canvas.TextWidth(L"000:00:00");
        sizes.daysWidth = canvas.TextWidth(Lang.CountText(999999, Lang.DayWord, Lang.DaysWord));
        canvas.SetFontStyle(fw::Regular);
        canvas.SetFontSize(10);
        sizes.rowHeight = canvas.TextHeight(L"Wq");
    }
    itemFontInDC_ = nullptr; // the canvas measured with fonts of its own
    dcPenInDC_ = false;
    quorvant::TimerListLayout next = quorvant::LayoutTimerList(dpi, SingleLine, lbAlarmView.ClientWidth(), sizes);
    if (!checkStrip_ || checkSize_ != next.pictureSize) {
        checkStrip_ = LoadCheckStrip(next.pictureSize, checkCount_);
        checkSize_ = next.pictureSize;
    }
    layout_ = next;
    if (lbAlarmView.ItemHeight() != layout_.itemHeight) lbAlarmView.SetItemHeight(layout_.itemHeight);
    // Languages, locale formats and the mode change the texts; the new layout repaints everything.
    itemTexts_.clear();
    ForgetPaintedItems();
    lbAlarmView.Invalidate();
}

// Reads the pointer afresh, which suits a click. Painting passes its own pointer position to the
// layout function instead and so avoids a reading per item.
bool TMainForm::InToggleZone(const fw::Rect& item) const {
    fw::Point p = lbAlarmView.ScreenToClient(CursorPosition());
    return quorvant::InToggleZone(layout_, {item.left, item.top, item.right, item.bottom}, p.x, p.y);
}

bool TMainForm::InResetZone(const fw::Rect& item) const {
    fw::Point p = lbAlarmView.ScreenToClient(CursorPosition());
    return quorvant::InResetZone(layout_, {item.left, item.top, item.right, item.bottom}, p.x, p.y);
}

void TMainForm::ForgetPaintedItems() {
    // Dropping the keys keeps a later pass from taking a row painted with an old theme or layout
    // for a current one.
    paintedKeys_.clear();
}

void TMainForm::SelectItemFont(HDC dc, HFONT font) {
    // Each selection of a font asks the display driver about it (under Wine, X resource queries):
    // the bitmap keeps the font it was given until another is needed.
    if (font == itemFontInDC_) return;
    SelectObject(dc, font);
    itemFontInDC_ = font;
}

void TMainForm::EnsureItemFonts() {
    const TKxTheme& theme = Theme();
    const int timeSize = quorvant::TimeColumnFontSize(SingleLine);
    if (timeFont_ && textFont_ && itemFontName_ == theme.FontName && itemFontTimeSize_ == timeSize &&
        itemFontDpi_ == Dpi())
        return;
    fw::FontSpec spec;
    spec.name = theme.FontName;
    spec.style = fw::Bold;
    spec.size = timeSize;
    fw::Font time = fw::CreateFontFromSpec(spec, true, Dpi());
    spec.style = fw::Regular;
    spec.size = 10;
    fw::Font text = fw::CreateFontFromSpec(spec, true, Dpi());
    // The bitmap's DC must never hold a deleted font.
    SelectObject(itemBitmap_.DC(), GetStockObject(DEFAULT_GUI_FONT));
    itemFontInDC_ = nullptr;
    timeFont_ = std::move(time);
    textFont_ = std::move(text);
    itemFontName_ = theme.FontName;
    itemFontTimeSize_ = timeSize;
    itemFontDpi_ = Dpi();
}

const TMainForm::ItemTexts& TMainForm::TextsOf(int index, const std::wstring& line) {
    // The reference returned points into this vector. It holds until a call for a higher index
    // makes the vector grow or LayoutTimerList clears it, so use it at once and do not store it.
    if (static_cast<size_t>(index) >= itemTexts_.size()) itemTexts_.resize(static_cast<size_t>(index) + 1);
    ItemTexts& t = itemTexts_[static_cast<size_t>(index)];
    // The line itself is the key, so an edited timer renews its texts without being told. An empty
    // line is worked out each time, because a fresh entry looks the same. Language and view mode
    // are not part of the key; LayoutTimerList clears the cache when they change.
    if (t.line != line || t.line.empty()) {
        t.line = line;
        t.schedule = ::ScheduleText(line);
        // Only the texts that the present view draws are made; those of the other view are
        // emptied.
        if (SingleLine) {
            t.singleLine = quorvant::SingleLineText(line);
            t.label.clear();
            t.sound.clear();
        } else {
            t.singleLine.clear();
            t.label = quorvant::LabelDisplayText(ReadLabel(line));
            std::wstring sound = ReadSound(line);
            t.sound = sound.empty() ? std::wstring() : SoundDisplayName(Lang.SoundNames, sound);
        }
    }
    return t;
}

TMainForm::ItemPaint TMainForm::ItemPaintFor(int index, const std::wstring& line, const fw::Rect& rect,
                                             bool selected, fw::Point cursor) const {
    ItemPaint p;
    const int width = rect.Width(), height = rect.Height();
    const quorvant::ItemRect item{rect.left, rect.top, rect.right, rect.bottom};
    RECT client{};
    GetClientRect(lbAlarmView.Handle(), &client);
    p.frame = quorvant::ItemFrameFor(width, height, list_.Count(), layout_.itemHeight > 0 ? layout_.itemHeight : height,
                                     client.bottom);
    p.time = quorvant::TimeColumnFor(layout_, height, line, TickMoment());
    p.pictures = quorvant::ItemPicturesFor(layout_, height, line, quorvant::InToggleZone(layout_, item, cursor.x, cursor.y),
                                           quorvant::InResetZone(layout_, item, cursor.x, cursor.y));
    p.key.known = true;
    p.key.line = line;
    p.key.timeText = p.time.shown ? p.time.text : std::wstring();
    p.key.rect = rect;
    p.key.selected = selected;
    p.key.hot = HotIndex == index;
    p.key.scrolling = p.frame.scrolling;
    p.key.toggleIndex = p.pictures.toggleIndex;
    p.key.resetIndex = p.pictures.hasReset ? p.pictures.resetIndex : -1;
    return p;
}

namespace {

COLORREF Rgb(fw::Color c) {
    return fw::ToColorRef(c);
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
    // The stock DC brush takes its colour from the DC, so no brush has to be created and deleted
    // for a fill.
    SetDCBrushColor(dc, c);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void PaintBand(HDC dc, const RECT& r, fw::Color top, fw::Color bottom) {
    uint32_t c1 = static_cast<uint32_t>(Rgb(top)), c2 = static_cast<uint32_t>(Rgb(bottom));
    // A flat band takes one fill instead of one per pixel row.
    if (c1 == c2) {
        Fill(dc, r, c1);
        return;
    }
    std::vector<uint32_t> rows = quorvant::BandRows(c1, c2, r.bottom - r.top);
    for (size_t i = 0; i < rows.size(); ++i) {
        int y = r.top + static_cast<int>(i);
        Fill(dc, RECT{r.left, y, r.right, y + 1}, rows[i]);
    }
}

void DrawItemText(HDC dc, const std::wstring& text, RECT r, UINT flags) {
    // Without DT_MODIFYSTRING the ellipsis is drawn, never written into the text.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
}

} // namespace

void TMainForm::PaintItem(int index, const fw::DrawItemState& state, const fw::Rect& rect, HDC target,
                          bool timeOnly) {
    TimerList& list = list_;
    if (index < 0 || index >= list.Count()) return;
    const bool direct = std::exchange(directPaint_, false);
    if (static_cast<size_t>(index) >= paintedKeys_.size()) paintedKeys_.resize(static_cast<size_t>(index) + 1);
    paintedKeys_[static_cast<size_t>(index)].known = false;
    try {
        const std::wstring& line = list.Line(index);
        const int width = rect.Width(), height = rect.Height();
        if (width <= 0 || height <= 0) return;
        itemBitmap_.SetSize(width, height);
        EnsureItemFonts();
        HDC dc = itemBitmap_.DC();
        const TKxTheme& theme = Theme();
        const bool passReading = pointer_.has_value();
        const fw::Point pointer = PointerFor(index);
        if (!passReading) pointer_.reset();
        ItemPaint paint = ItemPaintFor(index, line, rect, state.selected, pointer);
        const quorvant::ItemRect& timeRect = paint.time.rect;
        timeOnly = timeOnly && paint.time.shown && timeRect.right > timeRect.left && timeRect.bottom > timeRect.top;
        // The ground under the time column is painted as under the whole item, clipped to it.
        if (timeOnly) IntersectClipRect(dc, timeRect.left, timeRect.top, timeRect.right, timeRect.bottom);
        struct ClipEnd {
            HDC dc;
            bool clipped;
            ~ClipEnd() {
                if (clipped) SelectClipRgn(dc, nullptr);
            }
        } clipEnd{dc, timeOnly};
        Fill(dc, RECT{0, 0, width, height}, Rgb(state.selected ? theme.SelectedBrush : theme.NormalTop));
        fw::Color pen = theme.NormalLine, text = theme.NormalText;
        fw::Color bandTop = theme.NormalTop, bandBottom = theme.NormalBottom;
        if (state.selected) {
            pen = theme.SelectedLine, text = theme.SelectedText;
            bandTop = theme.SelectedTop, bandBottom = theme.SelectedBottom;
        } else if (HotIndex == index) {
            pen = theme.HotLine, text = theme.HotText;
            bandTop = theme.HotTop, bandBottom = theme.HotBottom;
        }
        if (!dcPenInDC_) {
            SelectObject(dc, GetStockObject(DC_PEN)); // kept: only its colour changes
            dcPenInDC_ = true;
        }
        SetDCPenColor(dc, Rgb(pen));
        MoveToEx(dc, 0, height - 1, nullptr);
        if (!paint.frame.scrolling) {
            LineTo(dc, width, height - 1);
        } else {
            LineTo(dc, width - 1, height - 1);
            LineTo(dc, width - 1, -1);
        }
        const quorvant::ItemRect& band = paint.frame.band;
        PaintBand(dc, RECT{band.left, band.top, band.right, band.bottom}, bandTop, bandBottom);

        SetBkMode(dc, TRANSPARENT);
        try {
            const quorvant::TimeColumn& time = paint.time;
            auto drawTime = [&] {
                if (!time.shown) return;
                SelectItemFont(dc, timeFont_.Get());
                SetTextColor(dc, Rgb(time.dim ? theme.DimText : text));
                DrawItemText(dc, time.text, RECT{time.rect.left, time.rect.top, time.rect.right, time.rect.bottom},
                             time.twoLines ? DT_RIGHT | DT_TOP | DT_NOPREFIX
                                           : DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            };
            auto drawTexts = [&] {
                SetTextColor(dc, Rgb(text));
                SelectItemFont(dc, textFont_.Get());
                const ItemTexts& texts = TextsOf(index, line);
                const quorvant::ItemRect t = quorvant::TextColumnRect(layout_, width, height);
                const RECT r{t.left, t.top, t.right, t.bottom};
                if (SingleLine) {
                    DrawItemText(dc, texts.singleLine, r,
                                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
                } else {
                    DrawItemText(dc, texts.label, r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
                    DrawItemText(dc, texts.schedule, r,
                                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX);
                    if (!texts.sound.empty()) {
                        SetTextColor(dc, Rgb(theme.DimText));
                        DrawItemText(dc, texts.sound, r,
                                     DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX);
                    }
                }
            };
            // The columns do not overlap, so either may come first: the one whose font the bitmap
            // already holds, and a run of items switches fonts once per item, not twice.
            if (timeOnly) {
                drawTime();
            } else if (itemFontInDC_ == textFont_.Get()) {
                drawTexts();
                drawTime();
            } else {
                drawTime();
                drawTexts();
            }
        } catch (...) {
            // The item keeps its background and pictures.
        }

        if (timeOnly) {
            // The pictures end where the time column begins.
            BitBlt(target, rect.left + timeRect.left, rect.top + timeRect.top, timeRect.right - timeRect.left,
                   timeRect.bottom - timeRect.top, dc, timeRect.left, timeRect.top, SRCCOPY);
            if (direct) paintedKeys_[static_cast<size_t>(index)] = std::move(paint.key);
            return;
        }
        if (checkStrip_) {
            const quorvant::ItemPictures& pictures = paint.pictures;
            DrawCheckPicture(dc, *checkStrip_, checkSize_, checkCount_, pictures.toggleIndex, pictures.toggleX,
                             pictures.y);
            if (pictures.hasReset)
                DrawCheckPicture(dc, *checkStrip_, checkSize_, checkCount_, pictures.resetIndex, pictures.resetX,
                                 pictures.y);
        }
        itemBitmap_.CopyTo(target, rect.left, rect.top);
        if (direct) paintedKeys_[static_cast<size_t>(index)] = std::move(paint.key);
    } catch (...) {
        // Painting never raises: the item stays as it was.
    }
}

fw::Point TMainForm::PointerFor(int index) {
    // The pointer lies over the hot item only (a move over the list makes the item under it hot and
    // leaving the list ends it); any other item is outside both zones. Reading the pointer asks the
    // window system (under X a round trip to the server), so one reading serves a whole pass, and
    // while the pointer rests where it last moved over the list, that move's position serves every
    // second's pass.
    if (index != HotIndex) return {-1, -1};
    if (!pointer_) pointer_ = lastMove_ ? *lastMove_ : lbAlarmView.ScreenToClient(CursorPosition());
    return *pointer_;
}

// Every message to the list passes its subclass chain, whose data Windows keeps in a window
// property (under Wine a server round trip each): the per-second and hot-tracking paths ask the
// list as little as they can and compute item rectangles themselves.
TMainForm::ListGeometry TMainForm::CurrentListGeometry() const {
    ListGeometry g;
    HWND list = lbAlarmView.Handle();
    // valid is set in the last step alone, so after an early return Shows refuses any index and
    // nothing is painted.
    if (!list || !IsWindowVisible(list)) return g;
    // The height known from the layout saves a question to the list; the list is asked only before
    // a layout has given one.
    g.itemHeight = layout_.itemHeight > 0 ? layout_.itemHeight : lbAlarmView.ItemHeight();
    g.count = lbAlarmView.Count();
    if (g.itemHeight <= 0 || g.count <= 0) return g;
    RECT client{};
    GetClientRect(list, &client);
    g.width = client.right;
    g.height = client.bottom;
    g.top = lbAlarmView.TopIndex();
    g.selected = lbAlarmView.ItemIndex();
    g.valid = true;
    return g;
}

fw::Rect TMainForm::ListGeometry::ItemRect(int index) const {
    // With top 3 and a height of 55, item 5 runs from (5 - 3) * 55 = 110 to 165. The sum holds
    // because all items have the same height. An item above the top gets a negative position.
    const int y = (index - top) * itemHeight;
    return {0, y, width, y + itemHeight};
}

bool TMainForm::ListGeometry::Shows(int index) const {
    // A row that is partly visible at the bottom counts. In a list 502 high with rows of 55, the
    // tenth row from the top starts at 495 and is still shown; the next, at 550, is not.
    return valid && index >= top && index < count && (index - top) * itemHeight < height;
}

void TMainForm::RedrawTimerItem(int index) {
    RedrawTimerItem(index, CurrentListGeometry());
}

void TMainForm::RedrawTimerItem(int index, const ListGeometry& g, HDC listDC, bool timeOnly) {
    if (index < 0 || !g.Shows(index)) return;
    std::optional<fw::WindowDC> own;
    if (!listDC) {
        own.emplace(lbAlarmView.Handle());
        listDC = own->Get();
    }
    if (!listDC) return;
    fw::DrawItemState state;
    state.selected = index == g.selected;
    directPaint_ = true;
    PaintItem(index, state, g.ItemRect(index), listDC, timeOnly);
    directPaint_ = false;
}

void TMainForm::RepaintTimerList() {
    // A new look repaints every item; otherwise only the visible items whose painting changed
    // (each second: the time column of running timers), each painted whole at once.
    if (!paintedTheme_ || !(*paintedTheme_ == Theme())) {
        paintedTheme_ = Theme();
        ForgetPaintedItems();
        lbAlarmView.Invalidate();
        return;
    }
    const ListGeometry g = CurrentListGeometry();
    if (!g.valid) return;
    TimerList& list = list_;
    const int count = std::min(list.Count(), g.count);
    // Keys reach as far as the last row shown: the rows below it cost nothing.
    int end = std::max(g.top, 0);
    while (end < count && g.Shows(end)) ++end;
    paintedKeys_.resize(static_cast<size_t>(end));
    pointer_.reset();
    // One DC of the list for every row that changed (each DC is a server round trip under Wine).
    // Each row goes to the screen on its own: a band of rows painted off screen first would cost
    // a bitmap of the whole list in memory, for no fewer wake-ups.
    // A row whose time alone changed (a running timer's second) gets its time column only: the
    // other columns' texts and pictures lie outside it and stay as they are.
    std::optional<fw::WindowDC> dc;
    for (int i = std::max(g.top, 0); i < count && g.Shows(i); ++i) {
        const ItemPaintKey& painted = paintedKeys_[static_cast<size_t>(i)];
        bool timeOnly = false;
        if (painted.known) {
            const ItemPaintKey now = ItemPaintFor(i, list.Line(i), g.ItemRect(i), i == g.selected, PointerFor(i)).key;
            if (painted == now) continue;
            ItemPaintKey sameTime = painted;
            sameTime.timeText = now.timeText;
            timeOnly = sameTime == now && !now.timeText.empty();
        }
        if (!dc) dc.emplace(lbAlarmView.Handle());
        if (!dc->Get()) break;
        RedrawTimerItem(i, g, dc->Get(), timeOnly);
    }
    pointer_.reset();
}

void TMainForm::OnListMouseMove(fw::Point p) {
    // The move's own position is where the pointer is now: no reading of the pointer is needed.
    const ListGeometry g = CurrentListGeometry();
    int under = -1;
    if (g.valid && p.x >= 0 && p.x < g.width && p.y >= 0 && p.y < g.height) {
        under = g.top + p.y / g.itemHeight;
        if (under >= g.count) under = -1;
    }
    quorvant::HotTrackStep step = quorvant::HotTrackMove(HotIndex, under);
    HotIndex = step.hotIndex;
    lastMove_ = p;
    pointer_ = p; // the two items' pictures follow it
    RedrawTimerItem(step.redrawFirst, g);
    RedrawTimerItem(step.redrawSecond, g);
    pointer_.reset();
    if (step.updateActions) UpdateListActions();
}

void TMainForm::OnListMouseDown() {
    if (HotIndex < 0 || HotIndex >= lbAlarmView.Count()) return;
    fw::Rect item = lbAlarmView.ItemRect(HotIndex);
    bool toggle = InToggleZone(item);
    if (!toggle && !InResetZone(item)) return;
    lbAlarmView.SetItemIndex(HotIndex);
    list_.SetItemIndex(HotIndex);
    UpdateListActions();
    if (toggle)
        actEnable.Execute();
    else if (actReset.Visible() && actReset.Enabled())
        actReset.Execute();
}

void TMainForm::WireList() {
    lbAlarmView.OnDrawItem = [this](int index, const fw::DrawItemState& state, const fw::Rect& rect, HDC dc) {
        PaintItem(index, state, rect, dc);
    };
    lbAlarmView.OnClick = [this] {
        list_.SetItemIndex(lbAlarmView.ItemIndex());
        UpdateListActions();
    };
    lbAlarmView.OnDblClick = [this] {
        if (HotIndex >= 0 && HotIndex < lbAlarmView.Count()) {
            fw::Rect item = lbAlarmView.ItemRect(HotIndex);
            if (InToggleZone(item) || InResetZone(item)) return;
        }
        actEdit.Execute();
    };
    lbAlarmView.OnMouseMove = [this](fw::ShiftState, fw::Point p) { OnListMouseMove(p); };
    lbAlarmView.OnMouseLeave = [this] {
        quorvant::HotTrackStep step = quorvant::HotTrackLeave(HotIndex);
        HotIndex = step.hotIndex;
        lastMove_.reset();
        RedrawTimerItem(step.redrawFirst);
    };
    lbAlarmView.OnMouseDown = [this](fw::MouseButton, fw::ShiftState, fw::Point) { OnListMouseDown(); };
    lbAlarmView.OnContextPopup = [this](fw::ContextPopupEvent& e) {
        fw::Point p = e.position;
        if (p.x == -1 && p.y == -1) {
            // From the keyboard: under the selected item.
            int i = lbAlarmView.ItemIndex();
            fw::Rect r = i >= 0 ? lbAlarmView.ItemRect(i) : fw::Rect{};
            p = {r.left + layout_.timeColumnLeft, r.bottom};
        } else {
            int under = lbAlarmView.ItemAtPos(p);
            if (under >= 0) {
                lbAlarmView.SetItemIndex(under);
                list_.SetItemIndex(under);
            }
        }
        UpdateListActions();
        fw::Point screen = lbAlarmView.ClientToScreen(p);
        pmMain.Popup(screen, Handle());
        e.handled = true;
    };
    lbAlarmView.OnKeyDown = [this](fw::KeyEvent& e) {
        if (e.shift.Any()) return;
        switch (e.key) {
        case VK_RETURN:
            actEdit.Execute();
            break;
        case VK_SPACE:
            actEnable.Execute();
            break;
        case VK_INSERT:
            actAdd.Execute();
            break;
        case VK_DELETE:
            actDelete.Execute();
            break;
        default:
            return;
        }
        e.handled = true;
    };
}

void TMainForm::ApplySingleLineView() {
    if (miSingleLine) miSingleLine->SetChecked(SingleLine);
    LayoutTimerList();
}

void TMainForm::UpdateListActions() {
    ListActionState s = ComputeListActions(list_);
    actEnable.SetEnabled(s.enableEnabled);
    actEnable.SetChecked(s.enableChecked);
    actReset.SetVisible(s.resetVisible);
    actReset.SetEnabled(s.resetEnabled);
    actEdit.SetEnabled(s.editEnabled);
    actDelete.SetEnabled(s.deleteEnabled);
    actClone.SetEnabled(s.cloneEnabled);
    actOpenWebsite.SetEnabled(s.editEnabled);
}

// ---- Commands and menus

namespace {

// What the menus hold besides commands: a separator.
constexpr MainCommand kSeparator = MainCommand::Count;

// The menus, entry by entry.
// clang-format off
constexpr MainCommand kMainMenu[] = {
    MainCommand::FileMenu, MainCommand::TimerMenu, MainCommand::OptionsMenu, MainCommand::HelpMenu};
constexpr MainCommand kFileMenu[] = {
    MainCommand::Load, MainCommand::Save, kSeparator,
    MainCommand::Exit};
// The main menu's "Timer" and the list's context menu.
constexpr MainCommand kTimerMenu[] = {
    MainCommand::Enable, MainCommand::Reset, kSeparator,
    MainCommand::Add, MainCommand::Edit, MainCommand::Clone, MainCommand::Delete, kSeparator,
    MainCommand::OpenWebsite};
constexpr MainCommand kOptionsMenu[] = {
    MainCommand::SnoozeMenu, MainCommand::PlaySoundMenu, kSeparator,
    MainCommand::Autostart, MainCommand::ChangeTheme, MainCommand::SingleLine, MainCommand::ArrangeMenu,
    MainCommand::StayOnTop, kSeparator,
    MainCommand::LanguageMenu};
// Then its own separator and the snooze lengths.
constexpr MainCommand kSnoozeMenu[] = {MainCommand::CancelSnooze};
constexpr MainCommand kHelpMenu[] = {
    MainCommand::Help, kSeparator,
    MainCommand::HomePage, MainCommand::Nightjar, kSeparator,
    MainCommand::Rate, MainCommand::Donate};
constexpr MainCommand kTrayMenu[] = {
    MainCommand::Open, kSeparator,
    MainCommand::Autostart, kSeparator,
    MainCommand::Add, kSeparator,
    MainCommand::Help, MainCommand::HomePage, kSeparator,
    MainCommand::Exit};
// clang-format on

fw::Shortcut Key(unsigned key) {
    fw::Shortcut s;
    s.key = key;
    return s;
}

fw::Shortcut CtrlShiftAlt(unsigned key) {
    fw::Shortcut s = Ctrl(key);
    s.shift = s.alt = true;
    return s;
}

} // namespace

// clang-format off
// One row per command, in the order of the action list. A row with an action makes the action
// (menus show it through the action); one without makes a menu item of its own. Captions with a
// text number 0 are composed in ApplyLanguage.
const TMainForm::CommandRow TMainForm::kCommands[] = {
    {MainCommand::Add, &TMainForm::actAdd, nullptr, L"actAdd", L"Add", 1, 0, Ctrl('N'),
     [](TMainForm& f) { f.RunListCommand(&ListCommands::Add); }},
    {MainCommand::Edit, &TMainForm::actEdit, nullptr, L"actEdit", L"Edit", 2, 1, Ctrl(VK_RETURN),
     [](TMainForm& f) { f.RunListCommand(&ListCommands::Edit); }},
    {MainCommand::Delete, &TMainForm::actDelete, nullptr, L"actDelete", L"Delete", 3, 2, Ctrl(VK_DELETE),
     [](TMainForm& f) { f.RunListCommand(&ListCommands::Delete); }},
    {MainCommand::Clone, &TMainForm::actClone, nullptr, L"actClone", L"Clone", 6, 10, {},
     [](TMainForm& f) { f.RunListCommand(&ListCommands::Clone); }},
    {MainCommand::Enable, &TMainForm::actEnable, nullptr, L"actEnable", L"Enabled", 10, -1, Ctrl('E'),
     [](TMainForm& f) { f.RunListCommand(&ListCommands::ToggleEnabled); }},
    // Reset runs only while it is shown and enabled (a shortcut reaches a hidden action too).
    {MainCommand::Reset, &TMainForm::actReset, nullptr, L"actReset", L"Reset", 67, 6, Ctrl('R'),
     [](TMainForm& f) {
         if (f.actReset.Visible() && f.actReset.Enabled()) f.RunListCommand(&ListCommands::Reset);
     }},
    {MainCommand::CancelSnooze, &TMainForm::actCancelSnooze, nullptr, L"actCancelSnooze", L"Cancel Snooze", 130, 17,
     {}, [](TMainForm& f) { f.RunListCommand(&ListCommands::CancelSnooze); }, nullptr, CommandRow::kHidden},
    {MainCommand::HomePage, &TMainForm::actHomePage, nullptr, L"actHomePage", L"Quorvant Home Page", 0, 11, {},
     [](TMainForm&) { quorvant::OpenWebPage(quorvant::WebPage::HomePage); }},
    {MainCommand::Nightjar, &TMainForm::actNightjar, nullptr, L"actNightjar", L"Nightjar Home Page", 0, 16, {},
     [](TMainForm&) { quorvant::OpenWebPage(quorvant::WebPage::Sibling); }},
    {MainCommand::Help, &TMainForm::actHelp, nullptr, L"actHelp", L"Help", 0, 9, Key(VK_F1),
     [](TMainForm&) { quorvant::OpenWebPage(quorvant::WebPage::Help); }},
    {MainCommand::Donate, &TMainForm::actDonate, nullptr, L"actDonate", L"Donate", 116, 15, {},
     [](TMainForm&) { quorvant::OpenWebPage(quorvant::WebPage::Donate); }},
    {MainCommand::Rate, &TMainForm::actRate, nullptr, L"actRate", L"Rate and review", 186, 32, {},
     [](TMainForm&) { quorvant::OpenWebPage(quorvant::WebPage::Rate); }, nullptr, CommandRow::kHidden},
    {MainCommand::OpenWebsite, &TMainForm::actOpenWebsite, nullptr, L"actOpenWebsite", L"Online Timer", 176, 20, {},
     [](TMainForm& f) { f.OpenOnlineTimer(); }, nullptr, CommandRow::kHidden},
    {MainCommand::ChangeTheme, &TMainForm::actChangeTheme, nullptr, L"actChangeTheme", L"Night Mode", 125, 31, {},
     [](TMainForm& f) { Themes().ChangeTheme(&f.options_); }},
    // The state of the Run value is read back after every toggle, so a refused write leaves it
    // unchecked.
    {MainCommand::Autostart, &TMainForm::actAutostart, nullptr, L"actAutostart", L"Run at Windows startup", 0, -1,
     {},
     [](TMainForm& f) {
         f.autostart_.Toggle();
         f.actAutostart.SetChecked(f.autostart_.Enabled());
     },
     nullptr, CommandRow::kNoHint},
    {MainCommand::Exit, &TMainForm::actExit, nullptr, L"actExit", L"Exit", 9, 12, {},
     [](TMainForm& f) { f.program_.ExitProgram(); }, nullptr, CommandRow::kNoHint},
    {MainCommand::CreateScreenshots, &TMainForm::actCreateScreenshots, nullptr, L"actCreateScreenshots", L"", 0, -1,
     CtrlShiftAlt('K'), [](TMainForm& f) { f.CreateScreenshots(); }, nullptr, CommandRow::kNoHint},
    // The tool bar's button for the sibling product shows its name alone, never translated; it is
    // in no menu and not in the action list.
    {MainCommand::NightjarButton, &TMainForm::actNightjarButton, nullptr, L"", L"Nightjar", 0, 16, {},
     [](TMainForm& f) { f.actNightjar.Execute(); }, nullptr, CommandRow::kNoHint | CommandRow::kNotListed},

    // The menus' own items.
    {MainCommand::FileMenu, nullptr, &TMainForm::miFile, L"miFile", L"File", 13, -1, {}, nullptr,
     [](TMainForm& f, fw::MenuItem& m) { f.AddMenuEntries(m, kFileMenu); }},
    {MainCommand::Load, nullptr, &TMainForm::miLoad, L"miLoad", L"Load from File", 103, 14, {},
     [](TMainForm& f) { f.LoadFromFile(); }},
    {MainCommand::Save, nullptr, &TMainForm::miSave, L"miSave", L"Save to File", 101, 4, {},
     [](TMainForm& f) { f.SaveToFile(); }},
    {MainCommand::TimerMenu, nullptr, &TMainForm::miTimer, L"miTimer", L"Timer", 58, -1, {}, nullptr,
     [](TMainForm& f, fw::MenuItem& m) { f.AddMenuEntries(m, kTimerMenu); }},
    {MainCommand::OptionsMenu, nullptr, &TMainForm::miOptions, L"miOptions", L"Options", 104, -1, {}, nullptr,
     [](TMainForm& f, fw::MenuItem& m) { f.AddMenuEntries(m, kOptionsMenu); }},
    {MainCommand::SnoozeMenu, nullptr, &TMainForm::miSnooze, L"miSnooze", L"Snooze", 34, -1, {}, nullptr,
     [](TMainForm& f, fw::MenuItem& m) {
         f.AddMenuEntries(m, kSnoozeMenu);
         f.FillSnoozeMenu(m);
     }},
    {MainCommand::PlaySoundMenu, nullptr, &TMainForm::miPlaySound, L"miPlaySound", L"Play Sound", 133, -1, {},
     nullptr, [](TMainForm& f, fw::MenuItem& m) { f.FillPlaySoundMenu(m); }},
    {MainCommand::SingleLine, nullptr, &TMainForm::miSingleLine, L"miSingleLine", L"Single Line", 122, -1, {},
     [](TMainForm& f) { f.ToggleSingleLine(); },
     [](TMainForm& f, fw::MenuItem& m) { m.SetChecked(f.SingleLine); }},
    {MainCommand::ArrangeMenu, nullptr, &TMainForm::miArrangeBy, L"miArrangeBy", L"Arrange by", 180, -1, {}, nullptr,
     [](TMainForm& f, fw::MenuItem& m) { f.FillArrangeMenu(m); }},
    {MainCommand::StayOnTop, nullptr, &TMainForm::miStayOnTop, L"miStayOnTop", L"Always on Top", 59, -1, {},
     [](TMainForm& f) { f.SetStayOnTopOption(!f.stayOnTop_); }},
    // Filled by BuildLanguageMenu; hidden until a language is listed.
    {MainCommand::LanguageMenu, nullptr, &TMainForm::miLanguage, L"miLanguage", L"Language", 105, -1, {}, nullptr,
     [](TMainForm&, fw::MenuItem& m) { m.SetVisible(false); }},
    {MainCommand::HelpMenu, nullptr, &TMainForm::miHelpMenu, L"miHelp", L"Help", 12, -1, {}, nullptr,
     [](TMainForm& f, fw::MenuItem& m) { f.AddMenuEntries(m, kHelpMenu); }},
    // The tray's "Open": its caption is the program and its version.
    {MainCommand::Open, nullptr, &TMainForm::pmitOpen, L"pmitOpen", L"", 0, 13, {}, [](TMainForm& f) { f.OpenFromTray(); },
     [](TMainForm&, fw::MenuItem& m) {
         m.SetCaption(L"Quorvant " + GetFileVersionText());
         m.SetDefault(true);
     }},
};
// clang-format on

const TMainForm::CommandRow& TMainForm::Row(MainCommand command) {
    return kCommands[static_cast<size_t>(command)];
}

fw::Action& TMainForm::ActionFor(MainCommand command) {
    return this->*Row(command).action;
}

fw::MenuItem* TMainForm::MenuItemFor(MainCommand command) {
    const CommandRow& row = Row(command);
    return row.item ? this->*row.item : nullptr;
}

void TMainForm::RunListCommand(void (ListCommands::*command)()) {
    if (ListCommands* commands = parts_.commands) (commands->*command)();
}

void TMainForm::OpenOnlineTimer() {
    TimerList& list = list_;
    int i = list.ItemIndex();
    if (i < 0 || i >= list.Count()) return;
    quorvant::OpenOnlineTimer(quorvant::OnlineTimerInputFromLine(list.Line(i), Themes().IsLightTheme()));
}

void TMainForm::OpenFromTray() {
    if (!Visible()) ShowMainWindow(false);
    WaitProcessingMessages(100);
    BringWindowToFront(Handle());
}

void TMainForm::WireCommands() {
    static_assert(std::size(kCommands) == static_cast<size_t>(MainCommand::Count));
    for (size_t i = 0; i < std::size(kCommands); ++i) {
        const CommandRow& row = kCommands[i];
        if (static_cast<size_t>(row.command) != i) throw std::logic_error("command table out of order");
        if (!row.action) continue;
        fw::Action& action = this->*row.action;
        if (!(row.flags & CommandRow::kNotListed)) action.SetName(row.name);
        action.SetCaption(row.caption);
        if (!(row.flags & CommandRow::kNoHint)) action.SetHint(row.caption);
        action.SetImageIndex(row.picture);
        action.SetShortcut(row.shortcut);
        if (row.flags & CommandRow::kHidden) action.SetVisible(false);
        auto execute = row.execute;
        action.OnExecute = [this, execute](fw::Action&) { execute(*this); };
        if (!(row.flags & CommandRow::kNotListed)) alMain.Add(action);
    }
    SetActionList(&alMain);

    AddMenuEntries(mmMain.Items(), kMainMenu);
    AddMenuEntries(pmMain.Items(), kTimerMenu);
    AddMenuEntries(pmTray.Items(), kTrayMenu);
    for (fw::Menu* m : std::initializer_list<fw::Menu*>{&mmMain, &pmMain, &pmTray}) m->SetImages(ilMain_);
    SetMenu(&mmMain);
    lbAlarmView.SetPopupMenu(&pmMain);
}

void TMainForm::AddMenuEntries(fw::MenuItem& parent, std::span<const MainCommand> entries) {
    for (MainCommand command : entries) {
        if (command == kSeparator) {
            parent.AddSeparator();
            continue;
        }
        const CommandRow& row = Row(command);
        if (row.action) {
            parent.Add(this->*row.action);
            continue;
        }
        fw::MenuItem& item = parent.Add(row.caption);
        item.SetName(row.name);
        if (row.picture >= 0) item.SetImageIndex(row.picture);
        if (row.execute) {
            auto execute = row.execute;
            item.OnClick = [this, execute](fw::MenuItem&) { execute(*this); };
        }
        if (row.item) this->*row.item = &item;
        if (row.fill) row.fill(*this, item);
    }
}

void TMainForm::FillSnoozeMenu(fw::MenuItem& menu) {
    // The separator under "Cancel Snooze" shows only with it.
    miCancelSnoozeSep = &menu.AddSeparator();
    miCancelSnoozeSep->SetVisible(actCancelSnooze.Visible());
    cancelSnoozeSeparator_.separator = miCancelSnoozeSep;
    actCancelSnooze.AddObserver(cancelSnoozeSeparator_);
    const int snoozeMinutes = options_.SnoozeTime() / 60;
    for (int n = 1; n <= 10; ++n) {
        fw::MenuItem& item = menu.Add(std::to_wstring(n));
        item.SetName(L"miSnooze" + std::to_wstring(n));
        item.SetRadioGroup(1);
        item.SetTag(n);
        item.OnClick = [this](fw::MenuItem& i) {
            i.SetChecked(true);
            options_.SetSnoozeTime(static_cast<int>(i.Tag()) * 60);
        };
        if (n == snoozeMinutes) item.SetChecked(true);
        snoozeItems_.push_back(&item);
    }
}

void TMainForm::FillPlaySoundMenu(fw::MenuItem& menu) {
    const int duration = options_.PlaySoundDuration();
    for (int n = 0; n <= 5; ++n) {
        fw::MenuItem& item = menu.Add(L"-" + std::to_wstring(n));
        item.SetName(L"miPlaySoundDuration" + std::to_wstring(n));
        item.SetRadioGroup(5);
        item.SetTag(n);
        item.OnClick = [this](fw::MenuItem& i) {
            i.SetChecked(true);
            options_.SetPlaySoundDuration(static_cast<int>(i.Tag()));
        };
        if (n == duration) item.SetChecked(true);
        durationItems_.push_back(&item);
    }
}

void TMainForm::FillArrangeMenu(fw::MenuItem& menu) {
    const int arrangement = options_.ArrangeBy();
    for (int n = 0; n <= 5; ++n) {
        fw::MenuItem& item = menu.Add(L"-" + std::to_wstring(n));
        item.SetName(L"miArrangeBy" + std::to_wstring(n));
        item.SetRadioGroup(6);
        item.SetTag(n);
        item.OnClick = [this](fw::MenuItem& i) {
            i.SetChecked(true);
            const int chosen = static_cast<int>(i.Tag());
            options_.SetArrangeBy(chosen);
            if (parts_.order) parts_.order->Arrange(chosen);
        };
        if (n == arrangement) item.SetChecked(true);
        arrangeItems_.push_back(&item);
    }
}

void TMainForm::ToggleSingleLine() {
    SingleLine = !SingleLine;
    miSingleLine->SetChecked(SingleLine);
    LayoutTimerList();
    lbAlarmView.Invalidate();
    options_.SetSingleLine(SingleLine);
}

void TMainForm::WireToolBar() {
    tbAdd = &tbrMain.AddButton(actAdd, true, L"tbAdd");
    tbEdit = &tbrMain.AddButton(actEdit, true, L"tbEdit");
    tbClone = &tbrMain.AddButton(actClone, true, L"tbClone");
    tbDelete = &tbrMain.AddButton(actDelete, true, L"tbDelete");
    tbSepr1 = &tbrMain.AddSeparator(L"tbSepr1");
    tbCancelSnooze = &tbrMain.AddButton(actCancelSnooze, true, L"tbCancelSnooze");
    tbOpenWebsite = &tbrMain.AddButton(actOpenWebsite, true, L"tbOpenWebsite");
    tbSepr2 = &tbrMain.AddSeparator(L"tbSepr2");
    tbChangeTheme = &tbrMain.AddButton(actChangeTheme, false, L"tbChangeTheme");
    tbSepr3 = &tbrMain.AddSeparator(L"tbSepr3");
    tbHomePage = &tbrMain.AddButton(actHomePage, false, L"tbHomePage");
    tbRate = &tbrMain.AddButton(actRate, false, L"tbRate");
    tbDonate = &tbrMain.AddButton(actDonate, false, L"tbDonate");
    tbHelp = &tbrMain.AddButton(actHelp, false, L"tbHelp");
    tbSeprNightjar = &tbrMain.AddSeparator(L"tbSeprNightjar");
    tbNightjar = &tbrMain.AddButton(actNightjarButton, true, L"tbNightjar");
    tbSepr1->SetVisible(false); // follows actOpenWebsite
    // In the light theme a plain white bar whose hot buttons are highlighted; in night mode the
    // look paints it (light text on the dark bar).
    tbrMain.OnCustomDraw = [this](NMTBCUSTOMDRAW& draw, LRESULT& result) {
        if (Themes().HighContrastMode()) return false;
        if (!Themes().IsLightTheme())
            return fw::PaintToolBarInLook(fw::LookFor(fw::LookScopeOf(tbrMain.Handle())), draw, result);
        switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            result = CDRF_NOTIFYITEMDRAW;
            return true;
        case CDDS_ITEMPREPAINT:
            if ((draw.nmcd.uItemState & CDIS_HOT) && !(draw.nmcd.uItemState & (CDIS_SELECTED | CDIS_CHECKED))) {
                // The hot fill is ours: a visual style's own hot background ignores the highlight
                // colour, and a highlighted caption takes the highlight text colour (white on the
                // near-white fill). Without a background of the system's the caption keeps the
                // normal text colour; pressed buttons stay the system's.
                SetDCBrushColor(draw.nmcd.hdc, fw::ToColorRef(fw::RgbHex(0xEFF5FE)));
                FillRect(draw.nmcd.hdc, &draw.nmcd.rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
                result = TBCDRF_NOBACKGROUND;
                return true;
            }
            return false;
        default:
            return false;
        }
    };
}

void TMainForm::LayoutToolBar() {
    toolBarReady_ = true;
    for (fw::ToolButton* b : {tbAdd, tbEdit, tbDelete, tbOpenWebsite, tbClone, tbNightjar}) b->SetShowText(true);
    // The buttons' edges in the window's client area: the bar's border lies on both sides of them.
    const int border = tbrMain.BorderWidth();
    if (tbSeprNightjar->Visible()) {
        T3 = border + tbNightjar->Right() + 2 + border;
        T2 = Scale(29) + border + tbNightjar->Left();
    } else {
        T3 = T2 = border + tbSeprNightjar->Left();
    }
    T1 = Scale(29) + T2 - tbOpenWebsite->BoundsRect().Width();
    ApplyToolBarWidth(ClientWidth());
}

void TMainForm::ApplyToolBarWidth(int width) {
    // The thresholds have no usable values before LayoutToolBar has measured them. OnResize lays
    // out the list itself in that case.
    if (!toolBarReady_) return;
    LayoutTimerList();
    // With T1 = 519, T2 = 600 and T3 = 680, a window 640 wide shows the last button as a picture
    // only and the others with text. At 560 the website button loses its text too, and below 519
    // the four timer buttons do.
    tbNightjar->SetShowText(width >= T3);
    tbOpenWebsite->SetShowText(width >= T2);
    for (fw::ToolButton* b : {tbAdd, tbEdit, tbClone, tbDelete}) b->SetShowText(width >= T1);
}

void TMainForm::ApplyPackagedAppCommands() {
    tbNightjar->SetVisible(false);
    tbSeprNightjar->SetVisible(false);
    // Hides the button and not the action, so the Help menu keeps its item. actRate is shown
    // through the action, which brings up both its menu item and its button.
    tbDonate->SetVisible(false);
    actRate.SetVisible(true);
}

void TMainForm::SetStayOnTopOption(bool on) {
    if (miStayOnTop) miStayOnTop->SetChecked(on);
    if (on == stayOnTop_) return;
    stayOnTop_ = on;
    options_.SetStayOnTop(on);
    const bool visible = Visible();
    if (visible) Hide();
    if (on) {
        SetStayOnTop(true);
        SetBorderStyle(fw::BorderStyle::SizeableToolWindow);
        SetAppWindow(false);
    } else {
        SetAppWindow(true);
        SetStayOnTop(false);
        SetBorderStyle(fw::BorderStyle::Sizeable);
    }
    if (visible) Show();
    if (miStayOnTop) miStayOnTop->SetChecked(on);
}

void TMainForm::KeepOnTopInFront() {
    if (stayOnTop_ && StayOnTop()) RaiseTopmostWindow(Handle());
}

void TMainForm::WireTray() {
    // Another start (UNINSTALL, an installer) or the user may have changed the Run value meanwhile.
    pmTray.OnPopup = [this] {
        UsePopupPictures(pmTray);
        actAutostart.SetChecked(autostart_.Enabled());
    };
    pmMain.OnPopup = [this] { UsePopupPictures(pmMain); };
    trayMain.OnClick = [this](fw::MouseButton button, fw::Point screen) {
        if (button == fw::MouseButton::Right)
            ShowTrayMenu(screen);
        else if (Visible())
            Close();
        else
            pmitOpen->Click();
    };
}

void TMainForm::ShowTrayMenu(fw::Point screen) {
    pmTray.Popup(screen);
}

void TMainForm::UpdateTray(bool noTimerEnabled, const std::wstring& hint) {
    trayMain.SetIcon(noTimerEnabled ? stoppedIcon_.Get() : mainIcon_.Get());
    trayMain.SetTip(hint);
}

void TMainForm::RefreshTrayIcon() {
    mainIcon_ = fw::LoadIconResource(L"MAINICON", SmallIconSize());
    stoppedIcon_ = fw::LoadIconResource(L"ZTRAYSTOP", SmallIconSize());
    RefreshTimers();
}

// ---- Languages

void TMainForm::BuildLanguageMenu() {
    miLanguage->Clear();
    int shown = 0;
    for (size_t i = 0; i < Languages.size(); ++i) {
        const TKxLangListItem& entry = Languages[i];
        if (entry.Name.rfind(L"??", 0) == 0) continue;
        fw::MenuItem& item = miLanguage->Add(entry.Name);
        item.SetName(L"miLanguage" + std::to_wstring(i));
        item.SetRadioGroup(2);
        item.SetTag(entry.LangId);
        if (entry.LangId == CurrentLangId) item.SetChecked(true);
        item.OnClick = [this](fw::MenuItem& clicked) {
            clicked.SetChecked(true);
            CurrentLangId = static_cast<int32_t>(clicked.Tag());
            int found = FindLanguage();
            SwitchLanguage(found >= 0 ? Languages[static_cast<size_t>(found)].Code : L"en");
            options_.SetLanguage(CurrentLangId);
        };
        ++shown;
    }
    miLanguage->SetVisible(shown > 0);
}

void TMainForm::SwitchLanguage(const std::wstring& code) {
    RelabelTexts from = TakeRelabelTexts(Lang);
    try {
        Lang.Load(code);
    } catch (...) {
        HandleCurrentException();
    }
    Lang.Refresh();
    RelabelTexts to = TakeRelabelTexts(Lang);
    TimerList& list = list_;
    {
        TimerListUpdate batch(list);
        for (int i = 0; i < list.Count(); ++i) {
            TTimerRecord r = ParseTimerLine(list.Line(i));
            std::wstring label = RelabelTimer(r.Label, from, to);
            if (label == r.Label) continue;
            r.Label = label;
            list.SetLine(i, FormatTimerLine(r));
        }
    }
    // The new labels sort anew.
    RefreshTimers();
}

void TMainForm::TranslateSubmenus() {
    for (fw::MenuItem* item : snoozeItems_)
        item->SetCaption(Lang.CountText(item->Tag(), Lang.MinuteWord, Lang.MinutesWord));
    durationItems_[0]->SetCaption(Lang.GetText(131, L"Until alarm message is closed"));
    // Entries 1 to 4 stand for these minutes and entry 5 for one hour; entry 0 plays until the
    // message is closed. The positions are what the settings store, so reordering the entries
    // would change the meaning of stored values.
    const int minutes[] = {1, 5, 10, 30};
    for (int i = 0; i < 4; ++i)
        durationItems_[static_cast<size_t>(i) + 1]->SetCaption(
            Lang.CountText(minutes[i], Lang.MinuteWord, Lang.MinutesWord));
    durationItems_[5]->SetCaption(Lang.CountText(1, Lang.HourWord, Lang.HoursWord));
    const std::wstring ascending = Lang.GetText(181, L"%1 (Ascending)");
    const std::wstring descending = Lang.GetText(182, L"%1 (Descending)");
    const std::wstring keys[] = {Lang.GetText(26, L"Time"), Lang.StripColon(Lang.GetText(23, L"Label")),
                                 Lang.GetText(183, L"Next alarm")};
    // For i = 3, 3 % 2 is 1 and 3 / 2 is 1, which gives the label key in descending order.
    for (size_t i = 0; i < arrangeItems_.size(); ++i)
        arrangeItems_[i]->SetCaption(Lang.FormatText(i % 2 == 0 ? ascending : descending, {keys[i / 2]}));
}

void TMainForm::ApplyLanguage() {
    TMainFormBase::ApplyLanguage();
    SetCaption(L"Quorvant");
    // Every command's caption comes from its text number; a number the language lacks keeps the
    // English caption. The composed captions follow.
    for (const CommandRow& row : kCommands) {
        if (row.text == 0) continue;
        if (row.action) {
            fw::Action& action = this->*row.action;
            Lang.TranslateAction(action, row.text);
            action.SetHint(action.Caption());
        } else if (row.item && this->*row.item) {
            Lang.TranslateMenuItem(*(this->*row.item), row.text);
        }
    }
    const std::wstring homePage = Lang.GetText(166, L"%1 Home Page");
    actHomePage.SetCaption(ReplaceAll(homePage, L"%1", L"Quorvant"));
    actHomePage.SetHint(actHomePage.Caption());
    actNightjar.SetCaption(ReplaceAll(homePage, L"%1", L"Nightjar"));
    actNightjar.SetHint(actNightjar.Caption());
    actNightjarButton.SetHint(actNightjar.Caption());
    const std::wstring help = Lang.GetText(12, L"Help");
    actHelp.SetCaption(Lang.WithHeading(help, L"Quorvant " + GetFileVersionText()));
    actHelp.SetHint(help);
    actAutostart.SetCaption(ReplaceAll(Lang.GetText(42, L"Run at Windows startup"), L"%1", L"Quorvant"));
    actAutostart.SetHint(actAutostart.Caption());

    pmitOpen->SetCaption(L"Quorvant " + GetFileVersionText());
    TranslateSubmenus();
    const bool autoHotkeys = !Lang.NeedsManualHotkeys();
    for (fw::Menu* m : std::initializer_list<fw::Menu*>{&mmMain, &pmMain, &pmTray}) m->SetAutoHotkeys(autoHotkeys);

    const bool online = quorvant::OnlineTimerAvailable();
    actOpenWebsite.SetVisible(online);
    tbSepr1->SetVisible(online);
    backupFilter_ = quorvant::BackupFileFilter(Lang);
    LayoutTimerList();
    if (toolBarReady_) LayoutToolBar();
}

// ---- Backups

void TMainForm::SaveToFile() {
    try {
        quorvant::SaveToFile(backupFolders_, backupFilter_, list_.Lines(), Handle());
    } catch (...) {
        HandleCurrentException();
    }
}

void TMainForm::LoadFromFile() {
    TimerListStore* store = parts_.store;
    if (!store) return;
    try {
        if (!quorvant::LoadFromFile(backupFolders_, backupFilter_, *store, Handle())) return;
        RefreshTimers();
        // As after start-up: the first timer is selected, so Edit and Delete work at once.
        if (!store->List().Empty()) store->List().SetItemIndex(0);
        UpdateListActions();
    } catch (...) {
        HandleCurrentException();
    }
}

// ---- Developer screenshots

void TMainForm::CreateScreenshots() {
    const std::wstring folder = JoinPath(ProgramFolder(), L"Screenshots");
    DWORD attributes = GetFileAttributesW(folder.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass the directory test, so it is checked
    // first. The folder is not created here: without it the command does nothing.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    Beep(600, 500);
    WaitProcessingMessages(500);
    const wchar_t* codes[] = {L"ar", L"cn", L"cz", L"de", L"dk", L"du", L"en", L"es", L"fi", L"fr", L"gr", L"hu",
                              L"it", L"jp", L"ko", L"no", L"pl", L"pt", L"ru", L"se", L"tr", L"tw", L"ua"};
    for (const wchar_t* code : codes) {
        // Only the languages this installation has.
        if (!FileExists(JoinPath(LangsFolder(), std::wstring(code) + L".txt"))) continue;
        SwitchLanguage(code);
        std::wstring c = code;
        // Most files take the language code as it is; a few codes are replaced, so "ko" gives
        // main-kr.png, and English has no suffix.
        std::wstring suffix = c == L"en"   ? L""
                              : c == L"du" ? L"-nl"
                              : c == L"pt" ? L"-br"
                              : c == L"ko" ? L"-kr"
                                           : L"-" + c;
        SetCaption(L"Quorvant");
        SaveScreenshot(Handle(), JoinPath(folder, L"main" + suffix + L".png"));
        Themes().SetLightTheme(false);
        // Gives the window half a second of message handling to repaint in the new look before it
        // is captured.
        WaitProcessingMessages(500);
        SetCaption(L"Quorvant");
        SaveScreenshot(Handle(), JoinPath(folder, L"main" + suffix + L"-dark.png"));
        Themes().SetLightTheme(true);
        WaitProcessingMessages(500);
    }
    SwitchLanguage(L"en");
    Beep(440, 500);
    Beep(300, 500);
}

void TMainForm::SetListFrameColor(fw::Color color) {
    shpFrame.SetPenColor(color);
    shpLine.SetPenColor(color);
    shpLine.SetBrushColor(color);
}

void TMainForm::SetMainPictures(int size) {
    // The tool bar and the three menus show the pictures at the window's scale. One that has them
    // already is not built again (the theme's start-up asks for the constructor's size once more).
    ilMain_ = quorvant::SharedPictureList(L"ilMain", size);
    if (tbrMain.Images() != ilMain_) tbrMain.SetImages(ilMain_);
    for (fw::Menu* m : std::initializer_list<fw::Menu*>{&mmMain, &pmMain, &pmTray})
        if (m->Images() != ilMain_) m->SetImages(ilMain_);
    LayoutControls();
}

void TMainForm::UsePopupPictures(fw::PopupMenu& menu) {
    // The pictures of the monitor the menu opens on, which may be another than the window's.
    const fw::ImageList* pictures = quorvant::SharedPictureList(L"ilMain", MainPictureSize(ScaleFactorAt(menu.Dpi())));
    if (pictures && pictures != menu.Images()) menu.SetImages(pictures);
}

void TMainForm::ShowNightModeState(bool night) {
    actChangeTheme.SetChecked(night);
}

void TMainForm::EnterHighContrastMode() {
    actChangeTheme.SetVisible(false);
    tbSepr2->SetVisible(false);
}

void TMainForm::SetToolBarBorderWidth(int pixels) {
    tbrMain.SetBorderWidth(pixels);
    LayoutControls(); // the bar's height follows its border
}

void TMainForm::SetToolBarStyled(bool styled) {
    // Unstyled (the light theme): a plain white bar.
    tbrMain.SetColor(styled ? std::nullopt : std::optional<fw::Color>(fw::colors::White));
}

void TMainForm::BeforeDialog() {
    // Lifts the topmost state for the time of a dialogue, so that the window does not cover it.
    // The option and its stored value stay as they are. There is one flag, so the calls come in
    // pairs and must not be nested: a second BeforeDialog would store false and the state would
    // not return.
    stayOnTopBeforeDialog_ = StayOnTop();
    if (stayOnTopBeforeDialog_) SetStayOnTop(false);
}

void TMainForm::AfterDialog() {
    if (stayOnTopBeforeDialog_) SetStayOnTop(true);
}

void TMainForm::SavePlacement() {
    tmrSavePlacement.SetEnabled(false);
    options_.SaveMainPlacement(*this);
}

void TMainForm::LayoutControls() {
    const int w = ClientWidth(), h = ClientHeight();
    const int bar = tbrMain.PreferredHeight();
    tbrMain.SetBounds(0, 0, w, bar);
    // The line under the tool bar, the frame around the list and the list inside it.
    shpLine.SetBounds(0, bar, w, 1);
    const int top = bar + 1;
    shpFrame.SetBounds(Scale(3), top + Scale(4), std::max(0, w - Scale(6)), std::max(0, h - top - Scale(7)));
    lbAlarmView.SetBounds(Scale(4), top + Scale(5), std::max(0, w - Scale(8)), std::max(0, h - top - Scale(9)));
}

void TMainForm::ShowMainWindow(bool bringToFront) {
    options_.SetMainWindowVisible(true);
    Show();
    if (parts_.events) parts_.events->RefreshDisplay();
    FitToWorkArea(Handle());
    KeepInWorkArea(Handle());
    if (bringToFront) BringWindowToFront(Handle());
}

bool TMainForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    MSG posted{Handle(), msg, wp, lp, 0, {}};
    if (program_.HandleInstanceMessage(posted)) {
        result = 0;
        return true;
    }
    switch (msg) {
    case WM_SETCURSOR:
        // Under Wine's X11 desktop a pressed window is raised on screen over the topmost ones
        // while the window list keeps them in front; the alarm goes in front again once the
        // press has been handled.
        if (HIWORD(lp) == WM_LBUTTONDOWN || HIWORD(lp) == WM_RBUTTONDOWN || HIWORD(lp) == WM_MBUTTONDOWN)
            fw::App().Post([this, alive = LiveCheck(this)] {
                if (!alive.Deleted() && parts_.alarm) parts_.alarm->KeepInFront();
            });
        return false;
    case WM_TIMECHANGE:
        if (parts_.events) parts_.events->SystemTimeChanged();
        return false;
    case WM_POWERBROADCAST:
        if (parts_.events) parts_.events->PowerBroadcast(static_cast<uintptr_t>(wp));
        result = TRUE;
        return true;
    case WM_QUERYENDSESSION:
        result = TRUE;
        return true;
    case WM_ENDSESSION:
        result = DefWindowProcW(Handle(), msg, wp, lp);
        if (wp) program_.ExitProgram(); // Windows may end the process once this returns: the list is saved now
        return true;
    case WM_SYSCOMMAND:
        // A maximize while the placement save is pending saves the normal bounds first.
        if ((wp & 0xFFF0) == SC_MAXIMIZE && tmrSavePlacement.Enabled()) SavePlacement();
        return false;
    case WM_COPYDATA: {
        // Only the ICS request uses copy data; whatever else arrives is not ours and is ignored.
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        std::optional<std::wstring> value =
            data ? ReadIcsCopyData(static_cast<uint64_t>(data->dwData), data->cbData, data->lpData) : std::nullopt;
        if (value) WriteLog(L"ICS request: " + *value);
        result = value ? TRUE : FALSE;
        return true;
    }
    default:
        return false;
    }
}
