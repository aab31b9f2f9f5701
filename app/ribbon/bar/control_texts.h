#pragma once

#include <string>
#include <string_view>

// The texts of a command's control from its UI text "description, line break, caption".
struct ControlTexts {
    std::u16string caption;
    std::u16string tooltip;
    std::u16string description;
    friend bool operator==(const ControlTexts&, const ControlTexts&) = default;
};

// An empty text clears all three. Otherwise the first non-empty piece between line breaks is the
// description and the second the caption and tooltip; without a second piece, a text that does
// not end with its line break gives its first piece to all three.
ControlTexts SplitControlText(std::u16string_view text);

// A caption as the toolkit shows it: without its mnemonic marks ("&&" stays one "&").
std::u16string WithoutMnemonics(std::u16string_view caption);
