/*
 * Carries wide error texts through std::exception and routes caught exceptions to one replaceable
 * handler, which both Handle functions reach through Handler().
 */
#include "support/AppError.h"

#include "support/Encoding.h"

#include <stdexcept>

// message_ is declared before utf8_, so it is already filled when the UTF-8 copy is made from it.
AppError::AppError(std::wstring message) : message_(std::move(message)), utf8_(WideToUtf8(message_)) {}

std::wstring ExceptionText(const std::exception& e) {
    if (auto* app = dynamic_cast<const AppError*>(&e)) return app->Message();
    return Utf8ToWide(e.what());
}

namespace {
// A function-local static is built on first use, so static initialisation order does not matter.
std::function<void(const std::exception&)>& Handler() {
    static std::function<void(const std::exception&)> handler;
    return handler;
}
} // namespace

void SetApplicationExceptionHandler(std::function<void(const std::exception&)> handler) {
    Handler() = std::move(handler);
}

void HandleApplicationException(const std::exception& e) noexcept {
    try {
        if (Handler()) Handler()(e);
    } catch (...) {
        // The handler itself must never take the program down.
    }
}

void HandleCurrentException() noexcept {
    try {
        // Rethrows to recover the type, so it needs an exception in flight; without one the
        // program terminates.
        throw;
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    } catch (...) {
        HandleApplicationException(std::runtime_error("unknown exception"));
    }
}
