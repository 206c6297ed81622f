#pragma once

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

} // namespace fw
