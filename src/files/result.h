#pragma once

#include <QString>

namespace fw {

// The outcome of one file operation: ok, or the system's error text and
// errno so callers can tell a taken name from a full disk.
struct Result {
    bool ok = true;
    // Failed only in that an item would not take a date: the operation's
    // caller tells the user so, and the rest of it is done or undone.
    bool dateNotSet = false;
    int errorCode = 0;
    QString error;

    static Result success() { return {}; }
    static Result failure(int code, QString text) { return {false, false, code, std::move(text)}; }
    static Result fromErrno(int code, const QString& what);
    explicit operator bool() const { return ok; }
};
// The flag takes room that the alignment leaves free: no Result grows for it.
static_assert(sizeof(Result) == 2 * sizeof(int) + sizeof(QString));

} // namespace fw
