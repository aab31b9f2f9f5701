#pragma once

#include <string>
#include <string_view>

// UTF-8 to and from UTF-16 without failure: ill-formed input is replaced, never reported.
namespace Platform::Utf8 {

// Appends the UTF-8 form of `text`; a surrogate without its partner becomes U+FFFD.
void Encode(std::u16string_view text, std::string& out);

// The UTF-16 form of `bytes`. Each maximal ill-formed subsequence (a bad lead byte, a sequence
// cut short, an overlong form, an encoded surrogate, a value past U+10FFFF) becomes one U+FFFD
// and decoding goes on at the next byte that could start a sequence. Zero bytes are kept.
std::u16string Decode(std::string_view bytes);

// Whether every byte belongs to a well-formed sequence (no byte that Decode would replace).
bool IsWellFormed(std::string_view bytes);

}  // namespace Platform::Utf8
