#pragma once

#include <cstdint>

namespace Localization {

// A UI language code. Built-in texts exist for English and Spanish; the other codes show the
// English texts. A value above the last code is English.
class Language {
public:
    static constexpr uint32_t English = 0;
    static constexpr uint32_t French = 1;
    static constexpr uint32_t German = 2;
    static constexpr uint32_t Spanish = 3;
    static constexpr uint32_t Italian = 4;
    static constexpr uint32_t Japanese = 5;

    constexpr Language() = default;
    constexpr explicit Language(uint32_t code) : code_(code > Japanese ? English : code) {}

    constexpr uint32_t Code() const { return code_; }
    constexpr operator uint32_t() const { return code_; }

    friend constexpr bool operator==(Language, Language) = default;

private:
    uint32_t code_ = English;
};

}  // namespace Localization
