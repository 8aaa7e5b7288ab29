// Captions the program composes from translated texts, checked with the shipped language files:
// Chinese, Japanese and Korean take their own spacing, parentheses and colon; the others keep the
// blanks, parentheses and colons they always had, and write the texts after the first in lower case
// unless they capitalise them.
#include "alarm/Wakeup.h"
#include "support/Encoding.h"
#include "support/KxLanguages.h"
#include "ui/AlarmRules.h"
#include "ui/KxMessage.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ComposedCaptions, FollowEachLanguagesSpacingParenthesesAndColon) {
    const std::wstring folder = ShippedLangsFolder();
    if (folder.empty()) GTEST_SKIP() << "QUORVANT_SOURCE_DIR is not set";
    struct Case {
        const wchar_t* code;
        const wchar_t* snoozeButton; // 540 seconds
        const wchar_t* snoozeMenuItem;
        const wchar_t* soundLabel;  // the edit dialog
        const wchar_t* okCountdown; // the message box, 5 seconds left
        const wchar_t* helpCaption; // the Help command
        const wchar_t* overdue;     // 75 minutes 20 seconds late
    } cases[] = {
        // Snooze (9 min.) | 9 minutes | Sound (File, Directory, URL): | OK (5) | Help: Quorvant 1.2 | 01:15:20 overdue
        {L"en", L"Snooze (9 min.)", L"9 minutes", L"Sound (File, Directory, URL):", L"OK (5)", L"Help: Quorvant 1.2",
         L"01:15:20 overdue"},
        // Schlummern (9 Min.) | 9 Minuten | Ton (Datei, Ordner, URL): | OK (5) | Hilfe: Quorvant 1.2 | 01:15:20
        // überfällig
        {L"de", L"Schlummern (9 Min.)", L"9 Minuten", L"Ton (Datei, Ordner, URL):", L"OK (5)", L"Hilfe: Quorvant 1.2",
         L"01:15:20 \u00fcberf\u00e4llig"},
        // Rappel (9 min.) | 9 minutes | Son (fichier, dossier, URL) : | OK (5) | Aide: Quorvant 1.2 | 01:15:20 en
        // retard
        {L"fr", L"Rappel (9 min.)", L"9 minutes", L"Son (fichier, dossier, URL) :", L"OK (5)", L"Aide: Quorvant 1.2",
         L"01:15:20 en retard"},
        // スヌーズ(9分) | 9分 | サウンド(ファイル、フォルダー、URL)： | OK(5) | ヘルプ：Quorvant 1.2 | 01:15:20超過
        {L"jp", L"\u30b9\u30cc\u30fc\u30ba(9\u5206)", L"9\u5206",
         L"\u30b5\u30a6\u30f3\u30c9(\u30d5\u30a1\u30a4\u30eb\u3001\u30d5\u30a9\u30eb\u30c0\u30fc\u3001URL)\uff1a",
         L"OK(5)", L"\u30d8\u30eb\u30d7\uff1aQuorvant 1.2", L"01:15:20\u8d85\u904e"},
        // 贪睡（9分钟） | 9分钟 | 声音（文件、文件夹、网址）： | 确定（5） | 帮助：Quorvant 1.2 | 01:15:20已超时
        {L"cn", L"\u8d2a\u7761\uff089\u5206\u949f\uff09", L"9\u5206\u949f",
         L"\u58f0\u97f3\uff08\u6587\u4ef6\u3001\u6587\u4ef6\u5939\u3001\u7f51\u5740\uff09\uff1a",
         L"\u786e\u5b9a\uff085\uff09", L"\u5e2e\u52a9\uff1aQuorvant 1.2", L"01:15:20\u5df2\u8d85\u65f6"},
        // 貪睡（9分鐘） | 9分鐘 | 音效（檔案、資料夾、網址）： | 確定（5） | 說明：Quorvant 1.2 | 01:15:20已逾時
        {L"tw", L"\u8caa\u7761\uff089\u5206\u9418\uff09", L"9\u5206\u9418",
         L"\u97f3\u6548\uff08\u6a94\u6848\u3001\u8cc7\u6599\u593e\u3001\u7db2\u5740\uff09\uff1a",
         L"\u78ba\u5b9a\uff085\uff09", L"\u8aaa\u660e\uff1aQuorvant 1.2", L"01:15:20\u5df2\u903e\u6642"},
        // 다시 알림 (9분) | 9분 | 소리 (파일, 폴더, URL): | 확인 (5) | 도움말: Quorvant 1.2 | 01:15:20 지남
        {L"ko", L"\ub2e4\uc2dc \uc54c\ub9bc (9\ubd84)", L"9\ubd84", L"\uc18c\ub9ac (\ud30c\uc77c, \ud3f4\ub354, URL):",
         L"\ud655\uc778 (5)", L"\ub3c4\uc6c0\ub9d0: Quorvant 1.2", L"01:15:20 \uc9c0\ub0a8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.code));
        TKxLang lang;
        lang.Load(c.code, folder);
        lang.Refresh();
        ASSERT_EQ(lang.Code, c.code);
        EXPECT_EQ(WideToUtf8(SnoozeCaption(lang, 540)), WideToUtf8(c.snoozeButton));
        EXPECT_EQ(WideToUtf8(lang.CountText(9, lang.MinuteWord, lang.MinutesWord)), WideToUtf8(c.snoozeMenuItem));
        EXPECT_EQ(WideToUtf8(SoundLabelText(lang)), WideToUtf8(c.soundLabel));
        EXPECT_EQ(WideToUtf8(OkCountdownCaption(lang, lang.GetText(15, L"OK"), 5)), WideToUtf8(c.okCountdown));
        EXPECT_EQ(WideToUtf8(lang.WithHeading(lang.GetText(12, L"Help"), L"Quorvant 1.2")), WideToUtf8(c.helpCaption));
        EXPECT_EQ(WideToUtf8(OverdueText((75 * 60 + 20) * 1000, lang)), WideToUtf8(c.overdue));
    }
}

// Texts joined into one caption: those after the first are written in lower case unless the language
// capitalises them (German nouns, English captions); an abbreviation keeps its capitals.
TEST(ComposedCaptions, JoinedTextsAfterTheFirstFollowTheLanguagesCapitals) {
    const std::wstring folder = ShippedLangsFolder();
    if (folder.empty()) GTEST_SKIP() << "QUORVANT_SOURCE_DIR is not set";
    const struct {
        const wchar_t* code;
        const wchar_t* dateTimeLabel;
        const wchar_t* soundLabel;
    } cases[] = {
        {L"en", L"Date, Time:", L"Sound (File, Directory, URL):"},
        {L"de", L"Datum, Uhrzeit:", L"Ton (Datei, Ordner, URL):"},
        {L"fr", L"Date, heure :", L"Son (fichier, dossier, URL) :"},
        // Дата, время: | Звук (файл, папка, URL):
        {L"ru", L"\u0414\u0430\u0442\u0430, \u0432\u0440\u0435\u043c\u044f:",
         L"\u0417\u0432\u0443\u043a (\u0444\u0430\u0439\u043b, \u043f\u0430\u043f\u043a\u0430, URL):"},
        // Data, godzina: | Dźwięk (plik, folder, URL):
        {L"pl", L"Data, godzina:", L"D\u017awi\u0119k (plik, folder, URL):"},
        // 日付、時刻： | サウンド(ファイル、フォルダー、URL)：
        {L"jp", L"\u65e5\u4ed8\u3001\u6642\u523b\uff1a",
         L"\u30b5\u30a6\u30f3\u30c9(\u30d5\u30a1\u30a4\u30eb\u3001\u30d5\u30a9\u30eb\u30c0\u30fc\u3001URL)\uff1a"},
        // 日期、时间：
        {L"cn", L"\u65e5\u671f\u3001\u65f6\u95f4\uff1a",
         L"\u58f0\u97f3\uff08\u6587\u4ef6\u3001\u6587\u4ef6\u5939\u3001\u7f51\u5740\uff09\uff1a"},
        // 날짜, 시간:
        {L"ko", L"\ub0a0\uc9dc, \uc2dc\uac04:", L"\uc18c\ub9ac (\ud30c\uc77c, \ud3f4\ub354, URL):"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.code));
        TKxLang lang;
        lang.Load(c.code, folder);
        lang.Refresh();
        EXPECT_EQ(WideToUtf8(DateTimeLabelText(lang)), WideToUtf8(c.dateTimeLabel));
        EXPECT_EQ(WideToUtf8(SoundLabelText(lang)), WideToUtf8(c.soundLabel));
    }
}

} // namespace
