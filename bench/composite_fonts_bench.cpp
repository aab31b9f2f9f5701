// Decoding and measuring the multi-byte strings of Type 0 fonts: every shown string of a
// composite font is split through its encoding CMap and each code measured by CID.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/font_cmap.h"
#include "engine/fonts/font_factory.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/glyph_record.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace {

namespace fs = std::filesystem;

// A loaded Type 0 font of a CFF descendant without program: the work is in the CMaps and /W.
class CompositeFont {
public:
    CompositeFont(const std::string& encoding, const std::string& ordering) {
        Core::FontCMap::SetCMapDirectory(fs::path(VORLA_BINARY_DIR) / "CMap");
        std::string widths = "/W [";
        for (int cid = 1; cid < 8000; cid += 4)
            widths += std::to_string(cid) + " [500 600 700] ";
        widths += "]";
        object_ = Core::Testing::ObjectText::Parse(
            "<< /Subtype /Type0 /BaseFont /F /Encoding /" + encoding +
            " /DescendantFonts [<< /Subtype /CIDFontType0 /BaseFont /F /CIDSystemInfo << "
            "/Registry (Adobe) /Ordering (" +
            ordering + ") /Supplement 0 >> /FontDescriptor << /FontName /F /Flags 4 >> " + widths +
            " >>] >>");
        font_ = Core::CreateFontResource(&context_, freeType_, object_.get());
        font_->Load(object_.get(), &context_);
    }
    Core::FontResource& Font() { return *font_; }

private:
    Core::CFree_Type freeType_;
    Core::Testing::TestResourceContext context_;
    std::unique_ptr<Core::PDFObject> object_;
    std::shared_ptr<Core::FontResource> font_;
};

// 2000 two-byte codes: CIDs (or UTF-16 units) spread over the /W entries.
std::string Codes(uint32_t first) {
    std::string codes;
    for (uint32_t i = 0; i < 2000; ++i) {
        const uint32_t code = first + (i * 37) % 6000;
        codes += static_cast<char>(code >> 8);
        codes += static_cast<char>(code & 0xFF);
    }
    return codes;
}

void Split(benchmark::State& state, const char* encoding, const char* ordering, uint32_t first) {
    CompositeFont composite(encoding, ordering);
    const std::string codes = Codes(first);
    const Core::GlyphSpacing spacing{0, 0, 100, 12};
    for (auto _ : state) {
        Math::Matrix matrix;
        auto records = composite.Font().SplitIntoGlyphs(codes, spacing, matrix);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2000);
}

void BM_SplitIdentityH(benchmark::State& state) {
    Split(state, "Identity-H", "Identity", 1);
}
BENCHMARK(BM_SplitIdentityH)->Unit(benchmark::kMicrosecond);

// Unicode text of a CJK collection: the encoding CMap for the CIDs, the UCS2 CMap for the text.
void BM_SplitUnicodeCjkThroughUcs2(benchmark::State& state) {
    Split(state, "UniGB-UTF16-H", "GB1", 0x4E00);
}
BENCHMARK(BM_SplitUnicodeCjkThroughUcs2)->Unit(benchmark::kMicrosecond);

// The way back, as text search and editing ask it: a Unicode value to its CID through the UCS2
// CMap, then to a code of the encoding CMap.
void BM_CodeOfUnicodeCjk(benchmark::State& state) {
    CompositeFont composite("UniGB-UTF16-H", "GB1");
    std::vector<char16_t> values;
    for (uint32_t i = 0; i < 2000; ++i)
        values.push_back(static_cast<char16_t>(0x4E00 + (i * 37) % 6000));
    for (auto _ : state) {
        size_t bytes = 0;
        for (char16_t value : values)
            bytes += composite.Font().CodeOf(value).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2000);
}
BENCHMARK(BM_CodeOfUnicodeCjk)->Unit(benchmark::kMicrosecond);

void BM_WidthOfEachCode(benchmark::State& state) {
    CompositeFont composite("Identity-H", "Identity");
    const std::string codes = Codes(1);
    for (auto _ : state) {
        float total = 0;
        for (size_t i = 0; i < codes.size(); i += 2)
            total += composite.Font().GetWidth(std::string_view(codes).substr(i, 2));
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2000);
}
BENCHMARK(BM_WidthOfEachCode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
