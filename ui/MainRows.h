// What the main window's plain timer rows show: the label and the time left or elapsed.
#pragma once

#include "core/DateTime.h"

#include <string>
#include <string_view>

// The time between b and now: "nn:ss" below an hour, "hh:nn:ss" below a day, else the day count
// with its unit word, then separator, then "hh:nn:ss" of the hours of the day. A moment in the past
// shows the time elapsed since it.
std::wstring TimeColumnText(DateTime b, DateTime now, std::wstring_view separator = L" ");
// A row's time: a running timer counts to (or from) its moment, a stopped countdown shows what is
// left, a stopped date-time timer its date and time.
std::wstring RowTimeText(std::wstring_view line, DateTime tickMoment);

class TKxLang;

// The texts of one language that default labels are made of.
struct RelabelTexts {
    std::wstring timer, morning, bedtime, newYear;
    std::wstring seconds, minutes; // the unit words of "10 seconds" and "10 minutes"
};
RelabelTexts TakeRelabelTexts(const TKxLang& lang);
// A default label of the old language in the new one; any other label unchanged.
std::wstring RelabelTimer(const std::wstring& label, const RelabelTexts& from, const RelabelTexts& to);

// What a screen reader says for an item: the label, the time the list shows (none for a stopped
// date-time timer) and the schedule, separated by commas.
std::wstring AccessibleItemName(std::wstring_view line, DateTime tickMoment);
