#pragma once

#include <cstdint>
#include <string>

namespace Common {

// A failed system call, as one finished text: "Win32 error in file F in line L code = C.
// Message: " and the C library's text for the code and ".", or "Unknown error." for a code the
// library does not know. Deliberately outside the standard exception tree: a handler for
// standard exceptions does not catch it.
class SystemError {
public:
    // The code is the thread's errno, read before anything else happens.
    SystemError(const char16_t* file, int32_t line);
    SystemError(const char16_t* file, int32_t line, uint32_t code);
    virtual ~SystemError() = default;

    const std::u16string& Message() const noexcept { return message_; }

private:
    std::u16string message_;
};

}  // namespace Common

// The file name of the throw site as a wide text, for SystemError(VORLA_WIDE_FILE, __LINE__).
#define VORLA_WIDE_FILE_2(x) u##x
#define VORLA_WIDE_FILE_1(x) VORLA_WIDE_FILE_2(x)
#define VORLA_WIDE_FILE VORLA_WIDE_FILE_1(__FILE__)
