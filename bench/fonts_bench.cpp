// CMap loading and decoding, and glyph outlines through the FreeType layer: the work behind
// every text operation of a composite font and every glyph drawn.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/fonts/font_cmap.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/render/graphics/path.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace {

namespace fs = std::filesystem;

// Stands in for a document where a CMap load asks for a resolver: every reference leads to one
// shared null object and every stream load reports failure, so a CMap here can come only from its
// name.
class NoFile final : public Core::PDFObjectResolver {
public:
    // The pointer is to a member, so it stays valid only while this object lives, and whoever
    // receives it must not delete it.
    Core::PDFObject* LoadObjByRef(const Core::PDFObjectReference&) override { return &null_; }
    bool LoadStreamData(Core::PDFObjectStream&) override { return false; }

private:
    Core::PDFObjectNull null_;
};

// The CMaps the build gathers into the build folder.
void UseBuildCMaps() {
    // Set on the class rather than on one CMap, so it has to run before the first Load that names
    // a predefined CMap.
    Core::FontCMap::SetCMapDirectory(fs::path(VORLA_BINARY_DIR) / "CMap");
}

// The name serves twice, as the PDF name object that is loaded and as the file name whose size
// gives the byte rate, so it must match a file in the CMap folder; file_size throws otherwise.
void LoadPredefined(benchmark::State& state, const char* name) {
    UseBuildCMaps();
    NoFile file;
    Core::PDFObjectName object(name);
    size_t codes = 0;
    for (auto _ : state) {
        // A new CMap for each pass, so every load starts from empty maps; its destruction is timed
        // as well.
        Core::FontCMap cmap;
        if (!cmap.Load(object, file, false))
            state.SkipWithError("the CMap did not load");
        // The sum of two map sizes: a code present in both counts twice.
        codes = cmap.GetCidMap().size() + cmap.GetUnicodeMap().size();
        benchmark::DoNotOptimize(codes);
    }
    state.counters["codes"] = static_cast<double>(codes);
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations()) *
        static_cast<int64_t>(fs::file_size(fs::path(VORLA_BINARY_DIR) / "CMap" / name)));
}

void BM_LoadShiftJisEncoding(benchmark::State& state) {
    LoadPredefined(state, "90ms-RKSJ-H");
}
BENCHMARK(BM_LoadShiftJisEncoding)->Unit(benchmark::kMillisecond);

void BM_LoadJapaneseUnicodeMap(benchmark::State& state) {
    LoadPredefined(state, "Adobe-Japan1-UCS2");
}
BENCHMARK(BM_LoadJapaneseUnicodeMap)->Unit(benchmark::kMillisecond);

// Mixed one- and two-byte Shift-JIS text through the codespace ranges.
void BM_DecodeShiftJis(benchmark::State& state) {
    UseBuildCMaps();
    NoFile file;
    Core::PDFObjectName object("90ms-RKSJ-H");
    Core::FontCMap cmap;
    if (!cmap.Load(object, file, false)) {
        state.SkipWithError("the CMap did not load");
        return;
    }
    std::string text;
    // Whole phrases of 27 bytes are appended until 64 KiB is reached, so no two-byte character is
    // cut at the end: 2,428 copies, 65,556 bytes. The phrase includes a second byte in the ASCII
    // range (\x7b) and single bytes above it (\xb1 to \xb3), so the length of a code can't be told
    // from the high bit alone.
    while (text.size() < 64 * 1024)
        text += "PDF \x82\xa0\x82\xa2\x82\xa4 \x93\xfa\x96\x7b\x8c\xea 2024 \xb1\xb2\xb3 ";
    for (auto _ : state)
        benchmark::DoNotOptimize(cmap.Decode(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeShiftJis)->Unit(benchmark::kMicrosecond);

// Every glyph of a TrueType and of a CFF face as a path.
void Outlines(benchmark::State& state, const char* path) {
    // Declared before the face, so it is destroyed after it.
    Core::CFree_Type library;
    const auto face = library.OpenFace(path);
    if (!face) {
        state.SkipWithError("no face");
        return;
    }
    const auto glyphs = static_cast<uint32_t>(face->GlyphCount());
    for (auto _ : state) {
        // Glyphs are taken by index from 0, not through a character map, so those that no
        // character reaches are outlined too.
        for (uint32_t glyph = 0; glyph < glyphs; ++glyph)
            benchmark::DoNotOptimize(face->GlyphOutline(glyph));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * glyphs);
}

void BM_TrueTypeOutlines(benchmark::State& state) {
    Outlines(state, "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf");
}
BENCHMARK(BM_TrueTypeOutlines)->Unit(benchmark::kMillisecond);

void BM_CffOutlines(benchmark::State& state) {
    Outlines(state, "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf");
}
BENCHMARK(BM_CffOutlines)->Unit(benchmark::kMillisecond);

void BM_UnicodeToGlyph(benchmark::State& state) {
    Core::CFree_Type library;
    const auto face = library.OpenFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!face) {
        state.SkipWithError("no face");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(face->UnicodeToGlyph());
}
BENCHMARK(BM_UnicodeToGlyph)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
