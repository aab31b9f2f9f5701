#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/fonts/cmap_parser/font_cmap_lexer.h"

namespace Core {

class FontCMapDefinitions;
class InputBuffer;
class PDFObject;
class PDFObjectResolver;

// The parser of CMap text. It accepts exactly one "begincmap" ... "endcmap" and acts on the
// target as each definition is complete, so a parse that fails part-way leaves what came
// before. Grammar (integer, name, string and hex are tokens):
//
//   cmap       := "begincmap" statement* "endcmap"
//   statement  := integer "begincodespacerange" (hex hex)* "endcodespacerange"
//               | integer "begincidrange" (hex hex integer)* "endcidrange"
//               | integer "begincidchar" (hex integer)* "endcidchar"
//               | integer "beginnotdefrange" (hex hex integer)* "endnotdefrange"
//               | integer "beginnotdefchar" (hex integer)* "endnotdefchar"
//               | integer "beginbfrange" (hex hex (hex | array))* "endbfrange"
//               | integer "beginbfchar" (hex (hex | name))* "endbfchar"
//               | name "usecmap" | integer "usefont" | name object "def" | object "def"
//   object     := integer | name | string | hex | dictionary | array
//   dictionary := integer "dict" "dup" "begin" entry* "end" | "<<" entry* ">>"
//   entry      := name object ["def"]
//   array      := "[" object* "]"
class FontCMapParser {
public:
    // Containers nested deeper than this overflow the parser's stack.
    static constexpr int32_t kMaxStackEntries = 10000;

    FontCMapParser(InputBuffer& input, FontCMapDefinitions& target, PDFObjectResolver& file,
                   bool isUseCMap);
    virtual ~FontCMapParser();
    FontCMapParser(const FontCMapParser&) = delete;
    FontCMapParser& operator=(const FontCMapParser&) = delete;

    // 0 when the whole input was accepted; errors throw CToken_Exception (27).
    int Parse();

protected:
    [[noreturn]] virtual void yyerror(const char* message);
    virtual int32_t yylex();

private:
    struct Token {
        int32_t code = kCMapEnd;
        FontCMapTokenValue value;
    };

    // The next token: the one put back, else a new one.
    Token Next();
    void PutBack(Token token);
    void Expect(int32_t code);
    // Reads the "def" that ends a definition; true when it follows the value at once. Single
    // values standing between the value and its "def" (a CMap name written with slashes of a
    // file path) are skipped with the definition; anything else is a parse error.
    bool EndDefinition();
    void ParseStatementAfterInteger(Token integer);
    void ParseStatementAfterName(Token name);
    void ParseBlock(int32_t beginCode);
    // The object that starts with `first`; containers are read without recursion.
    std::unique_ptr<PDFObject> ParseObject(Token first);
    void Define(const std::string& key, const PDFObject& object);

    FontCMapTokenValue value_;
    int32_t errorCount_ = 0;
    int32_t token_ = kCMapEnd;
    FontCMapLexer lexer_;
    FontCMapDefinitions& target_;
    PDFObjectResolver& file_;
    bool isUseCMap_;
    Token putBack_;
    bool hasPutBack_ = false;
};

// The bytes of a hex string's digits (an even count): each pair one byte, first digit high.
std::string HexDigitsToBytes(const std::string& digits);
// The UTF-16 units of a hex string's digits: with a count that is no multiple of four the
// first unit is the first two digits alone; then each group of four digits is one unit.
std::u16string HexDigitsToUnits(const std::string& digits);

}  // namespace Core
