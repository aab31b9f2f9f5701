#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace OutlookAddIn {

// A failed call into the mail program, with its result code and the text that the log and the
// error box show: the mail program's own words when it gave some, else the system's message
// for the code.
class ComError : public std::runtime_error {
public:
    static constexpr uint32_t kNoInterface = 0x80004002;
    static constexpr uint32_t kPointer = 0x80004003;
    static constexpr uint32_t kFail = 0x80004005;

    explicit ComError(uint32_t code, const std::string& text = {});

    uint32_t Code() const noexcept { return code_; }
    std::u16string Text() const;

private:
    uint32_t code_;
};

}  // namespace OutlookAddIn
