#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace fw {

// The three kinds of runtime error the program tells apart. Handlers catch
// OutOfBoundsException and NilObjectException to recover; anything else is
// an Error of the third kind.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OutOfBoundsException : public Error {
public:
    explicit OutOfBoundsException(const std::string& what = "index out of bounds") : Error(what) {}
};

class NilObjectException : public Error {
public:
    explicit NilObjectException(const std::string& what = "nil object") : Error(what) {}
};

// The text of the error being handled, for a message; only within a catch.
inline QString currentErrorText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace fw
