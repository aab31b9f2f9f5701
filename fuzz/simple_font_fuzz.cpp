// Loads a simple font from bytes: the font dictionary (object 1), a NUL, the dictionary entries
// of a program stream (object 2, which the font may name as its /FontFile), a NUL and the
// stream's data. Broken fonts must fail with a runtime error; a loaded font must answer every
// code without failing, and its answers must stay within what its data allows.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/base/runtime/core_exception.h"
#include "engine/fonts/test_simple_font.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "fuzz/font_fuzz_input.h"

namespace {

void Exercise(Core::Testing::TestSimpleFont& font) {
    for (int code = 0; code < 256; ++code) {
        const std::string codes(1, static_cast<char>(code));
        const float width = font.GetWidth(codes);
        if (std::isnan(width) || width < 0)
            __builtin_trap();  // widths are magnitudes
        (void)font.UnicodeOf(codes);
        (void)font.GetGlyphIndex(codes);
    }
    for (char16_t unicode : {u' ', u'A', u'\u20AC', u'\u0416'}) {
        const std::string code = font.CodeOf(unicode);
        if (code.empty())
            __builtin_trap();
        (void)font.CanEncode(unicode);
    }
    if (font.GetWidths().widths.size() > Core::SimpleGlyphsWidths::kMaxEntries)
        __builtin_trap();
    Core::GlyphSpacing spacing;
    spacing.fontSize = 10;
    Math::Matrix matrix;
    const std::string shown("A \x80\xFF", 4);
    const auto records = font.SplitIntoGlyphs(shown, spacing, matrix);
    if (records.size() != shown.size() || font.JoinCodes(records) != shown)
        __builtin_trap();
    (void)font.GetAscent();
    (void)font.GetDescent();
    (void)font.GetSpaceWidth();
    (void)font.IsSerif();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Core::PDFFile file;
    if (!FuzzFontInput::LoadFile(data, size, file))
        return 0;
    Core::Testing::FileResourceContext context(file);
    static Core::CFree_Type freeType;
    const auto font = FuzzFontInput::LoadFont(
        context, [] { return std::make_shared<Core::Testing::TestSimpleFont>(freeType); });
    if (font == nullptr)
        return 0;
    Exercise(*font);
    font->Unload();
    return 0;
}
