#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/syntax/parser/tokens.h"

namespace Core {

class ObjectPool;
class PDFObject;
class PDFObjectArray;
class PDFObjectDictionary;
class PDFObjectString;
class TokenReader;

// The object syntax shared by the readers of PDF and FDF files: objects, arrays and
// dictionaries built from the tokens of a token reader, with "n g R" told from two integers by
// looking ahead and the nesting of arrays and dictionaries limited. What a reader adds to the
// syntax goes through its hooks: what a string needs once it is read (the file reader decrypts
// it), what a dictionary needs once it is complete and what a dictionary followed by "stream"
// becomes.
//
// Failures throw CToken_Exception: code 25 for nesting beyond the limit and for a token that
// starts no object (unless such tokens are to read as null), 26 for unfinished arrays and
// dictionaries and dictionary keys that are no names, 31 for two integers in a dictionary value
// that are not followed by R.
class ObjectBuilder {
public:
    class Hooks {
    public:
        // A string read as part of the indirect object (number, generation), as the value of
        // the dictionary key `key` (empty elsewhere). Nothing by default.
        virtual void StringRead(PDFObjectString& string, uint32_t number, uint16_t generation,
                                std::string_view key);
        // A dictionary read up to its ">>", before anything follows it. Nothing by default.
        virtual void DictionaryRead(PDFObjectDictionary& dictionary, uint32_t number,
                                    uint16_t generation);
        // The dictionary just read is followed by "stream", not consumed yet: the object it
        // becomes.
        virtual std::unique_ptr<PDFObject> StreamFollows(
            TokenReader& reader, std::unique_ptr<PDFObjectDictionary> dictionary) = 0;

    protected:
        Hooks() = default;
        Hooks(const Hooks&) = default;
        Hooks& operator=(const Hooks&) = default;
        ~Hooks() = default;
    };

    // What a token that starts no object gives: a stray "]", ">>" or "R" fails or reads as
    // null; a keyword reads as a keyword object or as null.
    enum class StrayTokens { Fail, AsNull };

    // No valid file nests arrays and dictionaries anywhere near this; a damaged one must not
    // exhaust the stack.
    static constexpr int kMaxNesting = 256;

    // Objects are made in the pool's memory when one is given (it must serve this builder
    // alone while it builds), else on the heap.
    ObjectBuilder(TokenReader& reader, Hooks& hooks, StrayTokens stray = StrayTokens::Fail,
                  ObjectPool* pool = nullptr)
        : reader_(reader), hooks_(hooks), stray_(stray), pool_(pool) {}
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    // The object that starts with the token, read in the indirect object (number, generation)
    // as the value of `key`. In arrays and dictionaries "n g R" is a reference; a token alone
    // is what it says.
    std::unique_ptr<PDFObject> Object(CTokenData& token, uint32_t number, uint16_t generation,
                                      std::string_view key = {});
    // After "<<" and "[": up to the matching ">>" and "]". A null value is the same as no
    // entry.
    std::unique_ptr<PDFObjectDictionary> Dictionary(uint32_t number, uint16_t generation);
    std::unique_ptr<PDFObjectArray> Array(uint32_t number, uint16_t generation);

private:
    TokenReader& reader_;
    Hooks& hooks_;
    StrayTokens stray_;
    ObjectPool* pool_;
};

}  // namespace Core
