/*
 * Builds an escaped copy of a text byte by byte. The loop reads only the source, so the "&" of an
 * entity it has just added is not escaped again.
 */
#include "common/strings/xml_text.h"

namespace StringHelpers {

std::string XmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace StringHelpers
