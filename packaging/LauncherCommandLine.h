// The portable launcher's command line for Quorvant.exe. Free of the standard library and of
// Windows headers, so the launcher stays tiny and the rules are tested natively.
#pragma once

namespace packaging {

// Writes "<programPath in quotes> -portable" followed by the launcher's own arguments (its
// command line without its program name) into out. False when it does not fit in capacity.
bool PortableCommandLine(const wchar_t* programPath, const wchar_t* launcherCommandLine, wchar_t* out, int capacity);

// Replaces the file name at the end of path (after the last backslash) with name, in place.
// False when it does not fit in capacity.
bool ReplaceFileName(wchar_t* path, int capacity, const wchar_t* name);

} // namespace packaging
