// Child controls. Each is made from a small argument struct whose bounds are at 96 dpi (scaled when
// the window is made) and reflects its own notifications into events. Geometry after creation is in
// pixels. Every translatable control has Caption() / SetCaption().
#pragma once

#include "framework/Gdi_win.h"
#include "framework/Types.h"
#include "framework/Window_win.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class Form;
class ImageList;

class Control : public Window {
public:
    Form* OwnerForm() const override { return form_; }
    Window& Parent() const { return *parent_; }
    int Id() const { return id_; }
    int Scale(int n) const; // n at 96 dpi in the form's pixels
    // The form's dpi changed (its font already follows): the designed bounds at the new dpi and
    // the own font made for it; controls with more sizes of their own add them.
    virtual void DpiChanged();

    // A font of the control's own; otherwise it follows the form's font.
    void SetFont(const FontSpec& font);
    bool UsesParentFont() const { return !ownFont_; }
    FontSpec FontDescription() const;
    HFONT FontHandle() const;
    virtual void ParentFontChanged(HFONT font);
    Size MeasureText(const std::wstring& text) const; // one line in the control's font
    HBRUSH ChildBackgroundBrush(HDC dc) override;     // the parent's

    // Tab and z order: right after previous, or first when null.
    void PlaceAfter(Control* previous);
    void BringToFront();
    void SendToBack();

protected:
    explicit Control(Window& parent);
    void CreateControl(const wchar_t* className, DWORD style, DWORD exStyle, const std::wstring& text,
                       const Bounds& bounds, bool visible);
    void CreateOwnControl(const wchar_t* className, DWORD style, DWORD exStyle, const std::wstring& text,
                          const Bounds& bounds, bool visible, UINT classStyle = CS_DBLCLKS);
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    HFONT currentFont_ = nullptr; // the font own-class controls paint with

private:
    Window* parent_;
    Form* form_;
    int id_;
    Bounds designed_{};
    std::optional<FontSpec> ownFont_;
    Font ownFontHandle_;
};

enum class TextAlign { Left, Center, Right };
enum class TextLayout { Top, Center, Bottom };
enum class Ellipsis { None, End, Path, Word };

struct LabelParams {
    Bounds bounds;
    std::wstring caption;
    bool visible = true;
    bool autoSize = false; // the label takes the size of its text
    TextAlign align = TextAlign::Left;
    TextLayout layout = TextLayout::Top;
    Ellipsis ellipsis = Ellipsis::None;
    bool wordWrap = false;
    bool transparent = true;    // the parent shows through
    bool showAccelChar = false; // "&" marks an accelerator instead of being shown
    Color fontColor = colors::WindowText;
    Color color = colors::BtnFace; // the background when not transparent
    bool mouseTransparent = false; // mouse messages go to the parent
    // Redrawn often (a counting digit): the label keeps a device context of its own, so drawing
    // it needs no visible-region lookup each time.
    bool ownDC = false;
};

// A self-painted label.
class Label : public Control {
public:
    Label(Window& parent, const LabelParams& params);
    std::wstring Caption() const { return Text(); }
    void SetCaption(const std::wstring& caption);
    Color FontColor() const { return fontColor_; }
    void SetFontColor(Color color);
    void SetColor(Color color);
    void AdjustSize();
    UINT DrawFlags() const; // the DrawText flags its text is painted with
    void DpiChanged() override; // an auto-sized label fits its text again

protected:
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void Paint(HDC dc) override;
    bool autoSize_, wordWrap_, transparent_, showAccelChar_;
    TextAlign align_;
    TextLayout layout_;
    Ellipsis ellipsis_;
    Color fontColor_, color_;
};

struct ButtonParams {
    Bounds bounds;
    std::wstring caption;
    bool visible = true, enabled = true;
    bool isDefault = false; // Enter presses it
    bool cancel = false;    // Esc presses it
    ModalResult modalResult = ModalResult::None;
    const ImageList* images = nullptr; // a picture left of the caption (centred without one)
    int imageIndex = -1;
};

class Button : public Control {
public:
    Button(Window& parent, const ButtonParams& params);
    ~Button() override;
    std::wstring Caption() const { return Text(); }
    void SetCaption(const std::wstring& caption) { SetText(caption); }
    // Sets the form's modal result (when the button has one), then runs OnClick.
    void Click();
    bool IsDefault() const;
    void SetDefault(bool on);
    void SetCancel(bool on);
    ModalResult GetModalResult() const { return modalResult_; }
    void SetModalResult(ModalResult result) { modalResult_ = result; }
    void SetImages(const ImageList* images, int index);
    void SetImageIndex(int index) { SetImages(images_, index); }
    int ImageIndex() const { return imageIndex_; }
    void DpiChanged() override; // the picture's margin too
    const ImageList* Images() const { return images_; }

protected:
    bool ReflectCommand(HWND, WORD, WORD code, LRESULT& result) override;

private:
    ModalResult modalResult_;
    const ImageList* images_ = nullptr;
    int imageIndex_ = -1;
    std::unique_ptr<ImageList> picture_;
};

struct PictureButtonParams {
    Bounds bounds;
    const ImageList* images = nullptr;
    int imageIndex = -1;
    std::wstring hint;
    bool visible = true;
};

// A flat button that is only its picture over the parent's background; it never takes the focus.
class PictureButton : public Control {
public:
    PictureButton(Window& parent, const PictureButtonParams& params);
    void SetImages(const ImageList* images) {
        images_ = images;
        Invalidate();
    }
    const ImageList* Images() const { return images_; }
    void SetImageIndex(int index);
    int ImageIndex() const { return imageIndex_; }

protected:
    bool TracksMouseLeave() const override { return true; } // the hot frame
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void Paint(HDC dc) override;
    const ImageList* images_;
    int imageIndex_;
    bool pressed_ = false;
};

struct CheckBoxParams {
    Bounds bounds;
    std::wstring caption;
    bool checked = false;
    bool visible = true, enabled = true;
};

// OnClick runs when the user changes it, not when SetChecked does.
class CheckBox : public Control {
public:
    CheckBox(Window& parent, const CheckBoxParams& params);
    std::wstring Caption() const { return Text(); }
    void SetCaption(const std::wstring& caption) { SetText(caption); }
    bool Checked() const;
    void SetChecked(bool checked);

protected:
    bool ReflectCommand(HWND, WORD, WORD code, LRESULT& result) override;
};

struct RadioButtonParams {
    Bounds bounds;
    std::wstring caption;
    bool checked = false;
    bool groupStart = false; // the first of a group; the next control that is no radio button ends it
    bool visible = true, enabled = true;
};

class RadioButton : public Control {
public:
    RadioButton(Window& parent, const RadioButtonParams& params);
    std::wstring Caption() const { return Text(); }
    void SetCaption(const std::wstring& caption) { SetText(caption); }
    bool Checked() const;
    void SetChecked(bool checked); // checking one unchecks the others of its group

protected:
    bool ReflectCommand(HWND, WORD, WORD code, LRESULT& result) override;
};

struct GroupBoxParams {
    Bounds bounds;
    std::wstring caption;
    bool visible = true;
};

// A frame that holds controls: they are its children, placed relative to it.
class GroupBox : public Control {
public:
    GroupBox(Window& parent, const GroupBoxParams& params);
    std::wstring Caption() const { return Text(); }
    void SetCaption(const std::wstring& caption) { SetText(caption); }
    void PaintBackground(HDC dc, const Rect& area) override;

protected:
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

struct EditParams {
    Bounds bounds;
    std::wstring text{};
    bool visible = true, enabled = true;
    bool readOnly = false;
    int maxLength = 0;
};

class Edit : public Control {
public:
    Edit(Window& parent, const EditParams& params);
    void SelectAll();
    std::function<void()> OnChange; // every change of the text, also by SetText

protected:
    Edit(Window& parent) : Control(parent) {}
    bool ReflectCommand(HWND, WORD, WORD code, LRESULT& result) override;
};

struct MemoParams {
    Bounds bounds;
    std::wstring text;
    bool visible = true, enabled = true;
    bool readOnly = false;
    bool vScroll = true;
};

// Multi-line: Enter starts a new line, Ctrl+A selects all, Tab and Esc still belong to the dialog.
class Memo : public Edit {
public:
    Memo(Window& parent, const MemoParams& params);

protected:
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

struct SpinEditParams {
    Bounds bounds; // the whole control, arrows included
    int32_t minimum = 0, maximum = 100, value = 0;
    bool visible = true, enabled = true;
};

// A number between minimum and maximum with up and down arrows that speed up while held.
class SpinEdit : public Edit {
public:
    SpinEdit(Window& parent, const SpinEditParams& params);
    int32_t Value() const; // the typed number kept between minimum and maximum
    void SetValue(int32_t value);
    void SetRange(int32_t minimum, int32_t maximum);
    HWND UpDownHandle() const { return updown_; }
    void SetBounds(int left, int top, int width, int height) override;
    using Window::SetBounds;

protected:
    bool ReflectCommand(HWND, WORD, WORD code, LRESULT& result) override;

private:
    void ScaleArrows();
    HWND updown_ = nullptr;
    int32_t minimum_, maximum_;
    mutable int32_t value_;
};

enum class ComboStyle { DropDownList, DropDown };

struct ComboBoxParams {
    Bounds bounds; // the height is that of the closed box; ignored
    ComboStyle style = ComboStyle::DropDownList;
    bool sorted = false;
    std::vector<std::wstring> items;
    int itemIndex = -1;
    int dropDownCount = 8;
    bool visible = true, enabled = true;
};

class ComboBox : public Control {
public:
    ComboBox(Window& parent, const ComboBoxParams& params);
    int Count() const;
    int AddItem(const std::wstring& item); // its index (sorted boxes sort it in)
    void Clear();
    void SetItems(const std::vector<std::wstring>& items);
    std::vector<std::wstring> Items() const;
    std::wstring Item(int index) const;
    int IndexOf(const std::wstring& text) const; // exact text, letter case ignored; -1 when none
    int ItemIndex() const;
    void SetItemIndex(int index);
    // An editable box shows the text; a drop-down list selects the item with that text (none when
    // it has none).
    void SetText(const std::wstring& text);
    std::function<void()> OnChange; // the user picked an item or typed

protected:
    bool ReflectCommand(HWND, WORD, WORD code, LRESULT& result) override;
};

struct TrackBarParams {
    Bounds bounds;
    int minimum = 0, maximum = 100, position = 0;
    bool ticks = false;
    bool visible = true, enabled = true;
};

class TrackBar : public Control {
public:
    TrackBar(Window& parent, const TrackBarParams& params);
    int Position() const;
    void SetPosition(int position); // OnChange does not run
    void SetRange(int minimum, int maximum);
    std::function<void()> OnChange; // the user moved it

protected:
    bool ReflectScroll(HWND, WORD code) override;

private:
    int last_;
};

struct DrawItemState {
    bool selected = false, focused = false, disabled = false;
};

struct ListBoxParams {
    Bounds bounds;
    int itemHeight = 16; // at 96 dpi
    bool noData = false; // items are only a count; the painter knows what they show
    bool border = true;
    Color color = colors::Window;
    bool visible = true, enabled = true;
};

// An owner-drawn list with fixed-height items; hot tracking through OnMouseMove / OnMouseLeave.
class ListBox : public Control {
public:
    ListBox(Window& parent, const ListBoxParams& params);
    int Count() const;
    void SetCount(int count); // for a list without data
    int AddItem(const std::wstring& item);
    void SetItem(int index, const std::wstring& item);
    std::wstring Item(int index) const;
    std::vector<std::wstring> Items() const;
    void SetItems(const std::vector<std::wstring>& items);
    void Clear();
    int ItemIndex() const;
    void SetItemIndex(int index); // OnClick does not run
    int TopIndex() const;
    void SetTopIndex(int index);
    int ItemHeight() const;
    void SetItemHeight(int pixels);
    Rect ItemRect(int index) const;
    int ItemAtPos(Point client) const; // -1 below the last item
    void RedrawItem(int index);        // paints that item now
    Color GetColor() const { return color_; }
    void SetColor(Color color);
    std::function<void(int index, const DrawItemState& state, const Rect& rect, HDC dc)> OnDrawItem;
    // OnClick: the selection changed (keyboard or mouse). OnDblClick: double click.
    void DpiChanged() override; // the designed item height too

protected:
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool ReflectCommand(HWND, WORD, WORD code, LRESULT& result) override;
    bool ReflectDrawItem(DRAWITEMSTRUCT& dis) override;
    HBRUSH ReflectCtlColor(UINT msg, HDC dc) override;

private:
    bool noData_;
    int designedItemHeight_;
    Color color_;
    Brush brush_;
};

struct ImageParams {
    Bounds bounds;
    bool stretch = false;
    bool center = false;
    bool transparent = true;
    bool autoSize = false; // takes the size of its picture
    bool visible = true;
};

// An icon, a 32-bit bitmap or a picture of an image list.
class Image : public Control {
public:
    Image(Window& parent, const ImageParams& params);
    void SetIcon(HICON icon); // not owned (a system or shared icon)
    void SetIcon(Icon&& icon);
    void SetBitmap(const DibBitmap& bitmap); // copied
    void Clear();
    bool Empty() const;
    Size PictureSize() const;
    void DpiChanged() override; // an auto-sized image takes its picture's size again

private:
    void Paint(HDC dc) override;
    void Fit();
    bool stretch_, center_, transparent_, autoSize_;
    HICON icon_ = nullptr;
    Icon ownedIcon_;
    const ImageList* images_ = nullptr;
    int index_ = -1;
};

struct ShapeParams {
    Bounds bounds;
    Color pen = colors::Black;
    Color brush = colors::White;
    bool brushClear = false; // an outline only
    bool visible = true;
};

// A rectangle (a frame when the brush is clear); one pixel high it is a line.
class Shape : public Control {
public:
    Shape(Window& parent, const ShapeParams& params);
    void SetPenColor(Color color);
    void SetBrushColor(Color color);
    void SetBrushClear(bool clear);
    Color PenColor() const { return pen_; }

protected:
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void Paint(HDC dc) override;
    void UpdateRegion();
    Color pen_, brush_;
    bool brushClear_;
};

} // namespace fw
