#pragma once

#include <cstddef>
#include <cstdint>

namespace Core {

// Token types of the content-stream grammar. The numbering indexes ContentStreamTokenNames;
// 0 to 3 are the recogniser's invalid, end-of-rule, down and up markers, 10 to 13 name
// fragments that never reach the parser, COMMENT and WHITESPACE are hidden from it.
enum ContentTokenType : int32_t {
    CT_EOF = -1,
    CT_Invalid = 0,
    CT_EOR = 1,
    CT_Down = 2,
    CT_Up = 3,
    CT_INLINEDATA = 4,
    CT_INTEGER = 5,
    CT_REAL = 6,
    CT_NAME = 7,
    CT_LITERAL = 8,
    CT_HEXSTRING = 9,
    CT_HexDigit = 10,
    CT_EscapeSequence = 11,
    CT_Digit = 12,
    CT_OctalEscape = 13,
    CT_COMMENT = 14,
    CT_WHITESPACE = 15,
    // Keywords, in grammar order.
    CT_w = 16,
    CT_J,
    CT_j,
    CT_M,
    CT_d,
    CT_ri,
    CT_i,
    CT_gs,
    CT_q,
    CT_Q,
    CT_cm,
    CT_Tc,
    CT_Tw,
    CT_Tz,
    CT_TL,
    CT_Tf,
    CT_Tr,
    CT_Ts,
    CT_CS,
    CT_cs,
    CT_SC,
    CT_SCN,
    CT_sc,
    CT_scn,
    CT_G,
    CT_g,
    CT_RG,
    CT_rg,
    CT_K,
    CT_k,
    CT_m,
    CT_l,
    CT_c,
    CT_v,
    CT_y,
    CT_re,
    CT_h,
    CT_S,
    CT_s,
    CT_f,
    CT_F,
    CT_fStar,
    CT_B,
    CT_BStar,
    CT_b,
    CT_bStar,
    CT_n,
    CT_W,
    CT_WStar,
    CT_BT,
    CT_ET,
    CT_Td,
    CT_TD,
    CT_Tm,
    CT_TStar,
    CT_Tj,
    CT_Quote,
    CT_DoubleQuote,
    CT_TJ,
    CT_d0,
    CT_d1,
    CT_sh,
    CT_BI,
    CT_EI,
    CT_Do,
    CT_MP,
    CT_DP,
    CT_BMC,
    CT_BDC,
    CT_EMC,
    CT_BX,
    CT_EX,
    CT_true,
    CT_false,
    CT_null,
    CT_ArrayBegin,
    CT_ArrayEnd,
    CT_DictionaryBegin,
    CT_DictionaryEnd,
};

inline constexpr int32_t kContentTokenTypeCount = CT_DictionaryEnd + 1;
static_assert(CT_BT == 65 && CT_EMC == 85 && CT_DictionaryEnd == 94);

// "<invalid>", "<EOR>", "<DOWN>", "<UP>", the token names, then each keyword in single quotes.
extern const char* const ContentStreamTokenNames[kContentTokenTypeCount];

// The name of a token type for diagnostics; "<EOF>" for CT_EOF.
const char* ContentTokenName(int32_t type) noexcept;

// One token. Its text is input[start, start + length): for NAME without the slash, for LITERAL
// and HEXSTRING with their brackets, for INLINEDATA the image bytes. Numbers carry their values,
// converted while they were lexed.
struct ContentToken {
    // Set when the text holds escapes: '#' in a name, a backslash or CR in a literal.
    static constexpr uint32_t kHasEscapes = 1;

    int32_t type = CT_EOF;
    uint32_t flags = 0;
    size_t start = 0;
    size_t length = 0;
    // INTEGER: the value, saturated to 64 bits; REAL: the float rounded half away from zero.
    int64_t integer = 0;
    // INTEGER and REAL: the value in double precision, within the range of a float (the
    // elements keep floats of it; text is placed from the double).
    double real = 0;
};

}  // namespace Core
