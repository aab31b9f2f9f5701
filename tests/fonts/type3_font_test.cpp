/*
 * Checks how a Type 3 font loads, measures, caches and draws its glyphs, with a recorder in place
 * of the content layer that would run the glyph procedures. Loading a font reads its dictionary
 * and widths; UpdateGlyphDescription then has the loader parse the procedures, and DrawPhrase
 * draws from the resulting cache. Until that update has run, there are no glyphs to draw. The
 * fixture's recorder is shared by the fonts made through it, so its counts and its list of draws
 * add up until a test clears them.
 */
#include "engine/fonts/type3_font_resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/fonts/free_type.h"
#include "engine/fonts/test_font_loading.h"
#include "engine/page/resources/page_resources.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

using Testing::ObjectText;

// Records what the fonts ask of the content layer; each glyph notes the surface transform it
// is drawn under, and may call back into a font as a procedure selecting it would.
struct Recorder : Type3ContentLoader {
    // The owner is a plain pointer, so the recorder must outlive any drawing. The fixture holds it
    // for the whole test.
    struct Glyph : Type3GlyphContent {
        Recorder* owner = nullptr;
        std::string name;
        void Draw(Graphics::Surface& surface, std::atomic<bool>* /*incomplete*/) override {
            // Noted before the callback, so a glyph that throws is still listed, and an outer
            // glyph comes before those drawn inside it.
            owner->draws.emplace_back(name, surface.GetTransform());
            if (owner->onDraw)
                owner->onDraw(surface);
        }
    };
    std::shared_ptr<PageResources> MakeResources(const PDFObjectDictionary& /*resources*/,
                                                 ResourceContext* /*context*/) override {
        ++resourcesMade;
        return nullptr;
    }
    std::shared_ptr<Type3GlyphContent> LoadGlyph(PDFObject& procedure,
                                                 PageResources& /*resources*/) override {
        auto glyph = std::make_shared<Glyph>();
        glyph->owner = this;
        // The object number serves as the glyph's name: /a is 5 0 R in kFont and is recorded as
        // "5". The procedure must therefore arrive as a reference.
        glyph->name = std::to_string(procedure.AsReference()->GetObjectNumber());
        // Counted before the callback, so a nested parse would show up in the count as well.
        ++parses;
        if (onParse)
            onParse();
        return glyph;
    }

    int resourcesMade = 0;
    int parses = 0;
    std::function<void()> onParse;
    std::function<void(Graphics::Surface&)> onDraw;
    std::vector<std::pair<std::string, Math::Matrix>> draws;
};

constexpr const char* kFont =
    "<< /Subtype /Type3 /FontBBox [0 -200 1000 800] /FontMatrix [0.001 0 0 0.001 0 0] "
    "/CharProcs << /a 5 0 R /b 6 0 R >> /Encoding << /Differences [65 /a /b /c] >> "
    "/FirstChar 65 /LastChar 67 /Widths [500 600 700] >>";

class Type3FontTest : public Testing::FontLoadingTest<Type3FontResource> {
protected:
    std::shared_ptr<Type3FontResource> Make(PDFObject& /*object*/) override {
        return std::make_shared<Type3FontResource>(freeType_, recorder_);
    }

    PageResources pageResources_{nullptr};
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

// Messages are compared whole, so "Bad object type" and "Bad object type." are two different
// errors. The first cases also lack /Encoding and /Widths, so they fix the order of the checks as
// well: a missing box, matrix or /CharProcs is reported before those.
TEST_F(Type3FontTest, LoadErrors) {
    const std::pair<std::string, std::string> cases[] = {
        {"<< /Subtype /Type3 /FontMatrix [1 0 0 1 0 0] /CharProcs << >> >>",
         "Dictionary have not entry: FontBBox"},
        {"<< /Subtype /Type3 /FontBBox [0 0 1 1] /CharProcs << >> >>",
         "Dictionary have not entry: FontMatrix"},
        {"<< /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] >>",
         "Dictionary have not entry: CharProcs"},
        {"<< /Subtype /Type3 /FontBBox 5 /FontMatrix [1 0 0 1 0 0] /CharProcs << >> >>",
         "Bad object type"},
        {"<< /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0] /CharProcs << >> >>",
         "Array not matrix"},
        {"<< /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << /a "
         "<< /Length 0 >> stream() >> /Encoding << >> /FirstChar 0 /LastChar 0 /Widths [1] >>",
         "Bad object type."},
        {"<< /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << >> "
         "/FirstChar 0 /LastChar 0 /Widths [1] >>",
         "Type3 font hasn't standard encoding."},
        {"<< /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << >> "
         "/Encoding /StandardEncoding /FirstChar 0 /LastChar 0 /Widths [1] >>",
         "Type3 font hasn't standard encoding."},
        {"<< /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << >> "
         "/Encoding << >> >>",
         "only Type1 font can have default widths"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LoadError(text), error);
    }
}

TEST_F(Type3FontTest, GeneratedNamesCountUpPerFont) {
    auto first = Load(kFont);
    auto second = Load(kFont);
    // The instance number is counted across fonts, so no other font may be made between these two
    // loads.
    EXPECT_EQ(second->GetInstanceNumber(), first->GetInstanceNumber() + 1);
    EXPECT_EQ(first->GetName().name, "Type3_" + std::to_string(first->GetInstanceNumber()));
    EXPECT_EQ(first->GetName().kind, kFamilyKindType3);
    EXPECT_EQ(first->GetStyle(), 0);
    EXPECT_TRUE(first->IsType3());

    // Position 2 is just after the opening brackets. The descriptor's values win over the
    // generated name and the box: 750 gives 0.75 where /FontBBox alone gives 0.8, and the subset
    // prefix before the plus sign is dropped from the name.
    auto described = Load(std::string(kFont).insert(
        2, " /FontDescriptor << /FontName /ABCDEF+Glyphs /Flags 4 /Ascent 750 /Descent -250 >>"));
    EXPECT_EQ(described->GetName().name, "Glyphs");
    EXPECT_FLOAT_EQ(described->GetAscent(), 0.75f);
    EXPECT_FLOAT_EQ(described->GetDescent(), -0.25f);
}

TEST_F(Type3FontTest, MetricsThroughTheFontMatrix) {
    auto font = Load(kFont);
    // Without a descriptor the box supplies these: its top 800 * 0.001 = 0.8 and its bottom -200 *
    // 0.001 = -0.2.
    EXPECT_FLOAT_EQ(font->GetAscent(), 0.8f);
    EXPECT_FLOAT_EQ(font->GetDescent(), -0.2f);
    EXPECT_FLOAT_EQ(font->GetWidth("A"), 0.5f);
    // Z is code 90, past /LastChar 67, and measures zero.
    EXPECT_FLOAT_EQ(font->GetWidth("Z"), 0.0f);

    // The closing bracket in the search text picks the end of the matrix and not its start. The
    // vertical shift becomes 0.1, so the ascent is 800 * 0.001 + 0.1 = 0.9.
    auto moved =
        Load(std::string(kFont).replace(std::string(kFont).find("0.001 0 0]"), 10, "0.001 0 0.1]"));
    EXPECT_FLOAT_EQ(moved->GetAscent(), 0.9f);
    // The horizontal scale turns negative, yet the width keeps its magnitude: 500 * -0.001 is
    // reported as 0.5.
    auto mirrored =
        Load(std::string(kFont).replace(std::string(kFont).find("[0.001"), 6, "[-0.001"));
    EXPECT_FLOAT_EQ(mirrored->GetWidth("A"), 0.5f);
}

TEST_F(Type3FontTest, GlyphCacheInNameOrderFilledOnce) {
    auto font = Load(kFont);
    EXPECT_EQ(font->GetGlyphIndex("B"), 0);  // nothing parsed yet
    // The second call must find the cache filled and parse nothing, which leaves two parses for /a
    // and /b.
    font->UpdateGlyphDescription(pageResources_);
    font->UpdateGlyphDescription(pageResources_);
    EXPECT_EQ(recorder_->parses, 2);
    EXPECT_EQ(font->GetGlyphIndex("A"), 0);
    EXPECT_EQ(font->GetGlyphIndex("B"), 1);
    // A glyph without a procedure gets the cache size, here 2, which is one past the last valid
    // index.
    EXPECT_EQ(font->GetGlyphIndex("C"), 2);  // /c has no procedure
    EXPECT_EQ(font->GetGlyphIndex("x"), 2);  // .notdef
    // The character comes from the glyph name a, not from the code of A.
    EXPECT_EQ(font->UnicodeOf("A"), u'a');
}

TEST_F(Type3FontTest, ProcedureSelectingItsOwnFontEnds) {
    auto font = Load(kFont);
    // Calls back into the font while its cache is being filled. The inner call must return without
    // parsing, or each parse would start another and the recursion would not end.
    recorder_->onParse = [&] { font->UpdateGlyphDescription(pageResources_); };
    font->UpdateGlyphDescription(pageResources_);
    EXPECT_EQ(recorder_->parses, 2);
}

TEST_F(Type3FontTest, DrawsEachGlyphUnderFontGlyphAndPositionMatrices) {
    auto font = Load(kFont);
    font->UpdateGlyphDescription(pageResources_);
    Graphics::CairoImage image(16, 16, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);

    GlyphRun run;
    run.matrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 100, 200);
    run.fontSize = 10.0f;
    run.horizontalScaling = 50.0f;
    run.rise = 3.0f;
    // Each entry is a glyph index and the advance that follows it.
    run.glyphs = {{1, 6.0f}, {2, 7.0f}, {0, 5.0f}};
    // Modes 3 and 7 paint nothing, being 3 modulo 4; the others draw the glyphs alike.
    for (int mode : {0, 1, 2, 4, 7, 3}) {
        SCOPED_TRACE(mode);
        recorder_->draws.clear();
        run.renderMode = mode;
        font->DrawPhrase(surface, run);
        if (mode % 4 == 3) {
            EXPECT_TRUE(recorder_->draws.empty());
            continue;
        }
        // Glyph 2 is past the cache and draws nothing, but still moves the pen.
        ASSERT_EQ(recorder_->draws.size(), 2u);
        // Index 1 is /b, object 6, and index 0 is /a, object 5.
        EXPECT_EQ(recorder_->draws[0].first, "6");
        EXPECT_EQ(recorder_->draws[1].first, "5");
        const Math::Matrix& second = recorder_->draws[1].second;
        // Horizontal scale is 0.001 * 10 * 50% = 0.005, and the vertical one is 0.001 * 10 = 0.01.
        // The pen stands at 100 + 6 + 7 = 113, so the 50% does not apply to the advances, and the
        // rise gives 200 + 3 = 203.
        EXPECT_FLOAT_EQ(second.a(), 0.005f);
        EXPECT_FLOAT_EQ(second.d(), 0.01f);
        EXPECT_FLOAT_EQ(second.e(), 113.0f);
        EXPECT_FLOAT_EQ(second.f(), 203.0f);
        EXPECT_FLOAT_EQ(recorder_->draws[0].second.e(), 100.0f);
    }
}

// A glyph that shows text in its own font ends at the nesting limit, and one that shows a string
// of itself within the budget of nested glyphs (ten glyphs per level and eight levels would be
// a hundred million procedures). The budget is per outermost run: the next run draws as much.
TEST_F(Type3FontTest, GlyphsDrawingTextInTheirOwnFontEnd) {
    auto font = Load(kFont);
    font->UpdateGlyphDescription(pageResources_);
    Graphics::CairoImage image(16, 16, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    // One glyph per level reaches the nesting limit with the outermost draw counted in. Ten per
    // level draw the 10 outer glyphs plus the whole nested budget, and the repeated case shows
    // that the budget starts afresh.
    const std::pair<size_t, size_t> cases[] = {
        {1, Type3FontResource::kMaxGlyphNesting},
        {10, 10 + Type3FontResource::kMaxNestedGlyphDraws},
        {10, 10 + Type3FontResource::kMaxNestedGlyphDraws},
    };
    for (const auto& [glyphs, draws] : cases) {
        SCOPED_TRACE(glyphs);
        GlyphRun run;
        run.fontSize = 1.0f;
        run.glyphs.assign(glyphs, {0, 1.0f});
        // Set anew in each round because it refers to this round's run.
        recorder_->onDraw = [&](Graphics::Surface& inner) { font->DrawPhrase(inner, run); };
        recorder_->draws.clear();
        font->DrawPhrase(surface, run);
        EXPECT_EQ(recorder_->draws.size(), draws);
    }
}

TEST_F(Type3FontTest, AFailingProcedurePutsTheSurfaceStateBack) {
    auto font = Load(kFont);
    font->UpdateGlyphDescription(pageResources_);
    Graphics::CairoImage image(16, 16, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    // Differs from the identity, so a surface merely reset would fail the checks below as well as
    // one left with the glyph's transform.
    const Math::Matrix before = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 1, 1);
    surface.Transform() = before;
    GlyphRun run;
    run.fontSize = 10.0f;
    run.glyphs = {{0, 1.0f}};
    recorder_->onDraw = [](Graphics::Surface&) { throw std::runtime_error("bad glyph"); };
    EXPECT_THROW(font->DrawPhrase(surface, run), std::runtime_error);
    EXPECT_EQ(surface.GetTransform().e(), before.e());
    EXPECT_EQ(surface.GetTransform().a(), before.a());
    // Nothing of the failed draw is left counted as nesting.
    recorder_->onDraw = nullptr;
    // The failed glyph was recorded before it threw, so the list is emptied before counting again.
    recorder_->draws.clear();
    font->DrawPhrase(surface, run);
    EXPECT_EQ(recorder_->draws.size(), 1u);
}

TEST_F(Type3FontTest, ReleasingTheGlyphsEmptiesTheCache) {
    auto font = Load(kFont);
    font->UpdateGlyphDescription(pageResources_);
    ASSERT_EQ(font->GetGlyphCache().size(), 2u);
    font->ReleaseGlyphs();
    EXPECT_TRUE(font->GetGlyphCache().empty());
    EXPECT_EQ(font->GetGlyphSource().resources, nullptr);
    // Widths do not depend on the parsed glyphs and outlast their release.
    EXPECT_FLOAT_EQ(font->GetWidth("A"), 0.5f);
}

TEST_F(Type3FontTest, WithoutALoaderMeasuresButDrawsNothing) {
    // Built directly, since the fixture's Make passes the recorder. With no loader the update
    // leaves the cache empty, while the width still comes from the dictionary: 600 * 0.001 = 0.6.
    auto font = std::make_shared<Type3FontResource>(freeType_, nullptr);
    auto object = ObjectText::Parse(kFont);
    font->Load(object.get(), &context_);
    font->UpdateGlyphDescription(pageResources_);
    EXPECT_TRUE(font->GetGlyphCache().empty());
    EXPECT_FLOAT_EQ(font->GetWidth("B"), 0.6f);
}

}  // namespace
}  // namespace Core
