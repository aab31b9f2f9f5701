/*
 * Turns JSON text into a tree of values and back again. Parse runs a Reader, whose methods share
 * one position in the text and call each other once per nesting level, so the depth limit also
 * bounds the stack. Write walks the finished tree in the same recursive way and appends to a
 * single string. Arrays and objects sit behind shared pointers, so a copied value shares its
 * contents with the original, and the accessors hand out plain pointers that the value still owns.
 */
#include "integrations/browser/fox_doc_convert/host/json_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace FoxDocConvert {

// get_if yields the address of the shared pointer inside the variant, or null for another kind of
// value. The array returned lives only as long as some JsonValue still shares it.
const JsonValue::Array* JsonValue::AsArray() const {
    const auto* array = std::get_if<std::shared_ptr<Array>>(&value_);
    return array ? array->get() : nullptr;
}

const JsonValue::Object* JsonValue::AsObject() const {
    const auto* object = std::get_if<std::shared_ptr<Object>>(&value_);
    return object ? object->get() : nullptr;
}

// Null stands for both a missing member and a value that is no object, so callers can look a name
// up without checking the kind first. A member that is present but holds JSON null gives a
// non-null pointer whose IsNull is true.
const JsonValue* JsonValue::Member(std::string_view name) const {
    const Object* object = AsObject();
    if (!object)
        return nullptr;
    // The map compares with plain std::string keys, so a string_view has to become a string before
    // the lookup.
    const auto found = object->find(std::string(name));
    return found == object->end() ? nullptr : &found->second;
}

namespace {

void WriteString(const std::string& text, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, pass the test for
        // control characters below and index before the start of kHex.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 15];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Tries each kind in turn and calls itself for items and members. It has no depth limit of its
// own: a parsed tree is bounded by Parse, while one built in code is as deep as its builder made
// it.
void WriteValue(const JsonValue& value, std::string& out) {
    if (value.IsNull()) {
        out += "null";
    } else if (const bool* flag = value.AsBool()) {
        out += *flag ? "true" : "false";
    } else if (const double* number = value.AsNumber()) {
        // JSON has no spelling for infinity or NaN, so they go out as null and come back from
        // Parse as null, not as numbers.
        if (!std::isfinite(*number)) {
            out += "null";
        } else {
            // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24
            // characters, so to_chars has room and its error code needs no check.
            char buffer[32];
            const double whole = std::trunc(*number);
            std::to_chars_result written{};
            // Below 9.0e15, which is under 2 to the power 53, whole doubles are exact and fit a
            // long long. So -125.0 becomes -125, and 1e15 is written with all its digits, not with
            // an exponent. Minus zero loses its sign here. 1.5 or 1e300 takes the other branch,
            // which writes the shortest text that reads back as the same double.
            if (whole == *number && std::fabs(whole) < 9.0e15)
                written =
                    std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(whole));
            else
                written = std::to_chars(buffer, buffer + sizeof buffer, *number);
            out.append(buffer, written.ptr);
        }
    } else if (const std::string* text = value.AsString()) {
        WriteString(*text, out);
    } else if (const JsonValue::Array* array = value.AsArray()) {
        out += '[';
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (i)
                out += ',';
            WriteValue((*array)[i], out);
        }
        out += ']';
    } else if (const JsonValue::Object* object = value.AsObject()) {
        out += '{';
        bool first = true;
        // The map yields members sorted by name, so equal objects give equal text whatever order
        // they were filled in.
        for (const auto& [name, member] : *object) {
            if (!first)
                out += ',';
            first = false;
            WriteString(name, out);
            out += ':';
            WriteValue(member, out);
        }
        out += '}';
    }
}

// Splits a code point into groups of six bits behind a lead byte that tells the length. For 0xE9
// the lead is 0xC0 | 3 = 0xC3 and the tail 0x80 | 0x29 = 0xA9. String replaces lone surrogates
// before calling, so the three-byte branch never encodes one.
void AppendUtf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A recursive-descent reader over the whole text; every failure answers false.
class Reader {
public:
    Reader(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

    // The value must reach the end of the text apart from blanks; that check is what refuses "{}
    // {}", where the first object alone would be valid.
    bool Document(JsonValue& out) {
        if (!Value(out, 0))
            return false;
        Blanks();
        return at_ == text_.size();
    }

private:
    // These four are the only blanks JSON allows, so isspace, which takes more, would be too
    // generous.
    void Blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool Word(std::string_view word) {
        // substr cuts itself short at the end of the text, so "tru" simply compares unequal to
        // "true" and nothing is read past the end.
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    // Picks the reader from the first byte after the blanks. On failure out may already have been
    // changed, so it counts only when the answer is true.
    bool Value(JsonValue& out, int depth) {
        // The outermost value has depth 0, so a limit of 2 admits three nested arrays and refuses
        // the fourth, which would be read at depth 3.
        if (depth > maxDepth_)
            return false;
        Blanks();
        if (at_ >= text_.size())
            return false;
        switch (text_[at_]) {
            case '{':
                return ObjectValue(out, depth);
            case '[':
                return ArrayValue(out, depth);
            case '"': {
                std::string text;
                if (!String(text))
                    return false;
                out = JsonValue(std::move(text));
                return true;
            }
            case 't':
                out = JsonValue(true);
                return Word("true");
            case 'f':
                out = JsonValue(false);
                return Word("false");
            case 'n':
                out = JsonValue();
                return Word("null");
            default:
                // Any other byte goes to Number, which refuses it unless it is a minus or a digit;
                // a stray '}' or ']' ends up here too.
                return Number(out);
        }
    }

    bool ObjectValue(JsonValue& out, int depth) {
        ++at_;
        JsonValue::Object object;
        Blanks();
        // The empty object is settled before the loop. Inside the loop a name must follow, and
        // this is how "{\"a\":1,}" gets refused.
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            out = JsonValue(std::move(object));
            return true;
        }
        while (true) {
            Blanks();
            std::string name;
            // String steps over its first byte without looking at it, so the opening quote has to
            // be checked before the call.
            if (at_ >= text_.size() || text_[at_] != '"' || !String(name))
                return false;
            Blanks();
            if (at_ >= text_.size() || text_[at_] != ':')
                return false;
            ++at_;
            JsonValue member;
            if (!Value(member, depth + 1))
                return false;
            // A repeated name: the last one counts, as in the browser's own reader.
            object[std::move(name)] = std::move(member);
            Blanks();
            if (at_ >= text_.size())
                return false;
            if (text_[at_] == '}') {
                ++at_;
                out = JsonValue(std::move(object));
                return true;
            }
            if (text_[at_] != ',')
                return false;
            ++at_;
        }
    }

    bool ArrayValue(JsonValue& out, int depth) {
        ++at_;
        JsonValue::Array array;
        Blanks();
        // As with objects, only an array with nothing in it may close here. After a comma Value
        // has to find an item, so "[1,]" fails.
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            out = JsonValue(std::move(array));
            return true;
        }
        while (true) {
            JsonValue item;
            if (!Value(item, depth + 1))
                return false;
            array.push_back(std::move(item));
            Blanks();
            if (at_ >= text_.size())
                return false;
            if (text_[at_] == ']') {
                ++at_;
                out = JsonValue(std::move(array));
                return true;
            }
            if (text_[at_] != ',')
                return false;
            ++at_;
        }
    }

    // Shifts in four bits per digit, so "00e9" gives 0xE9. The position moves even when a digit is
    // bad; a caller that wants to try again must restore it.
    bool Hex4(uint32_t& code) {
        // at_ never passes the end of the text, so this subtraction cannot wrap around.
        if (text_.size() - at_ < 4)
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Expects at_ on the opening quote and leaves it just after the closing one. The decoded bytes
    // are appended to out, so the caller passes an empty string.
    bool String(std::string& out) {
        ++at_;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return true;
            // A raw control character, such as a real tab, must be escaped in JSON. The cast keeps
            // UTF-8 bytes from counting as negative and being refused.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                return false;
            const char escape = text_[at_++];
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    out += escape;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t code = 0;
                    if (!Hex4(code))
                        return false;
                    if (code >= 0xD800 && code < 0xDC00) {
                        // A high surrogate needs its low half; alone it becomes U+FFFD.
                        uint32_t low = 0;
                        if (text_.substr(at_, 2) == "\\u") {
                            // Remembered so that a second escape that is no low half can be read
                            // again on its own.
                            const std::size_t before = at_;
                            at_ += 2;
                            if (Hex4(low) && low >= 0xDC00 && low < 0xE000) {
                                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                            } else {
                                at_ = before;
                                code = 0xFFFD;
                            }
                        } else {
                            code = 0xFFFD;
                        }
                    } else if (code >= 0xDC00 && code < 0xE000) {
                        // A low half that arrives here had no high half before it, since a proper
                        // pair is consumed above.
                        code = 0xFFFD;
                    }
                    AppendUtf8(code, out);
                    break;
                }
                default:
                    return false;
            }
        }
        // The text ended before a closing quote.
        return false;
    }

    // Checks the JSON grammar by hand and marks out the range first, because from_chars alone
    // would also take forms such as "01", "1." or "inf".
    bool Number(JsonValue& out) {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        const std::size_t digits = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
            ++at_;
        // Refuses a number with no digits, such as "-", and a leading zero with more digits after
        // it: "01" has two digits from digits on, while "0" and "0.5" have one.
        if (at_ == digits || (text_[digits] == '0' && at_ - digits > 1))
            return false;
        if (at_ < text_.size() && text_[at_] == '.') {
            const std::size_t fraction = ++at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
            if (at_ == fraction)
                return false;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
                ++at_;
            const std::size_t exponent = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
            if (at_ == exponent)
                return false;
        }
        double number = 0;
        const auto parsed = std::from_chars(text_.data() + start, text_.data() + at_, number);
        // Out of range: the reader gives infinity and from_chars an error; both are refused.
        if (parsed.ec != std::errc() || !std::isfinite(number))
            return false;
        out = JsonValue(number);
        return true;
    }

    std::string_view text_;
    int maxDepth_;
    // The next byte to read, shared by all the methods. It never exceeds text_.size(), which the
    // substr calls and Hex4 rely on.
    std::size_t at_ = 0;
};

}  // namespace

std::string JsonValue::Write() const {
    std::string out;
    WriteValue(*this, out);
    return out;
}

std::optional<JsonValue> JsonValue::Parse(std::string_view text, int maxDepth) {
    JsonValue value;
    Reader reader(text, maxDepth);
    // A failed read can leave a partly set value behind; it is dropped here, so callers get a
    // whole value or none.
    if (!reader.Document(value))
        return std::nullopt;
    return value;
}

}  // namespace FoxDocConvert
