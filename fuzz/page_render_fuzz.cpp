// Opens arbitrary files as engine documents and does with the first pages what a viewer does
// when it shows them: draws each page and its annotations onto a small image, then builds the
// page's text blocks and copies the page's text as formatted text and as a table. Engine exceptions
// are the expected answer to damage; anything else (a crash, a hang, a leak) is a fault.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/glyph_mask_cache.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/rtf/rtf_builder.h"
#include "engine/text/rtf/text_table_exporter.h"
#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_open_file.h"
#include "vorla_version.h"

namespace {

// Few pages, small images: the drawing paths are the same at any size.
constexpr int32_t kMaxPages = 3;
constexpr double kMaxSide = 160.0;

// Builds the page's text blocks and copies all of the page's text as the clipboard gets it:
// as formatted text, a break after each block, and as a table.
void Copy(Core::Page& page, int32_t index) {
    page.BuildTextBlocks();
    std::lock_guard content(page.GetContentLock());
    std::vector<Core::RTFBuilder::PhraseEntry> entries;
    std::vector<Core::TablePhraseGroup> groups(1);
    groups[0].Reset(index, page.GetRotate());
    for (const Core::TextBlock& block : page.GetTextBlocks()) {
        for (Core::CPhrase* run : block.GetPhrases()) {
            entries.push_back({run, false});
            groups[0].items.emplace_back(run, groups[0].rotation);
        }
        if (!entries.empty()) {
            entries.push_back({entries.back().phrase, true});
        }
    }
    if (groups[0].items.empty()) {
        return;
    }
    const Core::CPhrase* first = groups[0].items.front().phrase;
    const Core::CPhrase* last = groups[0].items.back().phrase;
    const Core::PhraseGlyph* firstChar = first->GetChars().front().get();
    const Core::PhraseGlyph* lastChar = last->GetChars().back().get();
    (void)Core::RTFBuilder(first, last, firstChar, lastChar).Build(entries);
    std::u16string text;
    std::string rtf;
    Core::TextTableExporter(groups, firstChar, lastChar).Export(text, rtf);
}

void Show(FuzzInput::FuzzDocument& document, int32_t index) {
    Core::Page* page = document.GetPageRepository().Find(index);
    if (page == nullptr) {
        return;
    }
    const Math::Size size = page->GetSize();
    if (!(size.width >= 1.0f && size.height >= 1.0f)) {
        return;
    }
    // The zoom that fits the page into the image, in percent of its display size.
    const double fit = kMaxSide / std::max<double>(size.width, size.height) * 100.0;
    const auto zoom = static_cast<float>(std::clamp(fit, 0.5, 100.0));
    const auto width = static_cast<uint32_t>(std::max(1.0, std::round(size.width * zoom / 100.0)));
    const auto height =
        static_cast<uint32_t>(std::max(1.0, std::round(size.height * zoom / 100.0)));
    Graphics::CairoImage image(width, height, Graphics::kImageFormatRgb24);
    {
        Graphics::CairoSurface surface(image);
        surface.Clear(0xFFFFFFFFu);
        try {
            document.Draw(index, surface, zoom, 0.0f, Math::Matrix());
            page->DrawAnnotations(surface, zoom, 0.0f, Math::Matrix(), false);
        } catch (const Core::CCore_Exception&) {
        }
    }
    try {
        Copy(*page, index);
    } catch (const Core::CCore_Exception&) {
    }
    page->Unload(true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // The default colour profiles that DeviceGray and DeviceCMYK are drawn through.
    Core::PDFCore::Initialize(nullptr, VORLA_VERSION_STRING, u"" VORLA_PRODUCT_NAME);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& input = FuzzInput::Write("page-render-fuzz", data, size);
    {
        FuzzInput::FuzzDocument document;
        if (FuzzInput::OpenDocument(document, input)) {
            const int32_t count = std::min(document.GetPageCount(), kMaxPages);
            for (int32_t i = 0; i < count; ++i) {
                Show(document, i);
            }
        }
    }
    // The masks of this input's glyphs can serve no later input (each keeps its own outline
    // alive), yet the cache would hold them until it fills: an input that ends with more
    // allocations than it freed makes the fuzzer run it again and search the heap for leaks,
    // which cost several times the input itself.
    Graphics::GlyphMaskCache::ForThisThread().Clear();
    return 0;
}
