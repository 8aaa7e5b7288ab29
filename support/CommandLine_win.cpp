/*
 * Reads this process's command line, split or raw; a failed split gives an empty list.
 */
#include "support/CommandLine.h"

#include <windows.h>
#include <shellapi.h>

std::vector<std::wstring> ProcessArguments() {
    std::vector<std::wstring> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return args;
    for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
    // One call frees the array and its strings, which were copied above.
    LocalFree(argv);
    return args;
}

std::wstring ProcessCommandLine() { return GetCommandLineW(); }
