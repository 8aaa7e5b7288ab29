// The program's exception type. A message that begins with a blank is meant for the user: the
// application's exception handler shows it, trimmed, in the error box; every other one is dropped.
#pragma once

#include <exception>
#include <functional>
#include <string>

class AppError : public std::exception {
public:
    explicit AppError(std::wstring message);
    const std::wstring& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::wstring message_;
    std::string utf8_;
};

// The text of any exception, for the debug log and the error box.
std::wstring ExceptionText(const std::exception& e);

// The application's exception handler: every exception that escapes an event handler, a window
// procedure or a settings operation that must not rethrow ends here. Until one is set, exceptions
// are dropped.
void SetApplicationExceptionHandler(std::function<void(const std::exception&)> handler);
void HandleApplicationException(const std::exception& e) noexcept;
// For catch (...) sites: hands the current exception to the handler.
void HandleCurrentException() noexcept;
