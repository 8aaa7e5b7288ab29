// Translation: language files in "Langs" beside the program, texts addressed by number with an
// English fall-back, counted phrases, label colons and the language code of web addresses.
#pragma once

#include "support/SoundName.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Language files above this size are skipped.
inline constexpr uint64_t kMaxLanguageFileBytes = 4u << 20;

// One available language file.
struct TKxLangListItem {
    std::wstring Code;  // file name without ".txt"
    int32_t LangId = 0; // entry 1001
    std::wstring Name;  // entry 1000
};

struct TKxLangItem {
    int32_t Id = 0;
    std::wstring Text;
};

class TKxLang;

// The sound catalogue in a language's names, built at each Refresh.
class SoundCatalogueBuilder {
public:
    virtual ~SoundCatalogueBuilder() = default;
    virtual std::vector<TKxLangSoundName> BuildSoundCatalogue(const TKxLang& lang) = 0;
};

// What shows the language's texts again after a Refresh.
class LanguageFollower {
public:
    virtual ~LanguageFollower() = default;
    virtual void ApplyLanguageToForms() = 0;
};

class TKxLang {
public:
    std::wstring Code;
    std::vector<TKxLangItem> Items;
    std::vector<TKxLangSoundName> SoundNames;
    bool IsCjk = false;
    std::wstring NumberSpace = L" ";
    std::wstring WordSpace = L" ";
    std::wstring NoneText = L"(None)";
    std::wstring MinAbbrev = L"min.";
    std::wstring CopyText = L"Copy";
    std::wstring TimerText = L"Timer";
    std::wstring DayWord = L"day", DaysWord = L"days";
    std::wstring MinuteWord = L"minute", MinutesWord = L"minutes";
    std::wstring SecondWord = L"second", SecondsWord = L"seconds";
    std::wstring HourWord = L"hour", HoursWord = L"hours";
    std::wstring DeleteTimerQuestion = L"Do you want to delete timer \u201c%1\u201d?";
    std::wstring OverdueWord = L"overdue";
    std::wstring ListSeparator = L", ";
    // Entry 1002 "lower": a text that follows another in a composed caption is written in lower case,
    // as in "Date, heure :". Any other value (English, German) keeps its capital.
    bool LowerCaseFollowingWords = false;

    // The store edition flag for UrlLanguageParam; start-up copies IsPackagedApp here.
    bool StoreEdition = false;
    // The parts that follow a Refresh, registered by the program (none: left out): the sound
    // engine builds the catalogue (its first record uses NoneText); the forms layer re-applies the
    // texts of every open own form.
    SoundCatalogueBuilder* SoundCatalogue = nullptr;
    LanguageFollower* Forms = nullptr;

    // English from Langs\en.txt, then the chosen language over it. A file that exists but cannot be
    // read throws AppError; the texts loaded before it stay.
    void Load(const std::wstring& code);
    void Load(const std::wstring& code, const std::wstring& langsFolder);
    // Lays the entries of one decoded language file over Items (the loader's line rules).
    void LayOver(std::wstring_view fileText);
    void Refresh();

    int IndexOfId(int32_t id) const;
    std::wstring GetText(int32_t id, std::wstring_view fallback = {}) const;
    void SetText(int32_t id, std::wstring text);
    // "%1" := values[0], "%2" := values[1], ..., each applied to the result of the one before.
    std::wstring FormatText(std::wstring_view text, std::initializer_list<std::wstring_view> values) const;
    // n with its unit word, with the Russian and Ukrainian plural forms.
    std::wstring CountText(int64_t n, std::wstring_view singular, std::wstring_view plural) const;

    // Composed captions by the language's own rules. English: "9 min.", "Snooze (9 min.)",
    // "Help: Quorvant 1.2", "01:15:20 overdue"; Chinese writes the same without blanks, with
    // full-width parentheses and the full-width colon.
    std::wstring NumberWithUnit(int64_t n, std::wstring_view unit) const;            // NumberSpace between
    std::wstring JoinWords(std::wstring_view first, std::wstring_view second) const; // WordSpace between
    // text, WordSpace and inside in the language's parentheses (full-width in Chinese).
    std::wstring WithParentheses(std::wstring_view text, std::wstring_view inside) const;
    // A heading and what it introduces: "Help: ..."; in Chinese and Japanese the full-width colon,
    // which carries its own spacing.
    std::wstring WithHeading(std::wstring_view heading, std::wstring_view rest) const;
    // A text placed after another in a composed caption: "Time" in "Date, Time:", but "heure" in
    // "Date, heure :" with LowerCaseFollowingWords; an abbreviation such as "URL" keeps its capitals.
    std::wstring FollowingWord(std::wstring_view text) const;

    std::wstring Colon() const;
    std::wstring TextWithColon(int32_t id, std::wstring_view fallback) const;
    std::wstring StripColon(std::wstring_view text) const;

    std::wstring UrlLanguageCode() const;                    // "09" for English
    std::wstring UrlLanguageParam(bool withStoreFlag) const; // "?hlang=19", "", "?app", ...
    bool NeedsManualHotkeys() const;                         // from CurrentLangId

    // Control translators over any control with Caption() and SetCaption(const std::wstring&), and
    // SetHint(const std::wstring&) for actions. The current caption is the fall-back.
    template <class Action> void TranslateAction(Action& action, int32_t id) const {
        int i = IndexOfId(id);
        if (i < 0) return;
        action.SetCaption(Items[i].Text);
        action.SetHint(std::wstring(action.Caption()));
    }
    template <class MenuItem> void TranslateMenuItem(MenuItem& item, int32_t id) const {
        item.SetCaption(GetText(id, std::wstring(item.Caption())));
    }
    template <class Control> void TranslateCaption(Control& control, int32_t id) const {
        control.SetCaption(GetText(id, std::wstring(control.Caption())));
    }
    template <class Label> void TranslateLabelWithColon(Label& label, int32_t id) const {
        int i = IndexOfId(id);
        if (i >= 0) label.SetCaption(Items[i].Text + Colon());
    }
    template <class GroupBox> void TranslateGroupBox(GroupBox& box, int32_t id) const {
        int i = IndexOfId(id);
        if (i >= 0) box.SetCaption(L" " + Items[i].Text + L" ");
    }

private:
    bool CodeIs(std::wstring_view code) const;
};

// Entries 1000 and 1001 as the raw-byte scan finds them; LangId 0 when missing or not a number.
struct TKxLangFileInfo {
    std::wstring Name;
    int32_t LangId = 0;
};
TKxLangFileInfo ScanLanguageBytes(std::string_view bytes);
// The offered languages of a folder, sorted by file name.
std::vector<TKxLangListItem> ScanLanguageFolder(const std::wstring& folder);
// Index of langId in list, exact or by its primary language (which then replaces langId); -1 if none.
int FindLanguageIn(const std::vector<TKxLangListItem>& list, int32_t& langId);
// The system's user-interface language with every English variant as 9.
int32_t NormalizeSystemLangId(int32_t systemLangId);
int32_t SystemUiLanguage(); // GetSystemDefaultUILanguage; the native build stands in with 0x0409

std::wstring LangsFolder(); // ProgramFolder + "Langs"

extern TKxLang Lang;
extern std::vector<TKxLangListItem> Languages;
extern int32_t CurrentLangId;

void ScanLanguages(); // Languages := ScanLanguageFolder (LangsFolder ())
int FindLanguage();   // FindLanguageIn (Languages, CurrentLangId)
// The unit's start: scans the language files and takes CurrentLangId from the system. Runs once,
// after the program folders are known.
void InitLanguages();
