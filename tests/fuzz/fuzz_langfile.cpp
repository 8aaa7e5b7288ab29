// Arbitrary bytes as a language file: laid over an English base in a few languages' rules, read back
// through every text function, and scanned for its name and identifier. Nothing may crash.
#include "support/KxLanguages.h"

#include "support/Encoding.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const wchar_t* const kCodes[] = {L"en", L"ru", L"ua", L"fr", L"cn", L"ko"};
    const wchar_t* code = kCodes[size % (sizeof kCodes / sizeof kCodes[0])];

    TKxLang lang;
    lang.Code = code;
    lang.IsCjk = code == std::wstring_view(L"cn");
    lang.LayOver(L";;;; base\r\n0014=(None)\r\n0081=minute\r\n0138=\", \"\r\n");
    std::wstring text = DecodeText(bytes).text;
    lang.LayOver(text);
    lang.Refresh();

    for (const TKxLangItem& item : lang.Items) {
        (void)lang.FormatText(item.Text, {L"a", item.Text});
        (void)lang.StripColon(item.Text);
        (void)lang.TextWithColon(item.Id, item.Text);
        (void)lang.CountText(item.Id, lang.MinuteWord, item.Text);
        (void)lang.CountText(-static_cast<int64_t>(item.Id), item.Text, lang.MinutesWord);
    }
    (void)lang.UrlLanguageParam(true);
    lang.StoreEdition = true;
    (void)lang.UrlLanguageParam(true);

    TKxLangFileInfo info = ScanLanguageBytes(bytes);
    (void)info;
    return 0;
}
