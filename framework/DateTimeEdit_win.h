// Date and time in one edit, in the locale's short date and long time, with a drop-down calendar
// holding "Now", "Today" and "OK". A typed text that is no valid date reads as today.
#pragma once

#include "framework/Controls_win.h"
#include "framework/DateTimeText.h"

#include <memory>
#include <string>

namespace fw {

class CalendarPopup;

struct DateTimeEditParams {
    Bounds bounds;                        // the whole control, drop-down button included
    std::optional<DateTimeParts> value{}; // none: now
    bool visible = true, enabled = true;
};

class DateTimeEdit : public Edit {
public:
    DateTimeEdit(Window& parent, const DateTimeEditParams& params);
    ~DateTimeEdit() override;

    DateTimeParts Value() const; // what the text says; today at 00:00:00 when it is no valid date
    void SetValue(const DateTimeParts& value);
    void CommitText(); // the text becomes what Value reads
    static DateTimeParts Now();
    static DateTimeParts Today();

    // The locale's formats are read again (after a change of the regional settings).
    void RefreshFormats();
    const std::wstring& DatePattern() const { return datePattern_; }
    const std::wstring& TimePattern() const { return timePattern_; }
    void SetButtonTexts(const std::wstring& now, const std::wstring& today, const std::wstring& ok);

    void DropDown();
    void CloseUp();
    bool DroppedDown() const;
    HWND ButtonHandle() const { return button_; }
    void SetBounds(int left, int top, int width, int height) override;
    using Window::SetBounds;

protected:
    bool ReflectCommand(HWND from, WORD id, WORD code, LRESULT& result) override;
    bool ReflectDrawItem(DRAWITEMSTRUCT& dis) override;
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    friend class CalendarPopup;
    void LayoutParts(int left, int top, int width, int height);
    HWND button_ = nullptr;
    std::unique_ptr<CalendarPopup> popup_;
    std::wstring datePattern_, timePattern_, am_, pm_;
    std::wstring nowText_ = L"Now", todayText_ = L"Today", okText_ = L"OK";
};

} // namespace fw
