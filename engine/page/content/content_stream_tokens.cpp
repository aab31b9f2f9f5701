/*
 * Holds the printable names of the token types and looks them up for diagnostics.
 */
#include "engine/page/content/content_stream_tokens.h"

namespace Core {

// Entry i names the type numbered i, so a new token type needs its name at the same position: 'BT'
// stands at 65, as CT_BT does. An entry left out would shift the names after it and leave a null
// pointer at the end.
const char* const ContentStreamTokenNames[kContentTokenTypeCount] = {
    "<invalid>", "<EOR>",       "<DOWN>",  "<UP>",       "INLINEDATA", "INTEGER",
    "REAL",      "NAME",        "LITERAL", "HEXSTRING",  "HexDigit",   "EscapeSequence",
    "Digit",     "OctalEscape", "COMMENT", "WHITESPACE", "'w'",        "'J'",
    "'j'",       "'M'",         "'d'",     "'ri'",       "'i'",        "'gs'",
    "'q'",       "'Q'",         "'cm'",    "'Tc'",       "'Tw'",       "'Tz'",
    "'TL'",      "'Tf'",        "'Tr'",    "'Ts'",       "'CS'",       "'cs'",
    "'SC'",      "'SCN'",       "'sc'",    "'scn'",      "'G'",        "'g'",
    "'RG'",      "'rg'",        "'K'",     "'k'",        "'m'",        "'l'",
    "'c'",       "'v'",         "'y'",     "'re'",       "'h'",        "'S'",
    "'s'",       "'f'",         "'F'",     "'f*'",       "'B'",        "'B*'",
    "'b'",       "'b*'",        "'n'",     "'W'",        "'W*'",       "'BT'",
    "'ET'",      "'Td'",        "'TD'",    "'Tm'",       "'T*'",       "'Tj'",
    "'''",       "'\"'",        "'TJ'",    "'d0'",       "'d1'",       "'sh'",
    "'BI'",      "'EI'",        "'Do'",    "'MP'",       "'DP'",       "'BMC'",
    "'BDC'",     "'EMC'",       "'BX'",    "'EX'",       "'true'",     "'false'",
    "'null'",    "'['",         "']'",     "'<<'",       "'>>'",
};

const char* ContentTokenName(int32_t type) noexcept {
    // The check keeps the index inside the table; -1 and numbers from 95 up get the EOF name.
    if (type >= 0 && type < kContentTokenTypeCount) {
        return ContentStreamTokenNames[type];
    }
    return "<EOF>";
}

}  // namespace Core
