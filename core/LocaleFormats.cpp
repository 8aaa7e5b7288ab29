/*
 * Serves the display formats from an override when one is set, otherwise from the system's set,
 * read on first use. The text functions look the set up on each call, so a change shows in the
 * next text.
 */
#include "core/LocaleFormats.h"

#include <optional>

namespace {

std::optional<LocaleFormatSet> cached;
std::optional<LocaleFormatSet> overridden;

} // namespace

// The returned reference must not be kept: a refresh overwrites what it points to, and clearing
// the override destroys it.
const LocaleFormatSet& CurrentLocaleFormats() {
    if (overridden) return *overridden;
    if (!cached) cached = SystemLocaleFormats();
    return *cached;
}

const std::wstring& TimeSeparator() {
    return CurrentLocaleFormats().timeSeparator;
}

std::wstring ShortDateText(DateTime moment) {
    return FormatDateWithPicture(moment, CurrentLocaleFormats().shortDate);
}
std::wstring LongDateText(DateTime moment) {
    return FormatDateWithPicture(moment, CurrentLocaleFormats().longDate);
}
std::wstring ShortTimeText(DateTime moment) {
    return FormatTimeWithPicture(moment, CurrentLocaleFormats().shortTime);
}
std::wstring LongTimeText(DateTime moment) {
    return FormatTimeWithPicture(moment, CurrentLocaleFormats().longTime);
}

void RefreshLocaleFormats() {
    cached = SystemLocaleFormats();
}
void OverrideLocaleFormats(const LocaleFormatSet& formats) {
    overridden = formats;
}
void ClearLocaleFormatsOverride() {
    overridden.reset();
}
