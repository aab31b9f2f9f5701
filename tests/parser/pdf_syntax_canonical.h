#pragma once

// Test support: objects as token lists and as canonical text, so that the PDF syntax of two
// writers can be compared whatever their spacing, key order or string form.

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "base/input_buffer.h"
#include "parser/tokens.h"

namespace Core::Testing {

inline std::string Describe(const CToken& token) {
    switch (token.GetKind()) {
        case TK_Bool:
            return static_cast<const CToken_Bool&>(token).GetValue() ? "true" : "false";
        case TK_Int:
            return std::to_string(static_cast<const CToken_Int&>(token).GetValue());
        case TK_Real:
            return "real:" + std::to_string(static_cast<const CToken_Real&>(token).GetValue());
        // qpdf may print a literal string as a hex string and the other way round.
        case TK_Literal_String:
            return "string:" + static_cast<const CToken_Literal_String&>(token).GetValue();
        case TK_Hex_String:
            return "string:" + static_cast<const CToken_Hex_String&>(token).GetData();
        case TK_Name:
            return "/" + static_cast<const CToken_Name&>(token).GetValue();
        case TK_Keyword:
            return "keyword:" + std::to_string(static_cast<const CToken_Keyword&>(token).GetCode());
        default:
            return "kind:" + std::to_string(token.GetKind());
    }
}

// Tokens up to (not including) endobj or stream, or to the end of the data.
inline std::vector<std::string> ObjectTokens(InputBuffer& buffer) {
    std::vector<std::string> tokens;
    for (;;) {
        std::unique_ptr<CToken> token = CToken::Load_Token(buffer);
        if (!token) {
            return tokens;
        }
        if (token->GetKind() == TK_Keyword) {
            int32_t code = static_cast<CToken_Keyword&>(*token).GetCode();
            if (code == CToken::KW_Endobj || code == CToken::KW_Stream) {
                return tokens;
            }
        }
        tokens.push_back(Describe(*token));
    }
}

inline bool IsInteger(const std::string& token) {
    return !token.empty() &&
           (std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-');
}

// One value of a token list as text in which dictionary entries are sorted by key: qpdf prints
// keys sorted but keeps the order of stream dictionaries in the file.
inline std::string Canonical(const std::vector<std::string>& tokens, size_t& i) {
    if (i >= tokens.size()) {
        return "(missing)";
    }
    const std::string& token = tokens[i++];
    if (token == "kind:10") {  // <<
        std::vector<std::string> entries;
        while (i < tokens.size() && tokens[i] != "kind:11") {
            std::string key = tokens[i++];
            entries.push_back(key + " " + Canonical(tokens, i));
        }
        ++i;
        std::sort(entries.begin(), entries.end());
        std::string out = "<<";
        for (const std::string& e : entries) {
            out += " " + e;
        }
        return out + " >>";
    }
    if (token == "kind:8") {  // [
        std::string out = "[";
        while (i < tokens.size() && tokens[i] != "kind:9") {
            out += " " + Canonical(tokens, i);
        }
        ++i;
        return out + " ]";
    }
    if (IsInteger(token) && i + 1 < tokens.size() && IsInteger(tokens[i]) &&
        tokens[i + 1] == "kind:12") {
        std::string reference = token + " " + tokens[i] + " R";
        i += 2;
        return reference;
    }
    return token;
}

inline std::string Canonical(const std::vector<std::string>& tokens) {
    std::string out;
    for (size_t i = 0; i < tokens.size();) {
        out += Canonical(tokens, i) + "\n";
    }
    return out;
}

}  // namespace Core::Testing
