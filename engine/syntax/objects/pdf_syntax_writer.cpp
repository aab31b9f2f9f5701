#include "engine/syntax/objects/pdf_syntax_writer.h"

#include <array>
#include <charconv>

#include "engine/base/runtime/output_buffer.h"

namespace Core {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Bytes that a name writes as "#xx": everything outside 0x21..0x7E and the delimiters.
constexpr std::array<bool, 256> MakeNameEscapes() {
    std::array<bool, 256> escape{};
    for (int c = 0; c < 256; ++c) {
        escape[c] = c < 0x21 || c > 0x7E;
    }
    for (char c : std::string_view("%#/()<>[]{}")) {
        escape[static_cast<uint8_t>(c)] = true;
    }
    return escape;
}

constexpr std::array<bool, 256> kNameEscapes = MakeNameEscapes();

void Put(OutputBuffer& out, std::string_view bytes) {
    out.Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
}

// Writes the unescaped run [from, to) of bytes in one call.
void PutRun(OutputBuffer& out, std::string_view bytes, size_t from, size_t to) {
    if (to > from) {
        Put(out, bytes.substr(from, to - from));
    }
}

}  // namespace

void WritePDFInteger(OutputBuffer& out, int64_t value) {
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, value);
    Put(out, std::string_view(text, static_cast<size_t>(result.ptr - text)));
}

void WritePDFUnsigned(OutputBuffer& out, uint64_t value) {
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, value);
    Put(out, std::string_view(text, static_cast<size_t>(result.ptr - text)));
}

void WritePDFName(OutputBuffer& out, std::string_view name) {
    out.PutChar('/');
    size_t run = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        auto byte = static_cast<uint8_t>(name[i]);
        if (!kNameEscapes[byte]) {
            continue;
        }
        PutRun(out, name, run, i);
        const char escaped[3] = {'#', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
        Put(out, std::string_view(escaped, 3));
        run = i + 1;
    }
    PutRun(out, name, run, name.size());
}

void WritePDFLiteral(OutputBuffer& out, std::string_view bytes) {
    out.PutChar('(');
    size_t run = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char escaped;
        switch (bytes[i]) {
            case '\n':
                escaped = 'n';
                break;
            case '\r':
                escaped = 'r';
                break;
            case '(':
            case ')':
            case '\\':
                escaped = bytes[i];
                break;
            default:
                continue;
        }
        PutRun(out, bytes, run, i);
        out.PutChar('\\');
        out.PutChar(static_cast<uint8_t>(escaped));
        run = i + 1;
    }
    PutRun(out, bytes, run, bytes.size());
    out.PutChar(')');
}

void WritePDFHexString(OutputBuffer& out, std::string_view bytes) {
    out.PutChar('<');
    char text[512];
    size_t used = 0;
    for (char c : bytes) {
        if (used == sizeof text) {
            Put(out, std::string_view(text, used));
            used = 0;
        }
        auto byte = static_cast<uint8_t>(c);
        text[used++] = kHexDigits[byte >> 4];
        text[used++] = kHexDigits[byte & 0x0F];
    }
    Put(out, std::string_view(text, used));
    out.PutChar('>');
}

}  // namespace Core
