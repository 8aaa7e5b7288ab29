// The support library's Windows services against the real system: this executable carries the
// program's own resource script, so its version resource and digit font are the real ones.
#include "support/KxLib_win.h"

#include "support/Encoding.h"
#include "support/FileIo.h"
#include "support/KxLibWindows.h"
#include "tests/support/WinTestWindows.h"
#include "version.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

std::wstring Widen(const char* text) {
    return Utf8ToWide(text);
}

std::wstring TestFolder() {
    std::wstring self = RunningProgramFile();
    return self.substr(0, self.find_last_of(L'\\') + 1);
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// ---- Version

TEST(KxLibWin, VersionTextsComeFromTheProgramsVersionResource) {
    const std::wstring fileVersion = Widen(QUORVANT_FILE_VERSION_TEXT);
    EXPECT_EQ(GetVersionInfoValue(RunningProgramFile(), L"FileVersion"), fileVersion);
    EXPECT_EQ(GetFileVersionText(), TrimFileVersion(fileVersion));
    EXPECT_EQ(GetProductVersionText(), Widen(QUORVANT_PRODUCT_VERSION_TEXT));
    // One version for users: the help and tray menus show the first, the message boxes the second.
    EXPECT_EQ(GetFileVersionText(), GetProductVersionText());
    EXPECT_EQ(GetVersionInfoValue(RunningProgramFile(), L"NoSuchKey"), L"");
    EXPECT_EQ(GetVersionInfoValue(TestFolder() + L"missing.exe", L"FileVersion"), L"");
    // The stand-in program keeps its strings in the "040904B0" table, which is not read.
    const std::wstring standIn = TestFolder() + L"bring_standin.exe";
    ASSERT_TRUE(FileExists(standIn));
    EXPECT_EQ(GetVersionInfoValue(standIn, L"FileVersion"), L"");
}

// ---- Start-up of the unit

class KxLibStartup : public ::testing::Test {
protected:
    void TearDown() override {
        FinalizeSupportLibrary();
        SetDebugMode(false);
    }
    ScratchProgramFolder program_;
    std::wstring File(const wchar_t* name) const { return program_.Dir().File(name); }
};

TEST_F(KxLibStartup, InitialisationRunsItsStepsAndCollectsSystemInformation) {
    struct Steps : StartupSteps {
        std::vector<std::string> done;
        void SetHandCursor() override {
            EXPECT_FALSE(LogLines().empty()) << "the system information comes before the cursor";
            done.push_back("cursor");
        }
        void SetMetronomePath() override { done.push_back("metronome"); }
    } steps;
    SupportStartup startup;
    startup.arguments = {L"/Debug"};
    startup.steps = &steps;
    InitSupportLibrary(startup);

    EXPECT_EQ(steps.done, (std::vector<std::string>{"cursor", "metronome"}));
    EXPECT_TRUE(DebugMode());
    EXPECT_EQ(ProgramCaption(), L"Quorvant " + Widen(QUORVANT_PRODUCT_VERSION_TEXT));
    EXPECT_NE(TzSpecificLocalTimeToSystemTimeFunction(), nullptr);
    // The rig reports Windows 10 on 64 bits; the test does not run from a store package.
    EXPECT_TRUE(IsVistaOrLater() && IsWin8OrLater() && IsWin10OrLater() && Is64BitWindows());
    EXPECT_FALSE(IsPackagedApp());

    const auto& lines = LogLines();
    for (const auto& line : lines) std::printf("  %s\n", WideToUtf8(line).c_str());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], L"Version: " + GetFileVersionText());
    const wchar_t* prefixes[] = {L"OS: Windows 10 ", L"CPU: ", L"RAM: ", L"RES: "};
    size_t next = 1;
    for (const wchar_t* prefix : prefixes) {
        if (next < lines.size() && StartsWith(lines[next], prefix))
            ++next;
        else
            EXPECT_STREQ(prefix, L"CPU: ") << "only the processor line may be missing on this machine";
    }
    EXPECT_EQ(next, lines.size());
    EXPECT_TRUE(StartsWith(lines.back(), L"RES: ")) << WideToUtf8(lines.back());
    EXPECT_NE(lines[1].find(L") x64"), std::wstring::npos);

    // The collected lines reach the file with the first logged line, all of them.
    EXPECT_FALSE(FileExists(File(L"Log.txt")));
    WriteLog(L"Message Form Create");
    auto bytes = ReadFileBytes(File(L"Log.txt"));
    ASSERT_TRUE(bytes);
    auto fileLines = SplitLines(DecodeText(*bytes).text);
    EXPECT_EQ(fileLines, LogLines());
    EXPECT_EQ(fileLines.size(), lines.size());

    // A reader that holds the file open (a tail, a test polling for a line) does not keep a line
    // out of it.
    HANDLE reader = CreateFileW(File(L"Log.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    WriteLog(L"Alarm: Tea");
    bytes = ReadFileBytes(File(L"Log.txt"));
    CloseHandle(reader);
    ASSERT_TRUE(bytes);
    fileLines = SplitLines(DecodeText(*bytes).text);
    EXPECT_EQ(fileLines, LogLines());
}

TEST_F(KxLibStartup, LogLineStartsWithTheShortDateAndTheTime) {
    SupportStartup startup;
    startup.arguments = {L"-DEBUG"};
    InitSupportLibrary(startup);
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t date[80];
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 80, nullptr);
    WriteLog(L"System Time Changed");
    const std::wstring line = LogLines().back();
    EXPECT_TRUE(StartsWith(line, (std::wstring(date) + L" ").c_str())) << WideToUtf8(line);
    // After the date come one blank, 12 characters of time, 3 for the colon with its blanks and 19
    // for the message text.
    EXPECT_EQ(line.size(), wcslen(date) + 1 + 12 + 3 + 19) << WideToUtf8(line);
}

TEST_F(KxLibStartup, WithoutDebugNoLogFileAppears) {
    ASSERT_TRUE(WriteFileAtomic(File(L"Log.txt"), "previous run"));
    // No arguments means no debug mode: the system information is still collected, but the earlier
    // log is neither rotated nor touched.
    InitSupportLibrary({});
    WriteLog(L"Exception : ignored");
    EXPECT_FALSE(DebugMode());
    EXPECT_GE(LogLines().size(), 1u);
    EXPECT_EQ(ReadFileBytes(File(L"Log.txt")), "previous run");
    EXPECT_FALSE(FileExists(File(L"Log_2.txt")));
}

TEST_F(KxLibStartup, FourStartsWithDebugKeepTheLastThreeLogs) {
    for (int run = 1; run <= 4; ++run) {
        InitSupportLibrary({{L"/debug"}, nullptr});
        WriteLog(L"run " + std::to_wstring(run));
        FinalizeSupportLibrary();
    }
    auto lastLine = [&](const wchar_t* name) {
        auto bytes = ReadFileBytes(File(name));
        auto lines = bytes ? SplitLines(DecodeText(*bytes).text) : std::vector<std::wstring>{};
        return lines.empty() ? std::wstring() : lines.back().substr(lines.back().size() - 5);
    };
    EXPECT_EQ(lastLine(L"Log.txt"), L"run 4");
    EXPECT_EQ(lastLine(L"Log_2.txt"), L"run 3");
    EXPECT_EQ(lastLine(L"Log_3.txt"), L"run 2");
    EXPECT_FALSE(FileExists(File(L"Log_4.txt")));
}

// ---- Private font

class KxLibFont : public ::testing::Test {
protected:
    void TearDown() override { RemovePrivateFonts(); }

    // The face GDI picks for a font of that name.
    static std::wstring FaceFor(const wchar_t* face) {
        // GDI answers a request for an unknown face with a substitute instead of failing. The font
        // is therefore selected and its real face name read back from the device context.
        HDC dc = GetDC(nullptr);
        HFONT font = CreateFontW(-47, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
        HGDIOBJ old = SelectObject(dc, font);
        wchar_t name[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, name);
        // A GDI object must not be deleted while it is selected, so the old font goes back first.
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
        return name;
    }

    ScratchProgramFolder program_;
};

TEST_F(KxLibFont, DigitFontInstallsDrawsAndIsRemoved) {
    // Asked by listing the fonts: Wine keeps a font asked for by name bound to what it found first.
    ASSERT_FALSE(ScreenFontExists(L"a_Digits")) << "not installed before the test";
    ASSERT_TRUE(InstallPrivateFont(L"A_DIGITS"));
    ASSERT_EQ(PrivateFontFiles().size(), 1u);
    const std::wstring file = PrivateFontFiles()[0];
    EXPECT_EQ(file.rfind(TempFolder(), 0), 0u);
    // A GUID has 32 hexadecimal digits and 4 hyphens, and the extension adds 4.
    EXPECT_EQ(file.size(), TempFolder().size() + 36 + 4) << "a GUID without braces and \".tmp\"";
    EXPECT_TRUE(FileExists(file));
    EXPECT_EQ(FaceFor(L"a_Digits"), DigitFontName());
    EXPECT_TRUE(ScreenFontExists(L"a_Digits"));

    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontW(-48, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"a_Digits");
    HGDIOBJ old = SelectObject(dc, font);
    // Every character the displays use has a glyph of its own, and all digits one width.
    const std::wstring used = L"0123456789:./- ";
    WORD glyphs[16];
    // The flag makes GDI report a character without a glyph as 0xFFFF instead of the font's
    // default glyph. The 15 characters fit the array of 16.
    ASSERT_EQ(GetGlyphIndicesW(dc, used.c_str(), static_cast<int>(used.size()), glyphs, GGI_MARK_NONEXISTING_GLYPHS),
              used.size());
    for (size_t i = 0; i < used.size(); ++i) EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for " << char(used[i]);
    SIZE digit{}, other{}, colon{};
    GetTextExtentPoint32W(dc, L"0", 1, &digit);
    // Failed measurements would leave 0 in the widths and let the equal-width checks pass, so the
    // reference digit must have a real width first.
    EXPECT_GT(digit.cx, 10);
    for (wchar_t c = L'1'; c <= L'9'; ++c) {
        GetTextExtentPoint32W(dc, &c, 1, &other);
        EXPECT_EQ(other.cx, digit.cx) << char(c);
    }
    GetTextExtentPoint32W(dc, L":", 1, &colon);
    EXPECT_LT(colon.cx, digit.cx);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);

    RemovePrivateFonts();
    EXPECT_TRUE(PrivateFontFiles().empty());
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(ScreenFontExists(L"a_Digits"));
}

TEST_F(KxLibFont, MissingOrBrokenFontResourcesFailQuietly) {
    EXPECT_FALSE(InstallPrivateFont(L"NO_SUCH_FONT"));
    EXPECT_TRUE(PrivateFontFiles().empty());
    EXPECT_TRUE(FindFiles(TempFolder(), L"*.tmp").empty());

    // Written out but refused by GDI: the file is still listed, so it is deleted at the end.
    EXPECT_FALSE(InstallPrivateFont(L"QUORVANT_TEST_NOT_A_FONT"));
    ASSERT_EQ(PrivateFontFiles().size(), 1u);
    const std::wstring file = PrivateFontFiles()[0];
    EXPECT_TRUE(FileExists(file));
    // The list of files, not a successful load, decides what is deleted here.
    RemovePrivateFonts();
    EXPECT_FALSE(FileExists(file));
}

// ---- Shell and web

TEST(KxLibWin, ShellOpenHandsAWebAddressToTheBrowser) {
    // The rig's browser stand-in writes every address it is asked to open to this file.
    const char* log = std::getenv("QUORVANT_URL_LOG");
    if (!log) GTEST_SKIP() << "needs the test rig's browser stand-in (QUORVANT_URL_LOG)";
    const std::wstring logFile = L"Z:" + ReplaceAll(Utf8ToWide(log), L"/", L"\\");
    // The tick count tells this address from those left in the file by earlier runs, and the
    // reserved .invalid domain never resolves to a real site.
    const std::string url = "https://example.invalid/quorvant-shell-open-" + std::to_string(GetTickCount()) + "?a=1";
    ShellOpen(Widen(url.c_str()));
    EXPECT_TRUE(WaitUntil(
        [&] {
            auto bytes = ReadFileBytes(logFile);
            return bytes && bytes->find(url) != std::string::npos;
        },
        10000));
}

// Answers one HTTP request on the loopback interface with a fixed body.
class OneShotHttpServer {
public:
    explicit OneShotHttpServer(std::string body) : body_(std::move(body)) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still 0 here, so the system picks a free one; getsockname then reads it back
        // for use in Url.
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        int size = sizeof(address);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // Listening starts before the thread, so a client may connect as soon as the constructor
        // returns: the connection waits in the backlog until accept takes it.
        listen(listener_, 1);
        thread_ = std::thread([this] { Serve(); });
    }
    ~OneShotHttpServer() {
        // Order matters: once the waiting accept fails, Serve returns and join can finish. Without
        // this a server that nobody called would block here for good. WSACleanup comes last, when
        // the thread has stopped using sockets.
        closesocket(listener_); // ends a pending accept
        thread_.join();
        WSACleanup();
    }
    OneShotHttpServer(const OneShotHttpServer&) = delete;
    OneShotHttpServer& operator=(const OneShotHttpServer&) = delete;

    std::wstring Url(const char* path) const { return L"http://127.0.0.1:" + std::to_wstring(port_) + Widen(path); }
    // Read this after the fetch has returned the body: Serve stops adding to the request before it
    // sends its answer.
    std::string Request() const { return request_; }

private:
    void Serve() {
        SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) return;
        char buffer[4096];
        int n;
        // Headers may arrive in pieces, so the end marker is searched in all the text so far,
        // which also finds a marker split between two reads. A closed connection or an error ends
        // the loop too.
        while (request_.find("\r\n\r\n") == std::string::npos && (n = recv(client, buffer, sizeof(buffer), 0)) > 0)
            request_.append(buffer, n);
        std::string response =
            "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body_.size()) +
            "\r\nConnection: close\r\n\r\n" + body_;
        send(client, response.data(), static_cast<int>(response.size()), 0);
        // Ends the sending side but keeps reading until the client closes. Closing at once with
        // unread data could reset the connection and cost the client the end of the body.
        shutdown(client, SD_SEND);
        while (recv(client, buffer, sizeof(buffer), 0) > 0) {
        }
        closesocket(client);
    }

    std::string body_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::string request_;
    std::thread thread_;
};

TEST(KxLibWin, FetchUrlTextReturnsTheBodyUpToANulWhateverTheStatus) {
    DWORD state = 0;
    if (!InternetGetConnectedState(&state, 0)) {
        // The system says there is no connection: the fetch gives up before opening anything.
        OneShotHttpServer server("yes");
        EXPECT_EQ(FetchUrlText(server.Url("/check-btn/")), L"");
        // Serve is still waiting in accept here; the empty request shows that nothing was sent,
        // and the destructor releases the thread.
        EXPECT_EQ(server.Request(), "");
        GTEST_SKIP() << "no Internet connection reported here; the body path is not reachable";
    }
    {
        OneShotHttpServer server("yes");
        EXPECT_EQ(FetchUrlText(server.Url("/check-btn/")), L"yes"); // a 404 page's body like any other
        EXPECT_NE(server.Request().find("User-Agent: Orvane\r\n"), std::string::npos) << server.Request();
    }
    {
        // The explicit length is needed: built from the literal alone, the string would end at the
        // NUL and the cut would go untested.
        OneShotHttpServer server(std::string("ab\0cd", 5));
        EXPECT_EQ(FetchUrlText(server.Url("/nul/")), L"ab");
    }
    {
        const std::string large(30000, 'x');
        OneShotHttpServer server(large);
        // The whole body has to come back, so the fetch must go on reading until the data ends.
        EXPECT_EQ(FetchUrlText(server.Url("/large/")), std::wstring(large.size(), L'x'));
    }
}

TEST(KxLibWin, FetchUrlTextIsEmptyWhenNothingAnswers) {
    // A loopback port nobody listens on: the connection is refused at once.
    EXPECT_EQ(FetchUrlText(L"http://127.0.0.1:1/check-btn/"), L"");
    EXPECT_EQ(FetchUrlText(L"not a url"), L"");
    EXPECT_EQ(FetchUrlText(L""), L"");
}

} // namespace
