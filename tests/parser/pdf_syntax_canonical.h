#pragma once

// Test support: objects as token lists and as canonical text, so that the PDF syntax of two
// writers can be compared whatever their spacing, key order or string form.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/syntax/parser/tokens.h"

namespace Core::Testing {

inline std::string Describe(const CTokenData& token) {
    switch (token.kind) {
        case TK_Bool:
            return token.boolean ? "true" : "false";
        case TK_Int:
            return std::to_string(token.integer);
        case TK_Real:
            return "real:" + std::to_string(token.real);
        // qpdf may print a literal string as a hex string and the other way round.
        case TK_Literal_String:
        case TK_Hex_String:
            return "string:" + token.bytes;
        case TK_Name:
            return "/" + token.bytes;
        case TK_Keyword:
            return "keyword:" + std::to_string(token.keyword);
        default:
            return "kind:" + std::to_string(token.kind);
    }
}

// Reads one token: whether it is of the kind (and, for keywords, has the code). Failures count
// as another kind.
inline bool NextIs(InputBuffer& buffer, TokenKind kind, int32_t keyword = CToken::KW_None) {
    try {
        CTokenData token;
        return CToken::Scan_Token(buffer, token) && token.kind == kind &&
               (kind != TK_Keyword || keyword == CToken::KW_None || token.keyword == keyword);
    } catch (const CToken_Exception&) {
        return false;
    }
}

// The same without consuming anything.
inline bool LooksLike(InputBuffer& buffer, TokenKind kind, int32_t keyword = CToken::KW_None) {
    if (buffer.GetSize() == 0) {
        return false;
    }
    buffer.Mark();
    const bool matches = NextIs(buffer, kind, keyword);
    buffer.Restore();
    return matches;
}

// Tokens up to (not including) endobj or stream, or to the end of the data.
inline std::vector<std::string> ObjectTokens(InputBuffer& buffer) {
    std::vector<std::string> tokens;
    CTokenData token;
    while (CToken::Scan_Token(buffer, token)) {
        if (token.kind == TK_Keyword &&
            (token.keyword == CToken::KW_Endobj || token.keyword == CToken::KW_Stream)) {
            break;
        }
        tokens.push_back(Describe(token));
    }
    return tokens;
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
