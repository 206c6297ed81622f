#pragma once

#include <QString>
#include <exception>
#include <utility>

namespace fw {

// Tells the user about an error that no handler of the program caught: one
// line on stderr and a message box. The program then goes on.
void ReportUnhandledError(const QString& where, const QString& what);

// Runs one handler of the program. Nothing it throws reaches Qt's event loop,
// which cannot carry exceptions; the error is reported instead.
template <class F> void Guarded(const QString& where, F&& handler) noexcept {
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& e) {
        ReportUnhandledError(where, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportUnhandledError(where, QStringLiteral("unknown error"));
    }
}

// The same for a handler with a Boolean result; an error counts as false.
template <class F> bool GuardedBool(const QString& where, F&& handler) noexcept {
    bool result = false;
    Guarded(where, [&] { result = std::forward<F>(handler)(); });
    return result;
}

} // namespace fw
