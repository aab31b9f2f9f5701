#pragma once

// Shared by the font fuzz targets, whose input is the font dictionary (object 1), a NUL, the
// dictionary entries of a program stream (object 2, which the font may name as a /FontFile), a
// NUL and the stream's data.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/base/runtime/core_exception.h"
#include "engine/fonts/font_factory.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/test_simple_font.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "fuzz/fuzz_input_file.h"

namespace FuzzFontInput {

// The bytes up to the next NUL, taken off the front of `rest`.
inline std::string_view Part(std::string_view& rest) {
    const size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

// Loads the input's two objects as a file; false when the file does not load.
inline bool LoadFile(const uint8_t* data, size_t size, Core::PDFFile& file) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view dictionary = Part(rest);
    const std::string_view entries = Part(rest);

    Core::Testing::PdfBuilder builder;
    builder.Object(1, dictionary);
    builder.Object(2, Core::Testing::PdfBuilder::Stream(entries, rest));
    const int64_t xref = builder.Xref(builder.Objects(), "/Size 3");
    static FuzzInput::MemoryFile input;
    const std::string& path = input.Fill(builder.Finish(xref));
    try {
        file.Load(path);
    } catch (const Core::CCore_Exception&) {
        return false;
    }
    return true;
}

// Loads object 1 as a font: `make` gives the font object, which then loads. Null when the font
// is refused, the way broken fonts must fail: with a runtime error (or a range error, e.g. an
// empty array where an element is required).
template <class Make>
auto LoadFont(Core::Testing::FileResourceContext& context, Make make) -> decltype(make()) {
    Core::PDFObjectReference reference(1, 0);
    try {
        auto font = make();
        font->Load(&reference, &context);
        return font;
    } catch (const std::out_of_range&) {
        return nullptr;
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

// The factory's font for object 1, loaded; null when it is refused.
inline std::shared_ptr<Core::FontResource> LoadFactoryFont(
    Core::Testing::FileResourceContext& context, Core::CFree_Type& freeType) {
    Core::PDFObjectReference reference(1, 0);
    return LoadFont(context,
                    [&] { return Core::CreateFontResource(&context, freeType, &reference); });
}

}  // namespace FuzzFontInput
