#pragma once
// The class library's error classes. Their messages are the texts the user
// sees in the standard exception box, so they carry the original wording.
#include <stdexcept>
#include <string>

namespace platform {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A text that does not convert to a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A folder or file that cannot be used (the class library's I/O error).
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be created for writing.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

} // namespace platform
