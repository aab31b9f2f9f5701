#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace Core {
class Annotation;
class Document;
}  // namespace Core

namespace PdfcoreTool {

// The fields of a loaded annotation as " key=value" pairs: rect, f, nm, contents, c, m, and for
// markups t, ca, irt and popup. Texts are in double quotes, UTF-8, control characters, quotes
// and backslashes escaped, cut at 60 characters.
void PrintAnnotationFields(const Core::Annotation& annotation, std::ostream& out);

// What a link points to and how it shows (target, h, border) and what a widget is (field, ft,
// ff, h, bc, bg, da); nothing for other kinds.
void PrintTargetFields(Core::Document& document, const Core::Annotation& annotation,
                       std::ostream& out);

// A text as the listing quotes it.
std::string QuotedText(std::u16string_view text);

// The first line of an error report.
std::string FirstLine(std::string_view text);

}  // namespace PdfcoreTool
