// The object syntax of the file reader: indirect objects, dictionaries, arrays and streams
// built from the tokens of an input buffer.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/indirect_object_store.h"
#include "engine/syntax/parser/object_builder.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/token_reader.h"

namespace Core {

namespace {

bool IsWhite(uint8_t c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// Bytes that continue a keyword for the tokenizer.
bool IsKeywordPart(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c == '"' || c == '*' ||
           c == '0' || c == '1';
}

bool IsKeyword(const CTokenData& token, int32_t code) {
    return token.kind == TK_Keyword && token.keyword == code;
}

}  // namespace

void PDFFile::StringRead(PDFObjectString& string, uint32_t number, uint16_t generation,
                         std::string_view key) {
    // A hex Contents waits for the end of its dictionary: a signature's stays as stored.
    if (cryptSystem_ != nullptr && (string.GetType() != EPOT_HexString || key != "Contents")) {
        cryptSystem_->Decrypt(string, number, generation);
    }
}

void PDFFile::DictionaryRead(PDFObjectDictionary& dictionary, uint32_t number,
                             uint16_t generation) {
    if (cryptSystem_ == nullptr || CryptSystem::IsSignatureDictionary(dictionary)) {
        return;
    }
    PDFObject* contents = dictionary.GetObject("Contents");
    if (contents != nullptr && contents->GetType() == EPOT_HexString) {
        cryptSystem_->Decrypt(*contents, number, generation);
    }
}

std::unique_ptr<PDFObject> PDFFile::StreamFollows(TokenReader& reader,
                                                  std::unique_ptr<PDFObjectDictionary> dictionary) {
    return Load_Stream_Description(reader, std::move(dictionary));
}

std::unique_ptr<PDFObject> PDFFile::Get_Obj_From_Token(TokenReader& reader, CTokenData& token,
                                                       uint32_t number, uint16_t generation,
                                                       std::string_view key, bool forStore) {
    ObjectPool* pool = forStore && store_ != nullptr ? &store_->GetPool() : nullptr;
    return ObjectBuilder(reader, *this, ObjectBuilder::StrayTokens::Fail, pool)
        .Object(token, number, generation, key);
}

std::unique_ptr<PDFObjectDictionary> PDFFile::Load_Dictionary(TokenReader& reader, uint32_t number,
                                                              uint16_t generation) {
    return ObjectBuilder(reader, *this).Dictionary(number, generation);
}

int64_t PDFFile::ResolveLength(const PDFObjectReference& reference) {
    const PDFObject* value = LoadObjByRef(reference);
    if (value->GetType() == EPOT_Int) {
        return static_cast<const PDFObjectInt*>(value)->GetInteger();
    }
    return 0;
}

void PDFFile::ResolveDecodeParameters(PDFObjectDictionary& dictionary) {
    // Decode parameters given by reference or as null are legal and common in generated files;
    // the stream keeps them only as a dictionary or an array.
    for (const char* key : {"DecodeParms", "DP", "FDecodeParms"}) {
        const PDFObject* value = dictionary.GetObject(key);
        if (value == nullptr)
            continue;
        if (value->GetType() == EPOT_Reference) {
            const PDFObject* target = LoadObjByRef(*static_cast<const PDFObjectReference*>(value));
            if (target->GetType() == EPOT_Dictionary || target->GetType() == EPOT_Array) {
                dictionary.SetObject(key, target->Clone());
            } else {
                dictionary.RemoveObject(key);
            }
        } else if (value->GetType() == EPOT_Null) {
            dictionary.RemoveObject(key);
        }
    }
}

std::unique_ptr<PDFObjectStream> PDFFile::Load_Stream_Description(
    TokenReader& reader, std::unique_ptr<PDFObjectDictionary> dictionary) {
    CTokenData keyword;
    if (!reader.Next(keyword) || !IsKeyword(keyword, CToken::KW_Stream)) {
        CORE_THROW(CToken_Exception, 24, "Wrong token instead of obj");
    }
    ResolveDecodeParameters(*dictionary);
    // A /Length that is no number, or none at all, leaves the data to be measured: the bytes
    // are the file's own, and dropping the stream would drop them from every save.
    bool declared = false;
    if (const PDFObject* value = dictionary->GetObject("Length")) {
        declared = value->GetType() == EPOT_Int || value->GetType() == EPOT_Reference;
        if (!declared) {
            dictionary->RemoveObject("Length");
        }
    }
    auto stream = std::make_unique<PDFObjectStream>(*dictionary);
    dictionary.reset();
    int64_t length = declared ? stream->GetLength() : -1;
    if (const PDFObjectReference* reference = stream->GetLengthReference()) {
        const PDFObject* value = LoadObjByRef(*reference);
        length = value->GetType() == EPOT_Int
                     ? static_cast<const PDFObjectInt*>(value)->GetInteger()
                     : -1;
    }

    // The data starts after the end of the line of "stream".
    InputBuffer& buffer = reader.Buffer();
    reader.DropPending();
    buffer.SkipEndOfLine();
    buffer.Mark();
    const int64_t dataOffset = buffer.GetPosition();
    stream->SetDataOffset(static_cast<uint64_t>(dataOffset));
    stream->SetDataState(StreamDataState::NotLoaded);

    bool complete = false;
    if (length >= 0 && length <= fileSize_ - dataOffset) {
        buffer.Skip(length);
        buffer.SkipEndOfLine();
        CTokenData end;
        try {
            complete = CToken::Scan_Token(buffer, end) && IsKeyword(end, CToken::KW_Endstream);
        } catch (const CCore_Exception&) {
            complete = false;
        }
    }
    if (complete) {
        buffer.DropMark();
    } else {
        // The Length is wrong: the data runs up to the white space before "endstream". The
        // measured length replaces an indirect one, which would be read wrong again.
        buffer.Restore();
        length = FindStreamEnd(buffer, dataOffset, length);
        stream->SetLengthReference(nullptr);
    }
    stream->SetLength(
        static_cast<int32_t>(std::min<int64_t>(length, std::numeric_limits<int32_t>::max())));
    return stream;
}

int64_t PDFFile::FindStreamEnd(InputBuffer& buffer, int64_t dataOffset, int64_t declared) {
    static constexpr char kEndstream[] = "endstream";
    static constexpr char kEndobj[] = "endobj";
    constexpr size_t kLength = sizeof kEndstream - 1;
    constexpr size_t kObjLength = sizeof kEndobj - 1;
    // The last bytes read, each with the end of the last non-white byte before it.
    uint8_t window[kLength] = {};
    int64_t solidBefore[kLength] = {};
    size_t filled = 0;
    int64_t position = dataOffset;
    int64_t solidEnd = dataOffset;
    // The first bytes of the current line, where the line starts, and the end of the last
    // non-white byte before it: a line that begins the next object or the cross-reference part
    // ends data that has neither "endstream" nor "endobj".
    std::string line;
    int64_t lineStart = dataOffset;
    int64_t solidBeforeLine = dataOffset;
    // The data ends at `keywordStart` (the start of the keyword or line that ends it): the
    // declared length holds when its bytes end before it, else the data runs up to `solid`.
    const auto endAt = [&](int64_t keywordStart, int64_t solid) {
        if (declared >= 0 && dataOffset + declared <= keywordStart) {
            return declared;
        }
        return solid - dataOffset;
    };
    for (;;) {
        const uint8_t c = buffer.ReadByte();
        if (buffer.GetSize() == 0) {
            // The file ends inside the data: the data is what the file has.
            return endAt(position, solidEnd);
        }
        std::memmove(window, window + 1, kLength - 1);
        std::memmove(solidBefore, solidBefore + 1, (kLength - 1) * sizeof solidBefore[0]);
        window[kLength - 1] = c;
        solidBefore[kLength - 1] = solidEnd;
        ++position;
        if (!IsWhite(c)) {
            solidEnd = position;
        }
        if (filled < kLength) {
            ++filled;
        }
        if (c == '\n' || c == '\r') {
            line.clear();
            lineStart = position;
            solidBeforeLine = solidEnd;
        } else if (line.size() < kLineHeadLength) {
            line.push_back(static_cast<char>(c));
        }
        const uint8_t next = buffer.PeekByte();
        // A keyword ends where the data ends, or before a byte that cannot continue it.
        const bool keywordEnds = (next == 0xFF && buffer.GetSize() == 0) || !IsKeywordPart(next);
        if (c == 'm' && filled == kLength && std::memcmp(window, kEndstream, kLength) == 0 &&
            keywordEnds) {
            return solidBefore[0] - dataOffset;
        }
        // The object ends before any "endstream" (one misspelt or missing): the declared length
        // holds when its bytes end before "endobj", else the data runs up to the white space
        // before it. Scanning on would take in the objects that follow.
        if (c == 'j' && filled >= kObjLength &&
            std::memcmp(window + kLength - kObjLength, kEndobj, kObjLength) == 0 && keywordEnds &&
            (filled == kObjLength || !IsKeywordPart(window[kLength - kObjLength - 1]))) {
            return endAt(position - static_cast<int64_t>(kObjLength),
                         solidBefore[kLength - kObjLength]);
        }
        // Neither keyword before the next object's header ("12 0 obj") or the cross-reference
        // part ("xref", "trailer", "startxref") at the start of a line: the data ends there.
        if ((c == 'j' || c == 'f' || c == 'r') && keywordEnds && StartsNextPart(line)) {
            return endAt(lineStart, solidBeforeLine);
        }
    }
}

bool PDFFile::StartsNextPart(std::string_view line) {
    size_t at = 0;
    const auto spaces = [&] {
        const size_t start = at;
        while (at < line.size() && IsWhite(static_cast<uint8_t>(line[at]))) {
            ++at;
        }
        return at > start;
    };
    const auto digits = [&] {
        const size_t start = at;
        while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
            ++at;
        }
        return at > start;
    };
    spaces();
    const std::string_view rest = line.substr(at);
    if (rest == "xref" || rest == "trailer" || rest == "startxref") {
        return true;
    }
    return digits() && spaces() && digits() && spaces() && line.substr(at) == "obj";
}

void PDFFile::IndexFileOnce() {
    if (fileIndex_) {
        return;
    }
    fileIndex_ = std::make_unique<FileIndex>();
    // Blocks of the file, each read with the bytes before it that a header ending in it may
    // begin in, and the byte after it that tells whether a keyword ends there.
    constexpr int64_t kBlock = 1 << 20;
    constexpr int64_t kBefore = 64;
    constexpr size_t kMaxDigits = 10;
    std::vector<uint8_t> bytes(static_cast<size_t>(kBefore + kBlock + 1));
    for (int64_t base = 0; base < fileSize_; base += kBlock) {
        const int64_t from = std::max<int64_t>(0, base - kBefore);
        const int64_t wanted = std::min(fileSize_, base + kBlock + 1) - from;
        int64_t got = 0;
        if (!file_.ReadAt(bytes.data(), wanted, from, got) || got <= 0) {
            break;
        }
        const auto at = [&](int64_t position) {
            return bytes[static_cast<size_t>(position - from)];
        };
        const int64_t end = from + got;
        // Whether the bytes from `p` on begin a line, after spaces at most.
        const auto beginsLine = [&](int64_t p) {
            while (p > from && (at(p - 1) == ' ' || at(p - 1) == '\t')) {
                --p;
            }
            return p == 0 || (p > from && (at(p - 1) == '\n' || at(p - 1) == '\r'));
        };
        const int64_t last = std::min(base + kBlock, end - 3);
        for (int64_t o = base; o <= last; ++o) {
            // "xref" beginning a line, alone on it or before the first subsection.
            if (at(o) == 'x' && o + 4 <= end && at(o + 1) == 'r' && at(o + 2) == 'e' &&
                at(o + 3) == 'f' && (o + 4 == end || IsWhite(at(o + 4))) && beginsLine(o)) {
                fileIndex_->lastTable = o;
                continue;
            }
            if (at(o) != 'o' || at(o + 1) != 'b' || at(o + 2) != 'j' ||
                (o + 3 < end && IsKeywordPart(at(o + 3)))) {
                continue;
            }
            // Back over "N G " before "obj".
            int64_t p = o;
            const auto skip = [&](bool digits) {
                const int64_t start = p;
                while (p > from && static_cast<size_t>(start - p) < kMaxDigits &&
                       (digits ? at(p - 1) >= '0' && at(p - 1) <= '9' : IsWhite(at(p - 1)))) {
                    --p;
                }
                return p < start;
            };
            if (!skip(false) || !skip(true) || !skip(false)) {
                continue;
            }
            const int64_t numberEnd = p;
            if (!skip(true) || !beginsLine(p)) {
                continue;
            }
            uint64_t value = 0;
            for (int64_t d = p; d < numberEnd; ++d) {
                value = value * 10 + static_cast<uint64_t>(at(d) - '0');
            }
            if (value <= std::numeric_limits<uint32_t>::max()) {
                // The last header of a number is its newest revision.
                fileIndex_->headers[static_cast<uint32_t>(value)] = p;
                fileIndex_->highest = std::max(fileIndex_->highest, static_cast<uint32_t>(value));
            }
        }
    }
    KeepNewNumbersPastHeaders();
}

void PDFFile::KeepNewNumbersPastHeaders() {
    // Objects the sections do not list may be read from their headers: new objects take
    // numbers after theirs.
    if (!fileIndex_ || store_ == nullptr) {
        return;
    }
    const int64_t after = static_cast<int64_t>(fileIndex_->highest) + 1;
    if (after <= std::numeric_limits<int32_t>::max() && after > store_->GetNextNumber()) {
        store_->SetNextNumber(static_cast<int32_t>(after));
    }
}

int64_t PDFFile::FindObjectHeader(uint32_t number) {
    IndexFileOnce();
    const auto found = fileIndex_->headers.find(number);
    return found != fileIndex_->headers.end() ? found->second : -1;
}

int64_t PDFFile::FindLastTable() {
    IndexFileOnce();
    return fileIndex_->lastTable;
}

PDFObjectIndirect* PDFFile::Load_Indirect_Object(TokenReader& reader, uint32_t number,
                                                 std::unique_ptr<PDFObject>* unstored) {
    CTokenData token;
    if (!reader.Next(token) || token.kind != TK_Int) {
        CORE_THROW(CToken_Exception, 30, "Load_Indirect_Object");
    }
    const auto generation = static_cast<uint16_t>(token.integer);
    if (!reader.Next(token) || !IsKeyword(token, CToken::KW_Obj)) {
        CORE_THROW(CToken_Exception, 24, "Wrong token instead of obj");
    }
    if (!reader.Next(token)) {
        CORE_THROW(CToken_Exception, 26, "Load_Indirect_Object");
    }
    // A nested load (an indirect /Length, say) may have read the object meanwhile.
    if (PDFObjectIndirect* loaded = store_->FindLoaded(number)) {
        return loaded;
    }
    // "N G obj endobj": an object without a value is the null object, as other readers take it
    // (and then writes as null).
    std::unique_ptr<PDFObject> object =
        IsKeyword(token, CToken::KW_Endobj)
            ? std::make_unique<PDFObjectNull>()
            : Get_Obj_From_Token(reader, token, number, generation, {}, unstored == nullptr);
    if (object->GetType() == EPOT_Stream) {
        static_cast<PDFObjectStream&>(*object).SetObjectNumber(number, generation);
    }
    if (unstored != nullptr) {
        *unstored = std::move(object);
        return nullptr;
    }
    return store_->AddLoaded(number, generation, std::move(object));
}

}  // namespace Core
