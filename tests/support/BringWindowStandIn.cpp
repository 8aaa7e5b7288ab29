// Stands in for KxBringWindow.exe in the tests: writes its argument to "bring-args.txt" beside
// itself, then brings the window with that decimal handle to the front.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

int main() {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring argument = argv && count > 1 ? argv[1] : L"";
    wchar_t self[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self, n);
    folder.resize(folder.find_last_of(L'\\') + 1);

    std::string bytes(argument.begin(), argument.end());
    HANDLE file = CreateFileW((folder + L"bring-args.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::wcstoul(argument.c_str(), nullptr, 10)));
    if (IsWindow(window)) SetForegroundWindow(window);
    if (argv) LocalFree(argv);
    return 0;
}
