#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Localization {

// One value to put into a UI text: a text as it is, a number in decimal digits (never by the
// user's locale).
class TextArgument {
public:
    TextArgument(std::u16string_view text) : text_(text) {}
    TextArgument(const char16_t* text) : text_(text) {}
    TextArgument(const std::u16string& text) : text_(text) {}
    template <std::integral Number>
    requires(!std::same_as<Number, char16_t> && !std::same_as<Number, bool>)
        TextArgument(Number number) {
        if constexpr (std::is_signed_v<Number>)
            text_ = Digits(static_cast<long long>(number));
        else
            text_ = Digits(static_cast<unsigned long long>(number));
    }

    const std::u16string& Text() const { return text_; }

private:
    static std::u16string Digits(long long number);
    static std::u16string Digits(unsigned long long number);

    std::u16string text_;
};

// Fills the placeholders of a looked-up text: "%s" and "%d" take the arguments in order, "%1%" to
// "%9%" the argument at that position. An argument that no placeholder takes is dropped (a
// translation may leave a value out); a placeholder without an argument stays as it is. Any
// other "%" is an ordinary character.
std::u16string FormatText(std::u16string_view text, std::span<const TextArgument> arguments);
inline std::u16string FormatText(std::u16string_view text,
                                 std::initializer_list<TextArgument> arguments) {
    return FormatText(text, std::span<const TextArgument>(arguments.begin(), arguments.size()));
}

}  // namespace Localization
