#include "engine/syntax/parser/object_builder.h"

#include <array>
#include <iterator>
#include <span>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/token_reader.h"

namespace Core {

namespace {

class NestingScope {
public:
    explicit NestingScope(TokenReader& reader) : reader_(reader) {
        if (++reader_.depth > ObjectBuilder::kMaxNesting) {
            --reader_.depth;
            CORE_THROW(CToken_Exception, 25, "Objects nested too deeply");
        }
    }
    ~NestingScope() { --reader_.depth; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

private:
    TokenReader& reader_;
};

// The entries of a dictionary or the elements of an array as they are read, handed to it at its
// end: it then takes one block of exactly their count instead of a vector grown one by one. The
// first few stay here, enough for most dictionaries and arrays.
template <class Item>
class Listed {
public:
    void Add(Item item) {
        if (count_ < kInline) {
            near_[count_] = std::move(item);
        } else {
            if (count_ == kInline) {
                far_.reserve(2 * kInline);
                std::move(near_.begin(), near_.end(), std::back_inserter(far_));
            }
            far_.push_back(std::move(item));
        }
        ++count_;
    }
    std::span<Item> Items() {
        return count_ <= kInline ? std::span<Item>(near_.data(), count_) : std::span<Item>(far_);
    }

private:
    static constexpr size_t kInline = 8;
    std::array<Item, kInline> near_;
    std::vector<Item> far_;
    size_t count_ = 0;
};

bool IsReferenceSpace(uint8_t c) {
    return c == ' ' || c == '\n' || c == '\r';
}

// Up to `limit` digits at the buffer's position, taken; their count (0 for none, limit + 1 for
// more than limit).
int TakeDigits(InputBuffer& in, int limit, uint64_t& value) {
    value = 0;
    int count = 0;
    for (uint8_t c = in.PeekByte(); static_cast<uint8_t>(c - '0') < 10; c = in.PeekByte()) {
        if (++count > limit) {
            return count;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
        in.Skip(1);
    }
    return count;
}

// "N G R" straight from the bytes, as nearly every reference in an array is written (a page
// tree's /Kids holds thousands of them): digits, spaces, digits, spaces, R, then a space, a line
// end or the array's end. Anything else leaves the buffer where it was, for the tokens to read.
// The values are those the tokens give.
bool TakePlainReference(InputBuffer& in, uint32_t& number, uint16_t& generation) {
    if (in.GetMarkDepth() >= InputBuffer::kMarkSlots - 1) {
        return false;
    }
    in.Mark();
    while (IsReferenceSpace(in.PeekByte())) {
        in.Skip(1);
    }
    uint64_t first = 0;
    uint64_t second = 0;
    const int firstDigits = TakeDigits(in, 10, first);
    bool plain = firstDigits > 0 && firstDigits <= 10 && IsReferenceSpace(in.PeekByte());
    while (plain && IsReferenceSpace(in.PeekByte())) {
        in.Skip(1);
    }
    if (plain) {
        const int secondDigits = TakeDigits(in, 5, second);
        plain = secondDigits > 0 && secondDigits <= 5 && IsReferenceSpace(in.PeekByte());
    }
    while (plain && IsReferenceSpace(in.PeekByte())) {
        in.Skip(1);
    }
    if (plain && in.PeekByte() == 'R') {
        in.Skip(1);
        const uint8_t after = in.PeekByte();
        plain = IsReferenceSpace(after) || after == ']';
    } else {
        plain = false;
    }
    if (!plain) {
        in.Restore();
        return false;
    }
    in.DropMark();
    number = static_cast<uint32_t>(first);
    generation = static_cast<uint16_t>(second);
    return true;
}

// Whether the byte starts no token at all: the tokenizer fails on it.
bool IsStrayByte(uint8_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return false;
    switch (c) {
        case 0:
        case '\t':
        case '\n':
        case '\f':
        case '\r':
        case ' ':
        case '+':
        case '-':
        case '.':
        case '%':
        case '(':
        case '/':
        case '<':
        case '>':
        case '[':
        case ']':
        case '\'':
        case '"':
            return false;
        default:
            return true;
    }
}

// Passes over the bytes that start no token ("{", "}", ")", "\\" and the like) where the next
// token of an array or dictionary is read: a stray one in the middle of a page dictionary
// would otherwise make the whole object unreadable. Other readers take it as nothing as well.
void SkipStrayBytes(TokenReader& reader) {
    if (reader.HasPending())
        return;  // a token looked at already stands first
    InputBuffer& in = reader.Buffer();
    if (in.GetMarkDepth() >= InputBuffer::kMarkSlots - 1)
        return;
    for (;;) {
        // The white space before a token is the tokenizer's to skip: the end of the data after
        // it means something else to it than an empty buffer.
        in.Mark();
        uint8_t c = in.PeekByte();
        while (in.GetSize() > 0 &&
               (c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ')) {
            in.Skip(1);
            c = in.PeekByte();
        }
        if (in.GetSize() == 0 || !IsStrayByte(c)) {
            in.Restore();
            return;
        }
        in.Skip(1);
        in.DropMark();
    }
}

}  // namespace

void ObjectBuilder::Hooks::StringRead(PDFObjectString& /*string*/, uint32_t /*number*/,
                                      uint16_t /*generation*/, std::string_view /*key*/) {}

void ObjectBuilder::Hooks::DictionaryRead(PDFObjectDictionary& /*dictionary*/, uint32_t /*number*/,
                                          uint16_t /*generation*/) {}

std::unique_ptr<PDFObject> ObjectBuilder::Object(CTokenData& token, uint32_t number,
                                                 uint16_t generation, std::string_view key) {
    switch (token.kind) {
        case TK_Bool:
            return PDFObject::MakeIn<PDFObjectBool>(pool_, token.boolean);
        case TK_Int:
            return PDFObject::MakeIn<PDFObjectInt>(pool_, token.integer);
        case TK_Real:
            return PDFObject::MakeIn<PDFObjectReal>(pool_, token.real);
        case TK_Literal_String: {
            auto string = PDFObject::MakeIn<PDFObjectLiteral>(pool_, std::move(token.bytes));
            hooks_.StringRead(*string, number, generation, key);
            return string;
        }
        case TK_Hex_String: {
            auto string = PDFObject::MakeIn<PDFObjectHexString>(pool_, std::move(token.bytes));
            hooks_.StringRead(*string, number, generation, key);
            return string;
        }
        case TK_Name:
            return PDFObject::MakeIn<PDFObjectName>(pool_, std::move(token.bytes));
        case TK_Null:
            return PDFObject::MakeIn<PDFObjectNull>(pool_);
        case TK_Array_Begin:
            return Array(number, generation);
        case TK_Dictionary_Begin: {
            std::unique_ptr<PDFObjectDictionary> dictionary = Dictionary(number, generation);
            if (reader_.allowStreams && reader_.PeekIs(TK_Keyword, CToken::KW_Stream)) {
                return hooks_.StreamFollows(reader_, std::move(dictionary));
            }
            return dictionary;
        }
        case TK_Keyword:
            if (stray_ == StrayTokens::AsNull) {
                return PDFObject::MakeIn<PDFObjectNull>(pool_);
            }
            return PDFObject::MakeIn<PDFObjectKeyword>(pool_, token.keyword);
        default:
            if (stray_ == StrayTokens::AsNull) {
                return PDFObject::MakeIn<PDFObjectNull>(pool_);
            }
            CORE_THROW(CToken_Exception, 25, "Cannot make object from token");
    }
}

std::unique_ptr<PDFObjectDictionary> ObjectBuilder::Dictionary(uint32_t number,
                                                               uint16_t generation) {
    NestingScope nesting(reader_);
    Listed<PDFDictionaryEntries::value_type> entries;
    CTokenData key;
    CTokenData value;
    while (reader_.HasData()) {
        SkipStrayBytes(reader_);
        if (!reader_.Next(key)) {
            CORE_THROW(CToken_Exception, 26, "Dictionary end not found");
        }
        if (key.kind == TK_Dictionary_End) {
            auto dictionary = PDFObject::MakeIn<PDFObjectDictionary>(pool_);
            dictionary->SetListedEntries(entries.Items(), pool_);
            hooks_.DictionaryRead(*dictionary, number, generation);
            return dictionary;
        }
        if (key.kind != TK_Name) {
            CORE_THROW(CToken_Exception, 26, "Dictionary Name no found");
        }
        SkipStrayBytes(reader_);
        if (!reader_.Next(value)) {
            CORE_THROW(CToken_Exception, 26, "Cannot load token");
        }
        std::unique_ptr<PDFObject> object;
        if (value.kind == TK_Int && reader_.PeekIs(TK_Int)) {
            CTokenData second;
            CTokenData r;
            reader_.Next(second);
            if (!reader_.Next(r) || r.kind != TK_R) {
                CORE_THROW(CToken_Exception, 31, "Type other than Reference");
            }
            object = PDFObject::MakeIn<PDFObjectReference>(
                pool_, static_cast<uint32_t>(value.integer), static_cast<uint16_t>(second.integer));
        } else {
            object = Object(value, number, generation, key.bytes);
        }
        // A null value is the same as no entry.
        if (object->GetType() != EPOT_Null) {
            entries.Add({key.bytes, std::move(object)});
        }
    }
    CORE_THROW(CToken_Exception, 26, "Unexpected end of token dictionary");
}

std::unique_ptr<PDFObjectArray> ObjectBuilder::Array(uint32_t number, uint16_t generation) {
    NestingScope nesting(reader_);
    Listed<std::unique_ptr<PDFObject>> elements;
    CTokenData token;
    while (reader_.HasData()) {
        SkipStrayBytes(reader_);
        uint32_t referenced = 0;
        uint16_t referencedGeneration = 0;
        if (!reader_.HasPending() &&
            TakePlainReference(reader_.Buffer(), referenced, referencedGeneration)) {
            elements.Add(
                PDFObject::MakeIn<PDFObjectReference>(pool_, referenced, referencedGeneration));
            continue;
        }
        if (!reader_.Next(token)) {
            CORE_THROW(CToken_Exception, 26, "Load Token");
        }
        if (token.kind == TK_Array_End) {
            auto array = PDFObject::MakeIn<PDFObjectArray>(pool_);
            array->SetListedElements(elements.Items(), pool_);
            return array;
        }
        if (token.kind == TK_Int && reader_.PeekIs(TK_Int)) {
            // "1 0 R" is a reference; otherwise the second integer is the next element.
            if (reader_.PeekIs(TK_R, CToken::KW_None, 1)) {
                const CTokenData* second = reader_.Peek(0);
                const auto generationOfReference = static_cast<uint16_t>(second->integer);
                reader_.Skip();
                reader_.Skip();
                elements.Add(PDFObject::MakeIn<PDFObjectReference>(
                    pool_, static_cast<uint32_t>(token.integer), generationOfReference));
            } else {
                elements.Add(PDFObject::MakeIn<PDFObjectInt>(pool_, token.integer));
            }
            continue;
        }
        elements.Add(Object(token, number, generation));
    }
    CORE_THROW(CToken_Exception, 26, "Unfinished array token");
}

}  // namespace Core
