#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

// The top level of a dictionary as written: each key with the kind of its value, read from the
// bytes without building any object. Made for questions that a few entries answer (what a page
// tree kid is, whether its values have the kinds they need), where building the whole object
// would cost far more than the answer.
//
// The reading is strict: anything the object parser might read in more than one way (a name
// with # escapes, a repeated key, a malformed number, an unknown keyword, a stream) fails it,
// and the caller reads the object whole instead.
class DictionaryOutline {
public:
    enum class ValueKind : uint8_t {
        kNumber,
        kName,
        kString,
        kArray,
        kDictionary,
        kReference,
        kBoolean,
        kNull,  // only while reading: such entries are left out
    };

    // Key and name are views of the text read: they are valid as long as it is.
    struct Entry {
        std::string_view key;
        ValueKind kind = ValueKind::kNumber;
        // The name, for a name value.
        std::string_view name;
    };

    // Reads the dictionary at the start of `text` (white space and comments before it are
    // skipped). False when the text holds no dictionary or one outside the strict form; the
    // entries are then unspecified. Entries whose value is null are left out, as the parser
    // leaves them out.
    bool Read(std::string_view text);

    std::span<const Entry> GetEntries() const noexcept { return {entries_.data(), count_}; }
    // The entry of `key`; null when there is none.
    const Entry* Find(std::string_view key) const noexcept;
    // Bytes read up to and including the closing ">>".
    size_t GetLength() const noexcept { return length_; }

private:
    // The first `count_` are this dictionary's.
    std::vector<Entry> entries_;
    size_t count_ = 0;
    size_t length_ = 0;
};

}  // namespace Core
