// Loads a simple font from bytes: the font dictionary (object 1), a NUL, the dictionary entries
// of a program stream (object 2, which the font may name as its /FontFile), a NUL and the
// stream's data. Broken fonts must fail with a runtime error; a loaded font must answer every
// code without failing, and its answers must stay within what its data allows.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/core_exception.h"
#include "fonts/test_simple_font.h"
#include "objects/pdf_objects.h"
#include "parser/pdf_file.h"
#include "parser/test_pdf_builder.h"

namespace {

// Each input goes to one anonymous in-memory file, opened through its /proc path.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("simple-font-fuzz", 0)) {
        if (fd_ < 0)
            __builtin_trap();
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    const std::string& Fill(const std::string& bytes) {
        if (::ftruncate(fd_, 0) != 0 ||
            ::pwrite(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            __builtin_trap();
        return path_;
    }

private:
    int fd_;
    std::string path_;
};

std::string_view Part(std::string_view& rest) {
    const size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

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
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view dictionary = Part(rest);
    const std::string_view entries = Part(rest);

    Core::Testing::PdfBuilder builder;
    builder.Object(1, dictionary);
    builder.Object(2, Core::Testing::PdfBuilder::Stream(entries, rest));
    const int64_t xref = builder.Xref(builder.Objects(), "/Size 3");
    static MemoryFile input;
    const std::string& path = input.Fill(builder.Finish(xref));

    Core::PDFFile file;
    try {
        file.Load(path);
    } catch (const Core::CCore_Exception&) {
        return 0;
    }
    Core::Testing::FileResourceContext context(file);
    static Core::CFree_Type freeType;
    auto font = std::make_shared<Core::Testing::TestSimpleFont>(freeType);
    Core::PDFObjectReference reference(1, 0);
    try {
        font->Load(&reference, &context);
    } catch (const std::out_of_range&) {
        return 0;  // e.g. an empty array where an element is required
    } catch (const std::runtime_error&) {
        return 0;
    }
    Exercise(*font);
    font->Unload();
    return 0;
}
