// pdfcore ui-text [--caption|--description] ID [ARG...]: a UI text in the stored UI language, its
// placeholders filled with the arguments.
// pdfcore language [N]: the stored UI language, or sets it to N as the program's language
// command does.
#include <charconv>
#include <ostream>
#include <string>

#include "common/localization/language.h"
#include "common/localization/localization.h"
#include "common/localization/text_format.h"
#include "common/strings/string_helpers.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"

namespace PdfcoreTool {

namespace {

// Only a complete run of decimal digits counts: from_chars skips no blanks and takes no minus sign
// for an unsigned type. "12x" stops at the x, so rest is not end and the answer is false, though
// value already holds 12; callers use value only after true.
bool ParseId(const std::string& text, uint32_t& value) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && rest == end;
}

}  // namespace

int RunUiText(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::size_t next = 0;
    std::u16string (*lookup)(uint32_t) = Localization::LoadText;
    // An option is recognised in the leading place alone. After the ID the same word is an
    // ordinary argument for a placeholder.
    if (next < arguments.size() && arguments[next] == "--caption") {
        lookup = Localization::LoadTextCaption;
        ++next;
    } else if (next < arguments.size() && arguments[next] == "--description") {
        lookup = Localization::LoadTextDescription;
        ++next;
    }
    uint32_t id = 0;
    if (next >= arguments.size() || !ParseId(arguments[next], id)) {
        err << "usage: pdfcore ui-text [--caption|--description] ID [ARG...]\n";
        return 2;
    }
    std::vector<Localization::TextArgument> values;
    for (std::size_t i = next + 1; i < arguments.size(); ++i) {
        values.emplace_back(StringHelpers::FromUtf8(arguments[i]));
    }
    Localization::ReadLanguage();
    // Whether the ID exists is judged by the plain text, even with --caption or --description, so
    // a text whose caption is empty is not reported as missing.
    if (Localization::LoadText(id).empty()) {
        err << "pdfcore: no text " << id << "\n";
        return 1;
    }
    out << Utf8(Localization::FormatText(lookup(id), values)) << "\n";
    return 0;
}

int RunLanguage(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    uint32_t language = 0;
    // ParseId stands before the range test because it fills language. With no argument neither
    // runs.
    if (arguments.size() > 1 ||
        (arguments.size() == 1 &&
         (!ParseId(arguments[0], language) || language > Localization::Language::Japanese))) {
        if (arguments.size() == 1)
            err << "pdfcore: the language is 0 to 5, not '" << arguments[0] << "'\n";
        err << "usage: pdfcore language [N]\n"
               "  N: 0 English, 1 French, 2 German, 3 Spanish, 4 Italian, 5 Japanese\n";
        return 2;
    }
    Localization::ReadLanguage();
    // This comes after ReadLanguage so that the number given wins over the stored one; the line
    // printed below then shows the language now in force.
    if (arguments.size() == 1) {
        Localization::SetLanguage(language);
    }
    out << Localization::GetLanguage() << " " << Utf8(Localization::LoadTextCaption(2430)) << "\n";
    return 0;
}

}  // namespace PdfcoreTool
