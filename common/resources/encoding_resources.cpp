/*
 * Finds a compiled-in block by name, ignoring the case of ASCII letters, with a linear walk in
 * which the first match wins.
 */
#include "common/resources/encoding_resources.h"

#include <algorithm>

namespace Core {

namespace {

char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

std::span<const uint8_t> FindEncodingResource(std::u16string_view name) {
    for (const EncodingResource& resource : EncodingResources()) {
        const std::u16string_view candidate(resource.name);
        // Sizes are compared first because std::equal, given only the start of `name`, would read
        // past a shorter one.
        if (candidate.size() == name.size() &&
            std::equal(candidate.begin(), candidate.end(), name.begin(),
                       [](char16_t a, char16_t b) { return AsciiLower(a) == AsciiLower(b); })) {
            return {reinterpret_cast<const uint8_t*>(resource.data), resource.size};
        }
    }
    return {};
}

}  // namespace Core
