// The object syntax of the file reader: indirect objects, dictionaries, arrays and streams
// built from the tokens of an input buffer.
#include <cstring>
#include <limits>

#include "base/core_exception.h"
#include "base/input_buffer.h"
#include "objects/pdf_objects.h"
#include "parser/indirect_object_store.h"
#include "parser/pdf_file.h"
#include "parser/token_reader.h"
#include "security/crypt_system.h"

namespace Core {

namespace {

// Arrays and dictionaries nested deeper than this are not read: no valid file comes near it,
// and a damaged one must not exhaust the stack.
constexpr int kMaxNesting = 256;

// Counts one level of nesting for as long as it lives. The depth sits in the reader, so arrays and
// dictionaries inside one another share a single count.
class NestingScope {
public:
    explicit NestingScope(TokenReader& reader) : reader_(reader) {
        if (++reader_.depth > kMaxNesting) {
            // A constructor that throws gets no destructor call, so the count is taken back here.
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

// Makes an object of a token already read; arrays, dictionaries and streams read on from the
// reader. The number and generation are those of the enclosing indirect object, needed to decrypt
// strings. The key is the dictionary key the value stands under, empty elsewhere. String and name
// bytes are moved out of the token, so the caller must not use them afterwards.
std::unique_ptr<PDFObject> PDFFile::Get_Obj_From_Token(TokenReader& reader, CTokenData& token,
                                                       uint32_t number, uint16_t generation,
                                                       std::string_view key) {
    switch (token.kind) {
        case TK_Bool:
            return std::make_unique<PDFObjectBool>(token.boolean);
        case TK_Int:
            return std::make_unique<PDFObjectInt>(token.integer);
        case TK_Real:
            return std::make_unique<PDFObjectReal>(token.real);
        case TK_Literal_String: {
            auto string = std::make_unique<PDFObjectLiteral>(std::move(token.bytes));
            if (cryptSystem_ != nullptr) {
                cryptSystem_->Decrypt(*string, number, generation);
            }
            return string;
        }
        case TK_Hex_String: {
            auto string = std::make_unique<PDFObjectHexString>(std::move(token.bytes));
            // A Contents waits for the end of its dictionary: a signature's stays as stored.
            if (cryptSystem_ != nullptr && key != "Contents") {
                cryptSystem_->Decrypt(*string, number, generation);
            }
            return string;
        }
        case TK_Name:
            return std::make_unique<PDFObjectName>(std::move(token.bytes));
        case TK_Null:
            return std::make_unique<PDFObjectNull>();
        case TK_Array_Begin:
            return Load_Array(reader, number, generation);
        case TK_Dictionary_Begin: {
            std::unique_ptr<PDFObjectDictionary> dictionary =
                Load_Dictionary(reader, number, generation);
            // Only peeked at: without "stream" the token belongs to whoever reads on after the
            // dictionary, and with it Load_Stream_Description reads the keyword itself.
            if (reader.allowStreams && reader.PeekIs(TK_Keyword, CToken::KW_Stream)) {
                return Load_Stream_Description(reader, std::move(dictionary));
            }
            return dictionary;
        }
        case TK_Keyword:
            return std::make_unique<PDFObjectKeyword>(token.keyword);
        default:
            CORE_THROW(CToken_Exception, 25, "Cannot make object from token");
    }
}

// Decrypts the Contents that Get_Obj_From_Token left as stored, unless the dictionary is a
// signature. It must run once the dictionary is complete, as the entries that tell a signature may
// follow Contents. Only a hexadecimal string is taken: a literal one was decrypted when it was
// read, and a second pass would spoil it.
void PDFFile::DecryptDeferredContents(PDFObjectDictionary& dictionary, uint32_t number,
                                      uint16_t generation) {
    if (cryptSystem_ == nullptr || CryptSystem::IsSignatureDictionary(dictionary)) {
        return;
    }
    PDFObject* contents = dictionary.GetObject("Contents");
    if (contents != nullptr && contents->GetType() == EPOT_HexString) {
        cryptSystem_->Decrypt(*contents, number, generation);
    }
}

// Reads pairs up to the closing token; the opening one has been taken by the caller. Anything but
// a name in the place of a key throws, as does data that ends before the dictionary does.
std::unique_ptr<PDFObjectDictionary> PDFFile::Load_Dictionary(TokenReader& reader, uint32_t number,
                                                              uint16_t generation) {
    NestingScope nesting(reader);
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    CTokenData key;
    CTokenData value;
    while (reader.HasData()) {
        if (!reader.Next(key)) {
            CORE_THROW(CToken_Exception, 26, "Dictionary end not found");
        }
        if (key.kind == TK_Dictionary_End) {
            DecryptDeferredContents(*dictionary, number, generation);
            return dictionary;
        }
        if (key.kind != TK_Name) {
            CORE_THROW(CToken_Exception, 26, "Dictionary Name no found");
        }
        if (!reader.Next(value)) {
            CORE_THROW(CToken_Exception, 26, "Cannot load token");
        }
        std::unique_ptr<PDFObject> object;
        // After a value only a name or the end may follow, so two integers in a row must begin a
        // reference: "/Length 12 0 R" refers to object 12, generation 0, while "/Length 12 0 /X"
        // throws.
        if (value.kind == TK_Int && reader.PeekIs(TK_Int)) {
            CTokenData second;
            CTokenData r;
            reader.Next(second);
            if (!reader.Next(r) || r.kind != TK_R) {
                CORE_THROW(CToken_Exception, 31, "Type other than Reference");
            }
            object = std::make_unique<PDFObjectReference>(static_cast<uint32_t>(value.integer),
                                                          static_cast<uint16_t>(second.integer));
        } else {
            // The key goes along so that a Contents string can be held back from decryption.
            object = Get_Obj_From_Token(reader, value, number, generation, key.bytes);
        }
        // A null value is the same as no entry.
        if (object->GetType() != EPOT_Null) {
            dictionary->SetObject(key.bytes, std::move(object));
        }
    }
    CORE_THROW(CToken_Exception, 26, "Unexpected end of token dictionary");
}

// Reads elements up to the closing token, the opening one being taken already. Nested arrays and
// dictionaries come back here through Get_Obj_From_Token, each adding a level to the nesting
// count.
std::unique_ptr<PDFObjectArray> PDFFile::Load_Array(TokenReader& reader, uint32_t number,
                                                    uint16_t generation) {
    NestingScope nesting(reader);
    auto array = std::make_unique<PDFObjectArray>();
    CTokenData token;
    while (reader.HasData()) {
        if (!reader.Next(token)) {
            CORE_THROW(CToken_Exception, 26, "Load Token");
        }
        if (token.kind == TK_Array_End) {
            return array;
        }
        // Nothing is taken from the reader until the R is seen. In "1 2 0 R" the token two places
        // after 1 is 0, so 1 is added as an integer; the next round starts at 2, finds the R and
        // adds a reference to object 2.
        if (token.kind == TK_Int && reader.PeekIs(TK_Int)) {
            // "1 0 R" is a reference; otherwise the second integer is the next element.
            if (reader.PeekIs(TK_R, CToken::KW_None, 1)) {
                const CTokenData* second = reader.Peek(0);
                // Copied out first, because the peeked token is held by the reader and the two
                // skips take it and the R away.
                const auto generationOfReference = static_cast<uint16_t>(second->integer);
                reader.Skip();
                reader.Skip();
                array->Add(std::make_unique<PDFObjectReference>(
                    static_cast<uint32_t>(token.integer), generationOfReference));
            } else {
                array->Add(std::make_unique<PDFObjectInt>(token.integer));
            }
            continue;
        }
        array->Add(Get_Obj_From_Token(reader, token, number, generation, {}));
    }
    CORE_THROW(CToken_Exception, 26, "Unfinished array token");
}

// Reads a Length given by reference, which may load another object while this stream is still
// being built. Anything but an integer gives 0; Load_Stream_Description checks that against the
// data like any other length, so a stream that is not empty is then measured by FindStreamEnd.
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
                // A copy, since the target stays owned by the file while the dictionary owns its
                // entries.
                dictionary.SetObject(key, target->Clone());
            } else {
                // The target is neither a dictionary nor an array, as with the null object that
                // stands for a missing one, so the entry goes.
                dictionary.RemoveObject(key);
            }
        } else if (value->GetType() == EPOT_Null) {
            dictionary.RemoveObject(key);
        }
    }
}

// Builds the stream object without loading its data, recording only where the data starts and how
// long it is. The Length counts if "endstream" follows the bytes it measures; otherwise
// FindStreamEnd finds the end. Both ways leave the buffer just behind "endstream".
std::unique_ptr<PDFObjectStream> PDFFile::Load_Stream_Description(
    TokenReader& reader, std::unique_ptr<PDFObjectDictionary> dictionary) {
    CTokenData keyword;
    if (!reader.Next(keyword) || !IsKeyword(keyword, CToken::KW_Stream)) {
        CORE_THROW(CToken_Exception, 24, "Wrong token instead of obj");
    }
    // Must come before the stream is made from the dictionary, which is let go right after.
    ResolveDecodeParameters(*dictionary);
    auto stream = std::make_unique<PDFObjectStream>(*dictionary);
    dictionary.reset();
    int64_t length = stream->GetLength();
    if (const PDFObjectReference* reference = stream->GetLengthReference()) {
        length = ResolveLength(*reference);
    }

    // The data starts after the end of the line of "stream".
    InputBuffer& buffer = reader.Buffer();
    // From here the buffer is read directly as bytes, so the reader must not hold on to tokens
    // read ahead from it.
    reader.DropPending();
    buffer.SkipEndOfLine();
    // Marks the start of the data, so that the search can begin there again if the Length turns
    // out wrong.
    buffer.Mark();
    const int64_t dataOffset = buffer.GetPosition();
    stream->SetDataOffset(static_cast<uint64_t>(dataOffset));
    stream->SetDataState(StreamDataState::NotLoaded);

    bool complete = false;
    // Written as a subtraction so that a huge Length cannot overflow a sum. In a file of 1000
    // bytes with data at 400, lengths from 0 to 600 are tried.
    if (length >= 0 && length <= fileSize_ - dataOffset) {
        buffer.Skip(length);
        buffer.SkipEndOfLine();
        CTokenData end;
        // A wrong Length can land in the middle of binary data, where scanning may throw; that
        // only means the Length is wrong and must not end the load.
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
        length = FindStreamEnd(buffer, dataOffset);
        stream->SetLengthReference(nullptr);
    }
    // The length is handed over in 32 bits; a larger one is capped at 2147483647 so that it cannot
    // turn negative.
    stream->SetLength(
        static_cast<int32_t>(std::min<int64_t>(length, std::numeric_limits<int32_t>::max())));
    return stream;
}

// Reads byte by byte, with the last nine in a sliding window, until they spell "endstream" as a
// whole word. Returns the length of the data without the white space before that word, and throws
// if the data ends first.
int64_t PDFFile::FindStreamEnd(InputBuffer& buffer, int64_t dataOffset) {
    static constexpr char kEndstream[] = "endstream";
    constexpr size_t kLength = sizeof kEndstream - 1;
    // The last bytes read, each with the end of the last non-white byte before it.
    uint8_t window[kLength] = {};
    int64_t solidBefore[kLength] = {};
    size_t filled = 0;
    int64_t position = dataOffset;
    int64_t solidEnd = dataOffset;
    for (;;) {
        const uint8_t c = buffer.ReadByte();
        if (buffer.GetSize() == 0) {
            CORE_THROW(CToken_Exception, 26, "Unexpected end of token stream");
        }
        std::memmove(window, window + 1, kLength - 1);
        std::memmove(solidBefore, solidBefore + 1, (kLength - 1) * sizeof solidBefore[0]);
        window[kLength - 1] = c;
        // Stored before solidEnd takes in this byte, so each slot tells where the non-white data
        // ended ahead of its own byte.
        solidBefore[kLength - 1] = solidEnd;
        ++position;
        if (!IsWhite(c)) {
            solidEnd = position;
        }
        if (filled < kLength) {
            ++filled;
        }
        // The last letter is tested first, so the window is compared only when an "m" has just
        // come in.
        if (c != 'm' || filled < kLength || std::memcmp(window, kEndstream, kLength) != 0) {
            continue;
        }
        // "endstream" must end as a keyword does; the end of the data ends it too.
        const uint8_t next = buffer.PeekByte();
        if ((next == 0xFF && buffer.GetSize() == 0) || !IsKeywordPart(next)) {
            // Slot 0 belongs to the first "e" of the word. For "AB", a line feed and "endstream"
            // it holds dataOffset + 2, so the length is 2 and the line feed is left out.
            return solidBefore[0] - dataOffset;
        }
    }
}

// Reads the generation, "obj" and the object itself; the object number comes as a parameter, so
// the reader must stand right behind it. The result is the entry held by store_.
PDFObjectIndirect* PDFFile::Load_Indirect_Object(TokenReader& reader, uint32_t number) {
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
    // The empty key means that a string standing alone as an object is decrypted at once, with no
    // exception for Contents.
    std::shared_ptr<PDFObject> object = Get_Obj_From_Token(reader, token, number, generation, {});
    if (object->GetType() == EPOT_Stream) {
        // Load_Stream_Description is not given the numbers, so the stream gets them here, before
        // the store hands it to others.
        static_cast<PDFObjectStream&>(*object).SetObjectNumber(number, generation);
    }
    return store_->AddLoaded(number, generation, std::move(object));
}

}  // namespace Core
