// What users download, under Wine: the installer (silent install, update over a running program,
// silent uninstall) and the portable zip started through its launcher.
#include "tests/e2e/E2e.h"

#include "core/DateTime.h"
#include "core/TimerRecord.h"
#include "tests/TestUtil.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace std::chrono_literals;

namespace {

const std::wstring kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvant";

std::wstring WindowsPath(const char* linuxPath) {
    std::wstring path = L"Z:";
    for (const char* p = linuxPath; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
    CoTaskMemFree(path);
    return result;
}

std::wstring InstallFolder() {
    return KnownFolder(FOLDERID_ProgramFiles) + L"\\Quorvant";
}
std::wstring Shortcut() {
    return KnownFolder(FOLDERID_CommonPrograms) + L"\\Quorvant.lnk";
}

std::wstring ProcessPath(DWORD processId) {
    std::wstring path;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return path;
    wchar_t buffer[MAX_PATH * 4];
    DWORD size = MAX_PATH * 4;
    if (QueryFullProcessImageNameW(process, 0, buffer, &size)) path.assign(buffer, size);
    CloseHandle(process);
    return path;
}

// The main window of the instance that runs from programPath, or nullptr.
HWND MainWindowOf(const std::wstring& programPath) {
    for (HWND w : e2e::MainWindows()) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (lstrcmpiW(ProcessPath(pid).c_str(), programPath.c_str()) == 0) return w;
    }
    return nullptr;
}

HWND WaitForMainWindowOf(const std::wstring& programPath, std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    e2e::WaitUntil([&] { return (found = MainWindowOf(programPath)) != nullptr; }, timeout);
    return found;
}

// Waits for the process that owns window to end.
bool WaitForEnd(HWND window, std::chrono::milliseconds timeout) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) return true;
    bool ended = WaitForSingleObject(process, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// A string of a file's version resource ("FileVersion", "ProductVersion"), from its first table.
std::wstring VersionString(const std::wstring& path, const wchar_t* key) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return L"(no version resource)";
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return L"(no version resource)";
    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof(Translation))
        return L"(no translation)";
    wchar_t query[64];
    swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, key);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(data.data(), query, reinterpret_cast<void**>(&value), &length) || !value)
        return L"(no " + std::wstring(key) + L")";
    return value;
}

// The file version as the program's help and tray menus show it: without one trailing ".0".
std::wstring ShownFileVersion(const std::wstring& path) {
    std::wstring version = VersionString(path, L"FileVersion");
    if (version.size() > 2 && version.compare(version.size() - 2, 2, L".0") == 0) version.resize(version.size() - 2);
    return version;
}

std::optional<std::wstring> Entry(const wchar_t* name) {
    return e2e::ReadString(HKEY_LOCAL_MACHINE, kUninstallKey, name);
}

TTimerRecord Countdown(const std::wstring& label, int32_t seconds) {
    TTimerRecord r;
    r.Label = label;
    r.CountdownSeconds = seconds;
    r.RemainingSeconds = seconds;
    r.AlarmTime = NowSeconds().AddSeconds(seconds);
    r.Enabled = true;
    r.ShowMessage = true;
    return r;
}

bool HasTimer(const std::vector<std::wstring>& lines, const std::wstring& label) {
    for (const std::wstring& line : lines)
        if (ReadLabel(line) == label) return true;
    return false;
}

size_t ValueCount(HKEY root, const std::wstring& key) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return 0;
    DWORD values = 0;
    RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(k);
    return values;
}

bool Uninstalled() {
    return !e2e::KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey) &&
           !e2e::FileExists(InstallFolder() + L"\\Quorvant.exe") &&
           !e2e::FileExists(InstallFolder() + L"\\Uninstall.exe");
}

// The uninstaller hands over to a copy of itself in the temporary folder and ends at once, so
// its work is waited for by its results.
bool RunUninstaller() {
    e2e::Process uninstaller = e2e::Start(L"/S", InstallFolder() + L"\\Uninstall.exe");
    return uninstaller.Valid() && uninstaller.Wait(60s).has_value() && e2e::WaitUntil(Uninstalled, 60s);
}

// What the installer and the uninstaller show in one language: the words of NSIS's own language
// files for our product name.
struct SetupWords {
    LANGID primary;
    const char* code; // as QUORVANT_EXPECT_LANGUAGE names it
    const wchar_t *next, *cancel, *welcome, *abortQuestion, *uninstallButton, *uninstallCaption;
};
const SetupWords kSetupWords[] = {
    {LANG_ENGLISH, "en", L"&Next >", L"Cancel", L"Welcome to Quorvant Setup",
     L"Are you sure you want to quit Quorvant Setup?", L"&Uninstall", L"Quorvant Uninstall"},
    {LANG_GERMAN, "de", L"&Weiter >", L"Abbrechen", L"Willkommen zur Installation",
     L"Sind Sie sicher, dass Sie die Installation von Quorvant abbrechen möchten?", L"&Deinstallieren",
     L"Deinstallation von Quorvant"},
    {LANG_RUSSIAN, "ru", L"&Далее >", L"Отмена", L"Вас приветствует мастер установки Quorvant",
     L"Вы действительно хотите отменить установку Quorvant?", L"Уд&алить", L"Удаление Quorvant"},
};

std::string Utf8(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// Every text inside a window, its pages' controls included, joined by new lines.
std::wstring AllTexts(HWND window) {
    std::wstring all = e2e::WindowText(window);
    EnumChildWindows(
        window,
        [](HWND child, LPARAM p) -> BOOL {
            *reinterpret_cast<std::wstring*>(p) += L"\n" + e2e::WindowText(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// The visible dialog windows of other processes whose title holds "Quorvant" (setup runs its own
// windows as dialogs; the program's main window is of another class).
std::vector<HWND> SetupWindows() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            wchar_t cls[64] = L"";
            GetClassNameW(w, cls, 64);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (std::wstring(cls) == L"#32770" && IsWindowVisible(w) && pid != GetCurrentProcessId())
                reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND WaitForSetupWindow(const std::function<bool(HWND)>& match, std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    e2e::WaitUntil(
        [&] {
            for (HWND w : SetupWindows())
                if (match(w)) return (found = w) != nullptr;
            return false;
        },
        timeout);
    return found;
}

std::wstring ButtonText(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    return button ? e2e::WindowText(button) : L"(no button " + std::to_wstring(id) + L")";
}

void Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A 24-bit bottom-up BMP file as rows of colours, top first; empty when it is not one.
struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Picture ReadBmp(const std::wstring& path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Picture picture;
    BITMAPFILEHEADER head;
    BITMAPINFOHEADER info;
    if (bytes.size() < sizeof head + sizeof info) return picture;
    memcpy(&head, bytes.data(), sizeof head);
    memcpy(&info, bytes.data() + sizeof head, sizeof info);
    const size_t stride = (static_cast<size_t>(info.biWidth) * 3 + 3) & ~size_t{3};
    if (head.bfType != 0x4D42 || info.biBitCount != 24 || info.biHeight <= 0 ||
        head.bfOffBits + stride * info.biHeight > bytes.size())
        return picture;
    picture.width = info.biWidth;
    picture.height = info.biHeight;
    for (int y = 0; y < picture.height; ++y) {
        const unsigned char* row = bytes.data() + head.bfOffBits + stride * (picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]));
    }
    return picture;
}

// The visible bitmap control of a setup page: the welcome and finish pages' picture.
HWND PictureControl(HWND wizard) {
    HWND found = nullptr;
    EnumChildWindows(
        wizard,
        [](HWND child, LPARAM p) -> BOOL {
            wchar_t cls[32] = L"";
            GetClassNameW(child, cls, 32);
            if (lstrcmpiW(cls, L"Static") == 0 && IsWindowVisible(child) &&
                (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) {
                *reinterpret_cast<HWND*>(p) = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// How many of a grid of points across the control show the colour of the same place of the
// picture (scaled to the control), within a little for the scaling.
int PointsLike(HWND control, const Picture& picture, int columns, int rows) {
    const fwtest::ScreenPixels shown = fwtest::CaptureWindow(control);
    if (shown.Width() == 0 || shown.Height() == 0) return 0;
    int alike = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int x = (2 * column + 1) * shown.Width() / (2 * columns);
            const int y = (2 * row + 1) * shown.Height() / (2 * rows);
            const COLORREF seen = shown.At(x, y);
            const COLORREF drawn = picture.At(x * picture.width / shown.Width(), y * picture.height / shown.Height());
            if (std::abs(GetRValue(seen) - GetRValue(drawn)) <= 24 &&
                std::abs(GetGValue(seen) - GetGValue(drawn)) <= 24 &&
                std::abs(GetBValue(seen) - GetBValue(drawn)) <= 24)
                ++alike;
        }
    return alike;
}

class Release : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::KillAllInstances();
        if (e2e::FileExists(InstallFolder() + L"\\Uninstall.exe")) {
            ASSERT_TRUE(RunUninstaller());
        }
        e2e::DeleteSettingsKey();
        e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kRunKey, L"Orvane");
    }
    void TearDown() override { e2e::KillAllInstances(); }

    static void SeedProfile(const std::vector<TTimerRecord>& timers) { e2e::SeedProfile(timers); }
};

TEST_F(Release, InstallUpdateOverTheRunningProgramAndUninstall) {
    const std::wstring installer = WindowsPath(QUORVANT_INSTALLER);
    const std::wstring program = InstallFolder() + L"\\Quorvant.exe";

    e2e::Process setup = e2e::Start(L"/S", installer);
    ASSERT_TRUE(setup.Valid());
    ASSERT_EQ(setup.Wait(120s), 0u);
    for (const wchar_t* file : {L"Quorvant.exe", L"KxBringWindow.exe", L"basswma.dll", L"bassflac.dll",
                                L"Uninstall.exe", L"Langs\\en.txt", L"Langs\\de.txt", L"Sounds\\Guitar.mp3"})
        EXPECT_TRUE(e2e::FileExists(InstallFolder() + L"\\" + file)) << file;
    EXPECT_TRUE(e2e::FileExists(Shortcut()));
    EXPECT_EQ(Entry(L"DisplayName"), L"Quorvant");
    EXPECT_EQ(Entry(L"DisplayVersion"), QUORVANT_PRODUCT_VERSION_W);
    EXPECT_EQ(Entry(L"Publisher"), L"Marrowick");
    EXPECT_EQ(Entry(L"URLInfoAbout"), QUORVANT_PRODUCT_SITE_W);
    EXPECT_EQ(Entry(L"HelpLink"), QUORVANT_PRODUCT_SITE_W);
    EXPECT_EQ(Entry(L"DisplayIcon"), program + L",0");
    EXPECT_EQ(Entry(L"InstallLocation"), InstallFolder());
    EXPECT_EQ(Entry(L"UninstallString"), L"\"" + InstallFolder() + L"\\Uninstall.exe\"");
    EXPECT_GT(e2e::ReadDword(HKEY_LOCAL_MACHINE, kUninstallKey, L"EstimatedSize").value_or(0), 1000u); // KB
    EXPECT_EQ(MainWindowOf(program), nullptr) << "a first install starts nothing";
    // One version everywhere, in one form: the installer's name and its entry above, its own file,
    // and the program it installed, whose help and tray menus show the file version and whose
    // message boxes show the product version.
    EXPECT_EQ(VersionString(installer, L"ProductVersion"), QUORVANT_PRODUCT_VERSION_W);
    EXPECT_EQ(ShownFileVersion(program), QUORVANT_PRODUCT_VERSION_W);
    EXPECT_EQ(VersionString(program, L"ProductVersion"), QUORVANT_PRODUCT_VERSION_W);

    // The installed program runs and keeps the user's timers; its autostart entry names it.
    SeedProfile({Countdown(L"tea", 600)});
    e2e::WriteString(HKEY_CURRENT_USER, e2e::kRunKey, L"Orvane", L"\"" + program + L"\" -autorun");
    e2e::Process running;
    HWND before = e2e::StartAndWaitForWindow(running, L"", program);
    ASSERT_NE(before, nullptr);

    // An update closes the running program (which saves its list), replaces the files and starts
    // the program again.
    e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kSettingsKey, L"AlarmsListCount"); // written again at the exit
    setup = e2e::Start(L"/S", installer);
    ASSERT_EQ(setup.Wait(120s), 0u);
    EXPECT_EQ(running.Wait(10s), 0u);
    HWND after = WaitForMainWindowOf(program, 20s);
    EXPECT_NE(after, nullptr) << "started again after the update";
    EXPECT_NE(after, before);
    EXPECT_TRUE(HasTimer(e2e::ReadRegistryList(L"Alarms"), L"tea"));

    // The uninstaller closes the program, removes the autostart entry, its files, the shortcut
    // and the entry in the list of programs, and leaves the timers and settings alone.
    ASSERT_TRUE(RunUninstaller());
    if (after) {
        EXPECT_TRUE(WaitForEnd(after, 10s));
    }
    EXPECT_EQ(MainWindowOf(program), nullptr);
    EXPECT_FALSE(e2e::FileExists(InstallFolder() + L"\\KxBringWindow.exe"));
    EXPECT_FALSE(e2e::FileExists(InstallFolder() + L"\\Langs\\en.txt"));
    EXPECT_EQ(GetFileAttributesW(InstallFolder().c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(e2e::FileExists(Shortcut()));
    EXPECT_FALSE(e2e::ReadString(HKEY_CURRENT_USER, e2e::kRunKey, L"Orvane"));
    EXPECT_TRUE(HasTimer(e2e::ReadRegistryList(L"Alarms"), L"tea"));
}

TEST_F(Release, UninstallKeepsSoundsTheUserAdded) {
    e2e::Process setup = e2e::Start(L"/S", WindowsPath(QUORVANT_INSTALLER));
    ASSERT_EQ(setup.Wait(120s), 0u);
    const std::wstring own = InstallFolder() + L"\\Sounds\\My own.mp3";
    ASSERT_TRUE(CopyFileW((InstallFolder() + L"\\Sounds\\Guitar.mp3").c_str(), own.c_str(), FALSE));
    ASSERT_TRUE(RunUninstaller());
    EXPECT_TRUE(e2e::FileExists(own));
    EXPECT_FALSE(e2e::FileExists(InstallFolder() + L"\\Sounds\\Guitar.mp3"));
    DeleteFileW(own.c_str());
    RemoveDirectoryW((InstallFolder() + L"\\Sounds").c_str());
    RemoveDirectoryW(InstallFolder().c_str());
}

TEST_F(Release, ThePortableZipStartedThroughItsLauncherKeepsEverythingInItsDataIni) {
    // Unpacked by the test's set-up step (ctest fixture) into the build folder.
    const std::wstring folder = WindowsPath(QUORVANT_PORTABLE_UNPACKED) + L"\\Quorvant";
    const std::wstring launcher = folder + L"\\QuorvantPortable.exe";
    const std::wstring program = folder + L"\\Quorvant.exe";
    DeleteFileW((folder + L"\\Data.ini").c_str());
    for (const wchar_t* file : {L"Quorvant.exe", L"KxBringWindow.exe", L"basswma.dll", L"bassflac.dll",
                                L"QuorvantPortable.exe", L"Langs\\en.txt", L"Sounds\\Guitar.mp3"})
        EXPECT_TRUE(e2e::FileExists(folder + L"\\" + file)) << file;

    for (int run = 0; run < 2; ++run) {
        e2e::Process start = e2e::Start(L"", launcher);
        EXPECT_EQ(start.Wait(20s), 0u) << "the launcher does not wait for the program";
        HWND window = WaitForMainWindowOf(program, 20s);
        ASSERT_NE(window, nullptr) << run;
        ASSERT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, 20s));
        // The launcher passes its arguments on: CLOSE ends the portable instance.
        e2e::Process close = e2e::Start(L"-close", launcher);
        EXPECT_EQ(close.Wait(20s), 0u);
        EXPECT_TRUE(WaitForEnd(window, 20s));
    }
    std::wstring ini = e2e::ReadTextFile(folder + L"\\Data.ini");
    EXPECT_NE(ini.find(L"FirstStarted"), std::wstring::npos);
    EXPECT_NE(ini.find(L"Happy New Year!"), std::wstring::npos);
    EXPECT_EQ(ini.find(L"AlarmsList2"), std::wstring::npos) << "the samples once, not again at the second start";
    // Outside its folder only the settings key it always opens, with nothing in it.
    EXPECT_TRUE(e2e::KeyExists(HKEY_CURRENT_USER, e2e::kSettingsKey));
    EXPECT_EQ(ValueCount(HKEY_CURRENT_USER, e2e::kSettingsKey), 0u);
    EXPECT_FALSE(e2e::ReadString(HKEY_CURRENT_USER, e2e::kRunKey, L"Orvane"));
}

// Waits until the wizard shows the page whose texts hold text.
bool WaitForPage(HWND wizard, const wchar_t* text, std::wstring& texts) {
    return e2e::WaitUntil([&] { return (texts = AllTexts(wizard)).find(text) != std::wstring::npos; }, 30s);
}

// Our picture on the welcome and the finish page, and on every page the title alone.
TEST_F(Release, TheWizardShowsOurPictureAndItsTitleOnEveryPage) {
    const Picture ours = ReadBmp(WindowsPath(QUORVANT_WIZARD_BITMAP));
    ASSERT_EQ(ours.width, 164);
    ASSERT_EQ(ours.height, 314);
    const std::wstring title = L"Quorvant " QUORVANT_PRODUCT_VERSION_W;
    const int points = 8 * 16;
    auto expectOurPicture = [&](HWND wizard, const char* page) {
        HWND picture = PictureControl(wizard);
        ASSERT_NE(picture, nullptr) << page;
        int alike = 0;
        EXPECT_TRUE(e2e::WaitUntil([&] { return (alike = PointsLike(picture, ours, 8, 16)) >= points * 9 / 10; }, 10s))
            << page << ": " << alike << " of " << points << " points are those of our picture";
    };

    e2e::Process setup = e2e::Start(L"", WindowsPath(QUORVANT_INSTALLER));
    ASSERT_TRUE(setup.Valid());
    HWND wizard = WaitForSetupWindow(
        [&](HWND w) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            return pid == setup.Id();
        },
        60s);
    ASSERT_NE(wizard, nullptr);
    std::wstring texts;
    ASSERT_TRUE(WaitForPage(wizard, L"Welcome to Quorvant Setup", texts)) << Utf8(texts);
    EXPECT_EQ(e2e::WindowText(wizard), title);
    expectOurPicture(wizard, "welcome");

    Press(wizard, IDOK);
    ASSERT_TRUE(WaitForPage(wizard, L"Destination Folder", texts)) << Utf8(texts);
    EXPECT_EQ(e2e::WindowText(wizard), title);
    Press(wizard, IDOK);
    ASSERT_TRUE(WaitForPage(wizard, L"Completing Quorvant Setup", texts)) << Utf8(texts);
    EXPECT_EQ(e2e::WindowText(wizard), title);
    expectOurPicture(wizard, "finish");
    EXPECT_TRUE(e2e::FileExists(InstallFolder() + L"\\Quorvant.exe"));

    // Finish, with its "Run Quorvant" box cleared.
    EnumChildWindows(
        wizard,
        [](HWND child, LPARAM) -> BOOL {
            if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX)
                SendMessageW(child, BM_SETCHECK, BST_UNCHECKED, 0);
            return TRUE;
        },
        0);
    Press(wizard, IDOK);
    EXPECT_EQ(setup.Wait(20s), 0u);
    EXPECT_EQ(MainWindowOf(InstallFolder() + L"\\Quorvant.exe"), nullptr);
}

// The installer and the uninstaller speak the system's language. ctest runs this test once more
// under a German and a Russian system language (LC_ALL, which Wine takes for the user's language)
// with QUORVANT_EXPECT_LANGUAGE naming it, so a language that did not take cannot pass as English.
TEST_F(Release, TheInstallerAndTheUninstallerFollowTheSystemLanguage) {
    const LANGID system = GetUserDefaultUILanguage();
    const SetupWords* words = nullptr;
    for (const SetupWords& w : kSetupWords)
        if (PRIMARYLANGID(system) == w.primary) words = &w;
    ASSERT_NE(words, nullptr) << "no words for the system language " << std::hex << system;
    if (const char* expected = std::getenv("QUORVANT_EXPECT_LANGUAGE")) {
        ASSERT_STREQ(words->code, expected) << "the system language did not change (is its locale built?)";
    }
    const std::wstring installer = WindowsPath(QUORVANT_INSTALLER);

    // The installer's welcome page, then Cancel and its question, answered Yes.
    e2e::Process setup = e2e::Start(L"", installer);
    ASSERT_TRUE(setup.Valid());
    auto ofSetup = [&](HWND w) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        return pid == setup.Id();
    };
    HWND wizard = WaitForSetupWindow(ofSetup, 60s);
    ASSERT_NE(wizard, nullptr);
    std::wstring texts;
    EXPECT_TRUE(e2e::WaitUntil([&] { return (texts = AllTexts(wizard)).find(words->welcome) != std::wstring::npos; },
                               10s))
        << Utf8(texts);
    EXPECT_EQ(ButtonText(wizard, 1), words->next);
    EXPECT_EQ(ButtonText(wizard, 2), words->cancel);
    EXPECT_EQ(e2e::WindowText(wizard), L"Quorvant " QUORVANT_PRODUCT_VERSION_W);
    Press(wizard, IDCANCEL);
    HWND question = WaitForSetupWindow([&](HWND w) { return w != wizard && ofSetup(w); }, 10s);
    ASSERT_NE(question, nullptr);
    EXPECT_NE(AllTexts(question).find(words->abortQuestion), std::wstring::npos) << Utf8(AllTexts(question));
    Press(question, IDYES);
    EXPECT_TRUE(setup.Wait(20s).has_value());
    EXPECT_FALSE(e2e::FileExists(InstallFolder() + L"\\Quorvant.exe")) << "a cancelled setup installs nothing";

    // The uninstaller of a silent install: its confirmation page, then Cancel (no question there).
    setup = e2e::Start(L"/S", installer);
    ASSERT_EQ(setup.Wait(120s), 0u);
    e2e::Process uninstaller = e2e::Start(L"", InstallFolder() + L"\\Uninstall.exe");
    ASSERT_TRUE(uninstaller.Valid());
    HWND confirm = WaitForSetupWindow([&](HWND w) { return e2e::WindowText(w).find(L"Quorvant") != std::wstring::npos; }, 60s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(e2e::WindowText(confirm), words->uninstallCaption);
    EXPECT_TRUE(e2e::WaitUntil([&] { return ButtonText(confirm, 1) == words->uninstallButton; }, 10s))
        << Utf8(ButtonText(confirm, 1));
    EXPECT_EQ(ButtonText(confirm, 2), words->cancel);
    Press(confirm, IDCANCEL);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindow(confirm); }, 20s));
    EXPECT_TRUE(e2e::FileExists(InstallFolder() + L"\\Quorvant.exe")) << "a cancelled uninstall removes nothing";
    ASSERT_TRUE(RunUninstaller());
}

} // namespace
