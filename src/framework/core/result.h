#pragma once

#include <QString>

namespace fw {

// The outcome of one file operation: ok, or the system's error text and
// errno so callers can tell a taken name from a full disk.
struct Result {
    bool ok = true;
    int errorCode = 0;
    QString error;

    static Result success() { return {}; }
    static Result failure(int code, QString text) { return {false, code, std::move(text)}; }
    static Result fromErrno(int code, const QString& what);
    explicit operator bool() const { return ok; }
};

} // namespace fw
