// A tool bar whose buttons follow actions (caption, hint, picture, enabled, visible, checked).
// Captions sit right of the pictures; each button shows its caption or only its picture.
#pragma once

#include "framework/Action.h"
#include "framework/Controls_win.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class ImageList;
class ToolBar;

struct ToolBarParams {
    Bounds bounds;
    const ImageList* images = nullptr;
    int buttonWidth = 0; // least width of buttons that show their caption, at 96 dpi; 0: fit the caption
    bool visible = true;
};

class ToolButton : public ActionObserver {
public:
    ToolButton(ToolBar& bar, Action* action, bool showText, const std::wstring& name);
    ~ToolButton();
    ToolButton(const ToolButton&) = delete;
    ToolButton& operator=(const ToolButton&) = delete;

    Action* GetAction() const { return action_; }
    bool IsSeparator() const { return action_ == nullptr; }
    int Id() const { return id_; }
    const std::wstring& Name() const { return name_; }
    void SetShowText(bool on);
    bool Visible() const; // its own setting and its action's
    void SetVisible(bool on);
    bool Down() const;       // shown pressed: the action's check mark
    Rect BoundsRect() const; // in the tool bar; empty while hidden
    int Left() const { return BoundsRect().left; }
    int Right() const { return BoundsRect().right; }

    void ActionChanged(const Action& action) override;
    void ActionDestroyed(const Action& action) override;
    void Apply(); // pushes the state into the tool bar
    // The width the bar itself gives this caption beside its picture (measured once per caption).
    int CaptionFitWidth();

private:
    ToolBar& bar_;
    std::wstring measuredText_;
    int measuredImageSize_ = -1, measuredWidth_ = 0;
    HFONT measuredFont_ = nullptr; // a dpi change brings another
    Action* action_;
    int id_;
    std::wstring name_, text_;
    bool showText_, visible_ = true;
};

class ToolBar : public Control {
public:
    ToolBar(Window& parent, const ToolBarParams& params);
    ~ToolBar() override;
    ToolButton& AddButton(Action& action, bool showText = true, const std::wstring& name = {});
    ToolButton& AddSeparator(const std::wstring& name = {});
    ToolButton& Button(int index) const { return *buttons_[static_cast<size_t>(index)]; }
    ToolButton* Find(const std::wstring& name) const;
    const ImageList* Images() const { return images_; }
    void SetImages(const ImageList* images);
    // A margin of the bar's own colour around the buttons, inside the bar's bounds.
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int pixels);
    int PreferredHeight() const;
    void SetColor(std::optional<Color> color); // none: the parent's background
    void FillBackground(HDC dc, const Rect& rect);
    std::wstring HintAt(Point p) const override;
    // NM_CUSTOMDRAW, for themes; true when handled with the result to return.
    std::function<bool(NMTBCUSTOMDRAW& draw, LRESULT& result)> OnCustomDraw;

    int IndexOf(int id) const; // position in the bar
    void DpiChanged() override; // the designed button width too

protected:
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool ReflectCommand(HWND, WORD id, WORD code, LRESULT& result) override;
    bool ReflectNotify(NMHDR& header, LRESULT& result) override;

private:
    friend class ToolButton;
    void SetButtonWidth(int pixels); // pixels: the least width of a captioned button
    std::vector<std::unique_ptr<ToolButton>> buttons_;
    const ImageList* images_;
    int designedButtonWidth_;
    int buttonWidth_;
    int borderWidth_ = 0;
    std::optional<Color> color_;
    int nextId_ = 1;
};

} // namespace fw
