#pragma once

#include <string_view>

// What a document that reaches the converter is, told by its first bytes as the print server
// tells a file's type: a PDF (its "%PDF-" mark within the first kilobyte), a TIFF (its byte
// order and 42), PostScript ("%!" at the start, after a ^D or a byte-order mark, or the DOS
// EPS header) or a text (no zero bytes and no other control characters than tabs, line ends
// and form feeds, escape and backspace, in the first kilobytes); anything else is unknown.
enum class DocumentKind { Unknown, Pdf, Tiff, PostScript, Text };

DocumentKind DocumentKindOf(std::string_view start);

// "PDF", "TIFF", "PostScript", "text" or "an unknown kind of document".
const char* DocumentKindName(DocumentKind kind);
