/*
 * Reads one CMap by recursive-descent parsing with one token of lookahead and passes what it finds
 * to a FontCMapDefinitions target. Parse takes the statements between "begincmap" and "endcmap"
 * and hands each to a method chosen by its first token. Blocks of ranges and characters go to the
 * target entry by entry, while definitions are first built as PDF objects and then filtered by key
 * in Define. Tokens reach these methods through Next, which returns a token given to PutBack
 * before it asks the lexer for another. A syntax error throws, and calls already made to the
 * target are not undone.
 */
#include "engine/fonts/cmap_parser/font_cmap_parser.h"

#include <utility>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/hex.h"
#include "engine/fonts/cmap_parser/font_cmap_definitions.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// The parser's stack entries that one open container takes, as the grammar's rules stack them.
constexpr int32_t kArrayEntries = 2;
// An array in a definition brings the count from 3 to 5, and a "<<" dictionary inside it to 8.
// Closing a container gives its entries back, so the limit applies to nesting depth and not to the
// number of objects.
constexpr int32_t kBracketDictionaryEntries = 3;
constexpr int32_t kDictDictionaryEntries = 6;
// "begincmap", the statements and the name of a definition.
constexpr int32_t kBaseEntries = 3;

}  // namespace

// Takes two digits per byte, so "4120" gives 0x41 0x20. The lexer delivers an even count; a lone
// last digit would be ignored.
std::string HexDigitsToBytes(const std::string& digits) {
    std::string bytes;
    bytes.reserve(digits.size() / 2);
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(
            static_cast<char>(HexDigitValue(digits[i]) * 16 + HexDigitValue(digits[i + 1])));
    return bytes;
}

// Takes four digits per unit, high byte first. If the count is not a multiple of four, the first
// two digits form a unit of their own: "41" gives U+0041, and "414243" gives 0x0041 and 0x4243. An
// empty string gives an empty text.
std::u16string HexDigitsToUnits(const std::string& digits) {
    std::u16string units;
    size_t i = 0;
    if (digits.size() % 4 != 0 && digits.size() >= 2) {
        units.push_back(
            static_cast<char16_t>(HexDigitValue(digits[0]) * 16 + HexDigitValue(digits[1])));
        i = 2;
    }
    for (; i + 3 < digits.size(); i += 4) {
        units.push_back(static_cast<char16_t>(
            (HexDigitValue(digits[i]) << 12) | (HexDigitValue(digits[i + 1]) << 8) |
            (HexDigitValue(digits[i + 2]) << 4) | HexDigitValue(digits[i + 3])));
    }
    return units;
}

FontCMapParser::FontCMapParser(InputBuffer& input, FontCMapDefinitions& target,
                               PDFObjectResolver& file, bool isUseCMap)
    : lexer_(input), target_(target), file_(file), isUseCMap_(isUseCMap) {}

FontCMapParser::~FontCMapParser() = default;

// Callers count on this not returning: they use a token right after the check that would have
// failed.
void FontCMapParser::yyerror(const char* message) {
    ++errorCount_;
    CORE_THROW(CToken_Exception, 27, message);
}

int32_t FontCMapParser::yylex() {
    return lexer_.Scan(value_);
}

// Hands the token over by value, so a method can keep it while further tokens are read.
FontCMapParser::Token FontCMapParser::Next() {
    if (hasPutBack_) {
        hasPutBack_ = false;
        token_ = putBack_.code;
        return std::move(putBack_);
    }
    Token token;
    token.code = yylex();
    token.value = std::move(value_);
    // Clears both fields, so a token without a value does not carry the integer or text of the one
    // before.
    value_ = {};
    token_ = token.code;
    return token;
}

// There is only one slot: a second call before the next Next would overwrite the first token.
void FontCMapParser::PutBack(Token token) {
    putBack_ = std::move(token);
    hasPutBack_ = true;
}

void FontCMapParser::Expect(int32_t code) {
    if (Next().code != code)
        yyerror("parse error");
}

// Returns 0 on success and throws otherwise. If the input ends before "endcmap", kCMapEnd reaches
// the default case and is an error.
int FontCMapParser::Parse() {
    Expect(kCMapBeginCMap);
    for (;;) {
        Token token = Next();
        switch (token.code) {
            case kCMapEndCMap:
                // The lexer skips any text after "endcmap" but still reports another "begincmap",
                // so a second CMap in the same input is a parse error.
                Expect(kCMapEnd);
                return 0;
            case kCMapInteger:
                ParseStatementAfterInteger(std::move(token));
                break;
            case kCMapName:
                ParseStatementAfterName(std::move(token));
                break;
            case kCMapString:
            case kCMapHexString:
            case kCMapArrayBegin:
            case kCMapDictionaryBegin:
                // A definition without a key is read and ignored.
                ParseObject(std::move(token));
                EndDefinition();
                break;
            default:
                yyerror("parse error");
        }
    }
}

// Reads up to "def" and tells whether it came directly after the object. Simple values in between
// are skipped, but they make the result false: for "/WMode 1 2 def" the caller then defines
// nothing.
bool FontCMapParser::EndDefinition() {
    bool direct = true;
    for (;;) {
        Token token = Next();
        switch (token.code) {
            case kCMapDef:
                return direct;
            case kCMapInteger:
            case kCMapName:
            case kCMapString:
            case kCMapHexString:
                direct = false;
                break;
            default:
                yyerror("parse error");
        }
    }
}

// An integer may be the count of a block, the operand of "usefont", or the start of an object such
// as "3 dict dup begin", and only the next token tells which.
void FontCMapParser::ParseStatementAfterInteger(Token integer) {
    Token next = Next();
    switch (next.code) {
        case kCMapBeginCodespaceRange:
        case kCMapBeginCidRange:
        case kCMapBeginCidChar:
        case kCMapBeginNotdefRange:
        case kCMapBeginNotdefChar:
        case kCMapBeginBfRange:
        case kCMapBeginBfChar:
            // The count before the block is not compared with what follows.
            ParseBlock(next.code);
            return;
        case kCMapUseFont:
            return;
        default:
            // ParseObject looks at the token after an integer itself, so the one read here has to
            // go back first.
            PutBack(std::move(next));
            ParseObject(std::move(integer));
            EndDefinition();
            return;
    }
}

// For "/WMode 1 def" the object is 1, EndDefinition finds "def" at once, and Define receives the
// key and the number. For "/Name usecmap" the target loads the other CMap immediately, so its
// entries come before the ones that follow here.
void FontCMapParser::ParseStatementAfterName(Token name) {
    Token next = Next();
    if (next.code == kCMapUseCMap) {
        target_.UseCMap(name.value.text, file_);
        return;
    }
    if (next.code == kCMapDef)
        return;  // the name itself was the object of a definition without a key
    std::unique_ptr<PDFObject> object = ParseObject(std::move(next));
    if (EndDefinition())
        Define(name.value.text, *object);
}

void FontCMapParser::Define(const std::string& key, const PDFObject& object) {
    // With isUseCMap_ set, definitions are parsed but dropped, so this input does not change the
    // target's name, writing mode or system info. The entries of its blocks are still added.
    if (isUseCMap_)
        return;
    if (key == "CMapName") {
        // A value of the wrong type is ignored rather than being an error, as are keys not listed
        // here. CIDSystemInfo is passed on whatever its type, so the target has to check it.
        if (object.GetType() == EPOT_Name)
            target_.SetCMapName(static_cast<const PDFObjectName&>(object).GetValue());
    } else if (key == "WMode") {
        if (PDFObjectNumber::ClassOf(object)) {
            const int64_t mode = static_cast<const PDFObjectNumber&>(object).GetInteger();
            target_.SetWMode(static_cast<int32_t>(mode));
        }
    } else if (key == "CIDSystemInfo") {
        target_.ReadCIDSystemInfo(object, file_);
    }
}

void FontCMapParser::ParseBlock(int32_t beginCode) {
    // Relies on FontCMapToken, where the end code of each block follows its begin code, such as
    // 270 and 271. New block tokens must keep this pairing.
    const int32_t endCode = beginCode + 1;
    for (;;) {
        Token first = Next();
        // The end code is accepted only where an entry could start. An empty block is therefore
        // valid, and an entry cut short is an error.
        if (first.code == endCode)
            return;
        if (first.code != kCMapHexString)
            yyerror("parse error");
        // Refers to the text inside first, which must not be moved from or replaced before the
        // entry has been passed on.
        const std::string& digits = first.value.text;
        switch (beginCode) {
            case kCMapBeginCodespaceRange: {
                Token high = Next();
                if (high.code != kCMapHexString)
                    yyerror("parse error");
                target_.AddCodespaceRange(HexDigitsToBytes(digits),
                                          HexDigitsToBytes(high.value.text));
                break;
            }
            case kCMapBeginCidRange:
            // Both blocks have entries of two hex strings and an integer: "<20> <7e> 1" passes the
            // bytes 0x20 and 0x7E and the number 1.
            case kCMapBeginNotdefRange: {
                Token high = Next();
                if (high.code != kCMapHexString)
                    yyerror("parse error");
                Token cid = Next();
                if (cid.code != kCMapInteger)
                    yyerror("parse error");
                target_.AddCidRange(HexDigitsToBytes(digits), HexDigitsToBytes(high.value.text),
                                    cid.value.integer);
                break;
            }
            case kCMapBeginCidChar:
            case kCMapBeginNotdefChar: {
                Token cid = Next();
                if (cid.code != kCMapInteger)
                    yyerror("parse error");
                target_.AddCidChar(HexDigitsToBytes(digits), cid.value.integer);
                break;
            }
            case kCMapBeginBfRange: {
                Token high = Next();
                if (high.code != kCMapHexString)
                    yyerror("parse error");
                Token destination = Next();
                if (destination.code == kCMapHexString) {
                    target_.AddBfRange(HexDigitsToBytes(digits), HexDigitsToBytes(high.value.text),
                                       HexDigitsToUnits(destination.value.text));
                } else if (destination.code == kCMapArrayBegin) {
                    // The cast below holds because ParseObject, when started on "[", either
                    // returns the finished array or throws.
                    std::unique_ptr<PDFObject> array = ParseObject(std::move(destination));
                    target_.AddBfRangeArray(HexDigitsToBytes(digits),
                                            HexDigitsToBytes(high.value.text),
                                            static_cast<const PDFObjectArray&>(*array));
                } else {
                    yyerror("parse error");
                }
                break;
            }
            case kCMapBeginBfChar: {
                Token destination = Next();
                if (destination.code == kCMapHexString) {
                    target_.AddBfChar(HexDigitsToBytes(digits),
                                      HexDigitsToUnits(destination.value.text));
                } else if (destination.code != kCMapName) {
                    yyerror("parse error");
                }
                // A glyph-name destination adds nothing.
                break;
            }
            default:
                yyerror("parse error");
        }
    }
}

// Builds the object that starts with first, keeping open containers in a vector instead of calling
// itself. Each pass of the loop opens a container, takes a key, or finishes an object in done and
// stores it in the innermost open container. With no container open, the finished object is the
// result. The token after it is left for the caller, in the put-back slot if it was already read.
std::unique_ptr<PDFObject> FontCMapParser::ParseObject(Token first) {
    // Exactly one of array and dictionary is set while the frame is open. key and hasKey are used
    // for dictionaries only: hasKey is true between a key and the end of its value.
    struct Frame {
        std::unique_ptr<PDFObjectArray> array;
        std::unique_ptr<PDFObjectDictionary> dictionary;
        int32_t closer = kCMapEnd;
        int32_t entries = 0;
        std::string key;
        bool hasKey = false;
    };
    std::vector<Frame> frames;
    int32_t stackEntries = kBaseEntries;
    // Opens an array (closer "]") or a dictionary closed by `closer`.
    auto open = [&](bool isArray, int32_t closer, int32_t entries) {
        stackEntries += entries;
        // The entries are added before the test, so a total equal to the limit is still allowed.
        // This bounds how deeply input can nest containers.
        if (stackEntries > kMaxStackEntries)
            yyerror("parser stack overflow");
        Frame frame;
        if (isArray)
            frame.array = std::make_unique<PDFObjectArray>();
        else
            frame.dictionary = std::make_unique<PDFObjectDictionary>();
        frame.closer = closer;
        frame.entries = entries;
        frames.push_back(std::move(frame));
    };

    Token token = std::move(first);
    for (;;) {
        std::unique_ptr<PDFObject> done;
        // A dictionary waiting for a key accepts only a name or its own closer, so "]" cannot
        // close "<<", nor ">>" a "begin". Once a key is set, a closer falls through to the switch
        // and is an error, as in "<< /A >>".
        if (!frames.empty() && frames.back().dictionary && !frames.back().hasKey) {
            Frame& frame = frames.back();
            if (token.code == kCMapName) {
                frame.key = std::move(token.value.text);
                frame.hasKey = true;
                token = Next();
                continue;
            }
            if (token.code != frame.closer)
                yyerror("parse error");
            done = std::move(frame.dictionary);
        } else if (!frames.empty() && frames.back().array && token.code == kCMapArrayEnd) {
            done = std::move(frames.back().array);
        }
        if (done) {
            // Popping the frame before the object is stored makes frames.back() the container
            // around the one just closed.
            stackEntries -= frames.back().entries;
            frames.pop_back();
        } else {
            switch (token.code) {
                case kCMapInteger: {
                    Token next = Next();
                    // "3 dict dup begin" opens a dictionary closed by "end"; the integer in front
                    // is not used. Any other token after an integer goes back, so "[1 2]" reads 2
                    // early, stores 1, and then receives 2 again from Next.
                    if (next.code == kCMapDict) {
                        Expect(kCMapDup);
                        Expect(kCMapBegin);
                        open(false, kCMapEndKeyword, kDictDictionaryEntries);
                        token = Next();
                        continue;
                    }
                    PutBack(std::move(next));
                    done = std::make_unique<PDFObjectInt>(token.value.integer);
                    break;
                }
                case kCMapName:
                    done = std::make_unique<PDFObjectName>(std::move(token.value.text));
                    break;
                case kCMapString:
                    done = std::make_unique<PDFObjectLiteral>(std::move(token.value.text));
                    break;
                case kCMapHexString:
                    done = std::make_unique<PDFObjectHexString>(HexDigitsToBytes(token.value.text));
                    break;
                case kCMapDictionaryBegin:
                case kCMapArrayBegin:
                    if (token.code == kCMapArrayBegin)
                        open(true, kCMapArrayEnd, kArrayEntries);
                    else
                        open(false, kCMapDictionaryEnd, kBracketDictionaryEntries);
                    token = Next();
                    continue;
                default:
                    yyerror("parse error");
            }
        }
        if (frames.empty())
            return done;
        // Taken only now, because opening or closing a frame changes the vector and could leave an
        // earlier reference dangling.
        Frame& parent = frames.back();
        if (parent.array) {
            parent.array->Add(std::move(done));
        } else {
            parent.dictionary->SetObject(parent.key, std::move(done));
            // The next token must again be a key or the closer.
            parent.hasKey = false;
            // A "def" after the value is optional in both kinds of dictionary, so "/A 1 def /B 2
            // def" and "/A 1 /B 2" give the same entries. The slot is free for PutBack here
            // because Next has just emptied it.
            Token next = Next();
            if (next.code != kCMapDef)
                PutBack(std::move(next));
        }
        token = Next();
    }
}

}  // namespace Core
