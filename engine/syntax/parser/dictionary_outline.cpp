#include "engine/syntax/parser/dictionary_outline.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace Core {
namespace {

// Nesting beyond this is read whole by the parser, which has its own bounds.
constexpr int kMaxDepth = 32;

// Character classes of the syntax, looked up once per byte.
enum CharClass : uint8_t { kRegular = 0, kWhite = 1, kDelimiter = 2, kNumberSign = 4 };

constexpr std::array<uint8_t, 256> kClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (const unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'}) {
        classes[c] = kWhite;
    }
    for (const unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) {
        classes[c] = kDelimiter;
    }
    // Regular, but it starts an escape in a name.
    classes['#'] = kNumberSign;
    return classes;
}();

uint8_t ClassOf(char c) {
    return kClasses[static_cast<unsigned char>(c)];
}

bool IsWhite(char c) {
    return ClassOf(c) == kWhite;
}

bool IsDelimiter(char c) {
    return ClassOf(c) == kDelimiter;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsDigitByte(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A cursor over the text with the lexical rules of the strict form. It walks pointers and looks
// at a byte's class once: every kid of a page tree is read with it.
class Scanner {
public:
    explicit Scanner(std::string_view text)
        : begin_(text.data()), at_(text.data()), end_(text.data() + text.size()) {}

    size_t Position() const noexcept { return static_cast<size_t>(at_ - begin_); }

    void SkipWhite() {
        while (at_ < end_) {
            const char c = *at_;
            if (IsWhite(c)) {
                ++at_;
            } else if (c != '%') {
                return;
            } else {
                while (at_ < end_ && *at_ != '\n' && *at_ != '\r') {
                    ++at_;
                }
            }
        }
    }

    bool AtEnd() const noexcept { return at_ >= end_; }
    char Peek(size_t ahead = 0) const noexcept {
        return static_cast<size_t>(end_ - at_) > ahead ? at_[ahead] : '\0';
    }
    // Whether the two bytes come next.
    bool StartsWith(char first, char second) const noexcept {
        return end_ - at_ >= 2 && at_[0] == first && at_[1] == second;
    }
    bool StartsWith(std::string_view what) const noexcept {
        return static_cast<size_t>(end_ - at_) >= what.size() &&
               std::string_view(at_, what.size()) == what;
    }
    // Only over bytes known to be there.
    void Skip(size_t count) noexcept { at_ += count; }

    // The regular characters from here on.
    std::string_view Word() {
        const char* start = at_;
        RegularRun();
        return {start, static_cast<size_t>(at_ - start)};
    }

    // A name after its '/'; escapes are refused where `plain` is asked.
    bool Name(bool plain, std::string_view& name) {
        const char* start = ++at_;
        const uint8_t seen = RegularRun();
        name = std::string_view(start, static_cast<size_t>(at_ - start));
        return !plain || (seen & kNumberSign) == 0;
    }

    // The digits from here on, at most `limit` of them counted into `value`; the count read.
    size_t Digits(uint64_t& value) {
        const char* start = at_;
        value = 0;
        while (at_ < end_ && IsDigitByte(*at_)) {
            // Beyond ten digits no object number or generation is valid: the value only has
            // to stay too large.
            if (at_ - start < 11) {
                value = value * 10 + static_cast<uint64_t>(*at_ - '0');
            }
            ++at_;
        }
        return static_cast<size_t>(at_ - start);
    }

    void SkipPlainWhite() {
        while (at_ < end_ && ClassOf(*at_) == kWhite) {
            ++at_;
        }
    }

    bool LiteralString() {
        int open = 0;
        while (at_ < end_) {
            const char c = *at_++;
            if (c == '\\') {
                if (at_ == end_) {
                    return false;
                }
                ++at_;
            } else if (c == '(') {
                ++open;
            } else if (c == ')' && --open == 0) {
                return true;
            }
        }
        return false;
    }

    bool HexString() {
        ++at_;
        while (at_ < end_) {
            const char c = *at_++;
            if (c == '>') {
                return true;
            }
            if (!IsHexDigit(c) && !IsWhite(c)) {
                return false;
            }
        }
        return false;
    }

private:
    // Moves over the regular characters from here on; the classes met, or-ed.
    uint8_t RegularRun() {
        uint8_t seen = 0;
        for (; at_ < end_; ++at_) {
            const uint8_t c = ClassOf(*at_);
            if ((c & (kWhite | kDelimiter)) != 0) {
                break;
            }
            seen |= c;
        }
        return seen;
    }

    const char* begin_;
    const char* at_;
    const char* end_;
};

bool IsUnsigned(std::string_view word) {
    if (word.empty() || word.size() > 10) {
        return false;
    }
    for (const char c : word) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

bool IsNumber(std::string_view word) {
    size_t at = word.empty() || (word[0] != '+' && word[0] != '-') ? 0 : 1;
    bool digits = false;
    bool point = false;
    for (; at < word.size(); ++at) {
        if (IsDigit(word[at])) {
            digits = true;
        } else if (word[at] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

uint64_t ValueOf(std::string_view word) {
    uint64_t value = 0;
    for (const char c : word) {
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

// After an unsigned word N: whether " G R" follows, N a usable object number and G a generation;
// the cursor is left after it when it does and where it was when not.
bool ReferenceAfter(Scanner& scanner, std::string_view number) {
    // Most numbers are followed by a delimiter or another number; only "N G R" goes further.
    const char next = scanner.Peek();
    const char after = scanner.Peek(1);
    if (next != '%' && (!IsWhite(next) || (!IsDigit(after) && !IsWhite(after) && after != '%'))) {
        return false;
    }
    Scanner probe = scanner;
    probe.SkipWhite();
    if (!IsDigit(probe.Peek())) {
        return false;
    }
    const std::string_view generation = probe.Word();
    probe.SkipWhite();
    if (!IsUnsigned(generation) || probe.Peek() != 'R' ||
        (!IsWhite(probe.Peek(1)) && !IsDelimiter(probe.Peek(1)))) {
        return false;
    }
    const uint64_t value = ValueOf(number);
    if (value == 0 || value > std::numeric_limits<int32_t>::max() ||
        ValueOf(generation) > std::numeric_limits<uint16_t>::max()) {
        return false;
    }
    probe.Skip(1);
    scanner = probe;
    return true;
}

// What follows an object number: " G R", nothing of a reference, or a comment, which the full
// reading (ReferenceAfter) takes.
enum class Follows { kReference, kNone, kComment };

// After the object number `number` (ten digits at most): whether " G R" follows with G a
// generation and `number` a usable object number; the cursor is left after it when it does and
// where it was when not.
Follows ReferenceFollows(Scanner& scanner, uint64_t number) {
    Scanner probe = scanner;
    probe.SkipPlainWhite();
    if (probe.Peek() == '%') {
        return Follows::kComment;
    }
    if (probe.Position() == scanner.Position() || !IsDigit(probe.Peek())) {
        return Follows::kNone;
    }
    uint64_t generation = 0;
    const size_t digits = probe.Digits(generation);
    const Scanner afterGeneration = probe;
    probe.SkipPlainWhite();
    if (probe.Peek() == '%') {
        return Follows::kComment;
    }
    if (digits > 10 || probe.Position() == afterGeneration.Position() || probe.Peek() != 'R' ||
        (!IsWhite(probe.Peek(1)) && !IsDelimiter(probe.Peek(1)))) {
        return Follows::kNone;
    }
    if (number == 0 || number > std::numeric_limits<int32_t>::max() ||
        generation > std::numeric_limits<uint16_t>::max()) {
        return Follows::kNone;
    }
    probe.Skip(1);
    scanner = probe;
    return Follows::kReference;
}

// One value, of which the kind is answered; false for anything outside the strict form.
bool Value(Scanner& scanner, int depth, DictionaryOutline::ValueKind& kind, std::string_view* name);

bool Container(Scanner& scanner, int depth, bool dictionary) {
    if (depth >= kMaxDepth) {
        return false;
    }
    for (;;) {
        scanner.SkipWhite();
        if (scanner.AtEnd()) {
            return false;
        }
        if (dictionary && scanner.StartsWith('>', '>')) {
            scanner.Skip(2);
            return true;
        }
        if (!dictionary && scanner.Peek() == ']') {
            scanner.Skip(1);
            return true;
        }
        if (dictionary) {
            std::string_view key;
            if (scanner.Peek() != '/' || !scanner.Name(false, key)) {
                return false;
            }
            scanner.SkipWhite();
        }
        DictionaryOutline::ValueKind kind;
        if (!Value(scanner, depth + 1, kind, nullptr)) {
            return false;
        }
    }
}

bool Value(Scanner& scanner, int depth, DictionaryOutline::ValueKind& kind,
           std::string_view* name) {
    using Kind = DictionaryOutline::ValueKind;
    const char c = scanner.Peek();
    if (c == '/') {
        std::string_view word;
        if (!scanner.Name(name != nullptr, word)) {
            return false;
        }
        if (name != nullptr) {
            *name = word;
        }
        kind = Kind::kName;
        return true;
    }
    if (c == '(') {
        kind = Kind::kString;
        return scanner.LiteralString();
    }
    if (c == '<' && scanner.Peek(1) == '<') {
        scanner.Skip(2);
        kind = Kind::kDictionary;
        return Container(scanner, depth, true);
    }
    if (c == '<') {
        kind = Kind::kString;
        return scanner.HexString();
    }
    if (c == '[') {
        scanner.Skip(1);
        kind = Kind::kArray;
        return Container(scanner, depth, false);
    }
    if (IsDigit(c)) {
        // The common "N G R" and plain integers, read in one pass; anything else (a real, a
        // word starting with digits) is read as a word below.
        const Scanner start = scanner;
        uint64_t number = 0;
        const size_t length = scanner.Digits(number);
        const char next = scanner.Peek();
        if (next != '%' && (scanner.AtEnd() || IsWhite(next) || IsDelimiter(next))) {
            const Follows follows =
                length <= 10 ? ReferenceFollows(scanner, number) : Follows::kNone;
            if (follows != Follows::kComment) {
                kind = follows == Follows::kReference ? Kind::kReference : Kind::kNumber;
                return true;
            }
        }
        scanner = start;
    }
    // Each word is scanned once: a reference is told from a number by what follows it.
    const std::string_view word = scanner.Word();
    if (IsDigit(c) && IsUnsigned(word) && ReferenceAfter(scanner, word)) {
        kind = Kind::kReference;
        return true;
    }
    if (IsNumber(word)) {
        kind = Kind::kNumber;
        return true;
    }
    if (word == "true" || word == "false") {
        kind = Kind::kBoolean;
        return true;
    }
    if (word == "null") {
        kind = Kind::kNull;
        return true;
    }
    return false;
}

}  // namespace

bool DictionaryOutline::Read(std::string_view text) {
    // The entries of the last dictionary keep their storage for this one's.
    count_ = 0;
    length_ = 0;
    bool nulls = false;
    uint64_t keys = 0;
    Scanner scanner(text);
    scanner.SkipWhite();
    if (!scanner.StartsWith('<', '<')) {
        return false;
    }
    scanner.Skip(2);
    for (;;) {
        scanner.SkipWhite();
        if (scanner.AtEnd()) {
            return false;
        }
        if (scanner.StartsWith('>', '>')) {
            scanner.Skip(2);
            break;
        }
        std::string_view key;
        if (scanner.Peek() != '/' || !scanner.Name(true, key) || key.empty()) {
            return false;
        }
        // A key is looked for among the earlier ones only when one of them has its length and
        // its last byte: real dictionaries hold no repeated key.
        const uint64_t bit = uint64_t{1}
                             << ((key.size() * 7 + static_cast<unsigned char>(key.back())) & 63);
        if ((keys & bit) != 0 && Find(key) != nullptr) {
            return false;
        }
        keys |= bit;
        scanner.SkipWhite();
        if (count_ == entries_.size()) {
            entries_.emplace_back();
        }
        Entry& entry = entries_[count_++];
        entry.key = key;
        entry.name = {};
        if (!Value(scanner, 1, entry.kind, &entry.name)) {
            return false;
        }
        nulls = nulls || entry.kind == ValueKind::kNull;
    }
    if (nulls) {
        const auto kept =
            std::remove_if(entries_.begin(), entries_.begin() + count_,
                           [](const Entry& entry) { return entry.kind == ValueKind::kNull; });
        count_ = static_cast<size_t>(kept - entries_.begin());
    }
    length_ = scanner.Position();
    // A dictionary followed by stream data is a stream.
    scanner.SkipWhite();
    return !scanner.StartsWith("stream");
}

const DictionaryOutline::Entry* DictionaryOutline::Find(std::string_view key) const noexcept {
    for (const Entry& entry : GetEntries()) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace Core
