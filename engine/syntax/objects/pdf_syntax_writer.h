#pragma once

#include <cstdint>
#include <string_view>

namespace Core {

class OutputBuffer;

// The byte forms shared by object serialisation and the content-stream writers.

// Decimal, "-" before negative values, no leading zeros.
void WritePDFInteger(OutputBuffer& out, int64_t value);
void WritePDFUnsigned(OutputBuffer& out, uint64_t value);
// "/" and the name's bytes, with "#xx" (lower-case hex) for every byte outside 0x21 to 0x7E
// and for the delimiters % # / ( ) < > [ ] { }.
void WritePDFName(OutputBuffer& out, std::string_view name);
// "(", the bytes with LF as \n, CR as \r and ( ) \ preceded by a backslash, ")".
void WritePDFLiteral(OutputBuffer& out, std::string_view bytes);
// "<", two lower-case hex digits per byte, ">".
void WritePDFHexString(OutputBuffer& out, std::string_view bytes);

}  // namespace Core
