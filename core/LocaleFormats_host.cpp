// Fixed English (United States) formats stand in for the user's locale in the native build.
#include "core/LocaleFormats.h"

LocaleFormatSet SystemLocaleFormats() {
    return {L":", L"M/d/yyyy", L"dddd, MMMM d, yyyy", L"h:mm tt", L"h:mm:ss tt"};
}

std::wstring FormatDateWithPicture(DateTime moment, const std::wstring& picture) {
    return FormatPicture(moment.Parts(), picture);
}
std::wstring FormatTimeWithPicture(DateTime moment, const std::wstring& picture) {
    return FormatPicture(moment.Parts(), picture);
}
