#include "engine/forms/border_style.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/base/runtime/output_buffer.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/test_resolver.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using Dash = BorderStyle::DashArray;

BorderStyle Loaded(const std::string& text, BorderStyle style = {}) {
    Testing::TestResolver file;
    const std::unique_ptr<PDFObject> object = Testing::ObjectText::Parse(text);
    EXPECT_TRUE(style.Load(*static_cast<PDFObjectDictionary*>(object.get()), file));
    return style;
}

std::string Written(const BorderStyle& style) {
    CMemory_Output_Buffer out(256);
    style.ToDictionary()->Save(out);
    return out.GetString();
}

std::string Entry(const BorderStyle& style, const char* key) {
    std::unique_ptr<PDFObjectDictionary> dictionary = style.ToDictionary();
    const PDFObject* value = dictionary->GetObject(key);
    if (value == nullptr)
        return "-";
    CMemory_Output_Buffer out(64);
    value->Clone()->Save(out);
    return out.GetString();
}

TEST(BorderStyleTest, LoadReadsDashOnlyForTheDashedStyle) {
    struct Case {
        const char* dictionary;
        float width;
        uint32_t style;
        Dash dash;
    } cases[] = {
        {"<</S /D /D [5 2]>>", 1.0f, BorderStyle::Dashed, {5, 2}},
        {"<</S /S /D [5 2]>>", 1.0f, BorderStyle::Solid, {3}},
        {"<</W 0>>", 0.0f, BorderStyle::Solid, {3}},
        {"<</W 2.5 /S /U>>", 2.5f, BorderStyle::Underline, {3}},
        {"<</S /X>>", 1.0f, BorderStyle::Solid, {3}},
        // Entries of the wrong kind are skipped: the style stays solid and D is not read.
        {"<</W /Thick /S (D) /D 4>>", 1.0f, BorderStyle::Solid, {3}},
        {"<</S /D /D []>>", 1.0f, BorderStyle::Dashed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        const BorderStyle style = Loaded(c.dictionary);
        EXPECT_FLOAT_EQ(style.GetWidth(), c.width);
        EXPECT_EQ(style.GetStyle(), c.style);
        EXPECT_EQ(style.GetDashArray(), c.dash);
    }
}

TEST(BorderStyleTest, AnUnknownStyleNameKeepsThePreviousStyle) {
    BorderStyle dashed;
    dashed.SetStyle(BorderStyle::Inset);
    EXPECT_EQ(Loaded("<</S /Q>>", dashed).GetStyle(), BorderStyle::Inset);
}

TEST(BorderStyleTest, NegativeAndNaNWidthsAreIgnored) {
    BorderStyle style(4.0f);
    style.SetWidth(-2.0f);
    EXPECT_FLOAT_EQ(style.GetWidth(), 4.0f);
    style.SetWidth(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(style.GetWidth(), 4.0f);
    style.SetWidth(0.0f);
    EXPECT_FLOAT_EQ(style.GetWidth(), 0.0f);
}

TEST(BorderStyleTest, ToDictionaryWritesRealsAndTheDashForEveryStyle) {
    EXPECT_EQ(Written(BorderStyle()), "<</D[3.0]/S/S/W 1.0>>");
    struct Case {
        uint32_t style;
        const char* s;
    } cases[] = {{BorderStyle::Solid, "/S"},     {BorderStyle::Dashed, "/D"},
                 {BorderStyle::Beveled, "/B"},   {BorderStyle::Inset, "/I"},
                 {BorderStyle::Underline, "/U"}, {7, "-"}};
    for (const Case& c : cases) {
        BorderStyle style;
        style.SetStyle(c.style);
        style.SetDashArray({});
        EXPECT_EQ(Entry(style, "S"), c.s) << c.style;
        EXPECT_EQ(Entry(style, "D"), "[]") << c.style;
        EXPECT_NE(Entry(style, "W"), "-") << c.style;
    }
}

TEST(BorderStyleTest, WrittenStyleLoadsBackTheSame) {
    BorderStyle style(BorderStyle(5));
    style.SetWidth(0.5f);
    Testing::TestResolver file;
    BorderStyle loaded;
    loaded.Load(*style.ToDictionary(), file);
    EXPECT_FLOAT_EQ(loaded.GetWidth(), 0.5f);
    EXPECT_EQ(loaded.GetStyle(), BorderStyle::Dashed);
    EXPECT_EQ(loaded.GetDashArray(), (Dash{4, 3, 16, 3}));
}

TEST(BorderStyleTest, DashPatternIndexMatchesWholePatternsOnly) {
    struct Case {
        Dash dash;
        int index;
    } cases[] = {{{4, 3, 2, 3}, 4}, {{4, 3}, 0}, {{}, 0},     {{2, 2}, 1},
                 {{8, 4, 4, 4}, 6}, {{3}, 0},    {{3, 3}, 2}, {{4, 3, 2, 3, 1}, 0}};
    for (const Case& c : cases) {
        BorderStyle style;
        style.SetDashArray(c.dash);
        EXPECT_EQ(style.GetDashPatternIndex(), c.index) << c.dash.size();
    }
}

TEST(BorderStyleTest, PatternTableHoldsSevenPatternsAndUnknownIndicesAreSolid) {
    const std::map<int, Dash> patterns = BorderStyle::GetDashPatterns();
    ASSERT_EQ(patterns.size(), 7u);
    EXPECT_EQ(patterns.at(0), Dash{});
    EXPECT_EQ(patterns.at(5), (Dash{4, 3, 16, 3}));
    EXPECT_EQ(patterns.at(6), (Dash{8, 4, 4, 4}));

    const std::shared_ptr<BorderStyle> created = BorderStyle::Create(9);
    EXPECT_EQ(created->GetStyle(), BorderStyle::Dashed);
    EXPECT_FLOAT_EQ(created->GetWidth(), 1.0f);
    EXPECT_TRUE(created->GetDashArray().empty());
    // The start-up table stays as it was built.
    EXPECT_EQ(BorderStyle::GetDashPatterns().count(9), 0u);
    EXPECT_TRUE(BorderStyle::GetDashPattern(9).empty());

    BorderStyle style;
    style.SetDashPattern(3);
    EXPECT_EQ(style.GetDashArray(), (Dash{4, 4}));
    EXPECT_EQ(style.GetStyle(), BorderStyle::Solid);
}

TEST(BorderStyleTest, ToIndirectObjectRegistersTheDictionaryInTheFile) {
    Testing::PdfBuilder pdf;
    pdf.Object(1, "<</Type /Catalog>>");
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 2 /Root 1 0 R");
    Testing::ScratchFolder scratch;
    PDFFile file;
    file.Load(scratch.Write("border.pdf", pdf.Finish(xref)));
    BorderStyle style(2);
    const std::unique_ptr<PDFObject> reference = style.ToIndirectObject(file);
    ASSERT_NE(reference, nullptr);
    ASSERT_TRUE(PDFObjectReference::ClassOf(*reference));
    const PDFObject* stored = file.LoadObjByRef(*static_cast<PDFObjectReference*>(reference.get()));
    ASSERT_NE(stored, nullptr);
    CMemory_Output_Buffer out(64);
    stored->Clone()->Save(out);
    EXPECT_EQ(out.GetString(), "<</D[3.0 3.0]/S/D/W 1.0>>");
}

}  // namespace
}  // namespace Core
