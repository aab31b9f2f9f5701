#include "engine/page/elements/page_element_sequence_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "engine/base/runtime/output_buffer.h"
#include "engine/fonts/system_font_list.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

using Testing::ObjectFile;

// A file whose object 10 is the page's Resources dictionary: a font F1, a graphics state GS1
// with a line width, a DeviceRGB space under a name and a property list.
class BuilderTest : public ::testing::Test {
protected:
    BuilderTest()
        : objects_({{10,
                     "<< /Font << /F1 11 0 R >> /ExtGState << /GS1 << /LW 7 /CA 0.5 >> >> "
                     "/ColorSpace << /CS1 /DeviceRGB >> /Properties << /MC0 << /MCID 4 >> >> "
                     "/XObject << /Broken 12 0 R >> >>"},
                    {12, "42"},
                    {20, "<< /Length 14 >>\nstream\n0 0 m 5 5 l 12\nendstream"},
                    {21, "<< /Length 6 >>\nstream\n3 w S\nQ\nendstream"},
                    {22, "<< /Length 0 >>\nstream\n\nendstream"},
                    {23, "<< /Length 50 >>\nstream\n0 0 1 1 re f" + std::string(38, ' ') +
                             "\nendstream"},
                    {24, "[20 0 R 21 0 R]"},
                    {25, "[22 0 R 22 0 R]"},
                    {26, "[22 0 R 7 23 0 R]"},
                    {11, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}}),
          repository_(objects_.File()),
          resources_(&repository_) {
        repository_.SetInstalledFonts(&noFonts_);
        resources_.Load(static_cast<PDFObjectDictionary*>(objects_.Get(10)));
    }

    // The elements of the content, appended to `sequence_`; answers how many operations were
    // left out.
    uint32_t Load(const std::string& content) {
        PDFObjectStream stream{std::string_view(content)};
        stream.SetDataState(StreamDataState::Decoded);
        stream.SetReleasable(false);
        return sequence_.LoadContentStream(&stream, resources_);
    }

    template <class T>
    T& Child(size_t index, PageElementSequence* in = nullptr) {
        PageElementSequence& sequence = in != nullptr ? *in : sequence_;
        EXPECT_LT(index, sequence.size());
        return static_cast<T&>(*sequence.GetChild(index));
    }

    SystemFontList noFonts_{std::vector<SystemFontEntry>{}};
    ObjectFile objects_;
    Repository repository_;
    PageResources resources_;
    PageElementSequence sequence_;
};

bool SameMatrix(const Math::Matrix& m, float a, float b, float c, float d, float e, float f) {
    return m.a() == a && m.b() == b && m.c() == c && m.d() == d && m.e() == e && m.f() == f;
}

TEST_F(BuilderTest, PathsTakeTheStateOfTheirPaintingOperator) {
    Load("10 10 100 50 re f 0 0 m 10 10 l 2 w S 1 1 m 5 5 l B*");
    ASSERT_EQ(sequence_.size(), 3u);
    auto& fill = Child<VectorImage>(0);
    EXPECT_EQ(fill.GetPaintOperation(), 3);
    EXPECT_FLOAT_EQ(fill.params.lineWidth, 1.0f);
    auto& stroke = Child<VectorImage>(1);
    EXPECT_EQ(stroke.GetPaintOperation(), 1);
    EXPECT_FLOAT_EQ(stroke.params.lineWidth, 2.0f);
    EXPECT_EQ(Child<VectorImage>(2).GetPaintOperation(), 6);
}

TEST_F(BuilderTest, AClipActsOnWhatIsPaintedAfterItAndQRestoresTheOneBefore) {
    Load("0 0 100 100 re W n q 0 0 10 10 re W n 1 1 5 5 re f Q 2 2 3 3 re f 20 20 5 5 re W f");
    ASSERT_EQ(sequence_.size(), 3u);
    auto& inner = Child<VectorImage>(0);
    ASSERT_NE(inner.params.clipping, nullptr);
    EXPECT_EQ(inner.params.clipping->GetObjects().size(), 2u);
    auto& after = Child<VectorImage>(1);
    ASSERT_NE(after.params.clipping, nullptr);
    EXPECT_EQ(after.params.clipping->GetObjects().size(), 1u);
    // W f paints the path with the clip in force before it, and clips what follows.
    auto& clipping = Child<VectorImage>(2);
    EXPECT_EQ(clipping.GetPaintOperation(), 3);
    EXPECT_EQ(clipping.params.clipping, after.params.clipping);
}

// A W written before its path marks the path that follows, by its rule; one that meets a
// painting operator before any path ends there and clips nothing.
TEST_F(BuilderTest, AClipWrittenBeforeItsPathClipsByThePathAfterIt) {
    struct Case {
        const char* content;
        size_t clips;
        bool evenOdd;
    };
    const Case cases[] = {
        {"W 0 0 100 100 re n 1 1 5 5 re f", 1, false},
        {"W* 0 0 100 100 re 10 10 5 5 re f 1 1 5 5 re f", 1, true},
        {"W n 1 1 5 5 re f", 0, false},
        {"W 1 0 0 rg 0 0 100 100 re n 1 1 5 5 re f", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Each content is read on its own; its last fill is the sequence's last element.
        Load(c.content);
        ASSERT_GE(sequence_.size(), 1u);
        const auto& last = Child<VectorImage>(sequence_.size() - 1);
        const size_t clips =
            last.params.clipping != nullptr ? last.params.clipping->GetObjects().size() : 0;
        EXPECT_EQ(clips, c.clips);
        if (clips == 1) {
            const auto& clip =
                static_cast<const CVector_Clip_Object&>(*last.params.clipping->GetObjects()[0]);
            EXPECT_EQ(clip.GetPath()->IsEvenOddClip(), c.evenOdd);
        }
    }
}

TEST_F(BuilderTest, SavedStatesRestoreColoursAndMoreQThanQIsHarmless) {
    Load("0 0 1 RG q 1 0 0 RG Q 0 0 1 1 re S Q Q 0 0 2 2 re S");
    ASSERT_EQ(sequence_.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& color = Child<VectorImage>(i).params.strokeColor;
        ASSERT_NE(color, nullptr);
        EXPECT_FLOAT_EQ(color->GetComponent(0), 0.0f);
        EXPECT_FLOAT_EQ(color->GetComponent(2), 1.0f);
    }
}

TEST_F(BuilderTest, MatricesConcatenateFromTheLeftAndIntentsGoByName) {
    Load(
        "1 0 0 1 50 50 cm 2 0 0 2 0 0 cm /RelativeColorimetric ri /Saturation ri /Bogus ri "
        "0 0 1 1 re f");
    ASSERT_EQ(sequence_.size(), 1u);
    const GraphicsParameters& params = Child<VectorImage>(0).params;
    EXPECT_TRUE(SameMatrix(params.ctm, 2, 0, 0, 2, 50, 50));
    EXPECT_EQ(params.renderingIntent, 2);
}

TEST_F(BuilderTest, GraphicsStatesDashesAndNamedColourSpaces) {
    Load("/GS1 gs [3 /x 2] 1 d /CS1 cs 0.5 0.25 1 sc /Nowhere gs /Nowhere cs 0 0 1 1 re f");
    ASSERT_EQ(sequence_.size(), 1u);
    const GraphicsParameters& params = Child<VectorImage>(0).params;
    EXPECT_FLOAT_EQ(params.lineWidth, 7.0f);
    EXPECT_EQ(params.dashArray, (std::vector<float>{3.0f, 2.0f}));
    EXPECT_FLOAT_EQ(params.dashPhase, 1.0f);
    ASSERT_NE(params.fillColor, nullptr);
    EXPECT_EQ(params.fillColor->GetSpace()->GetSpaceKind(), ColorSpace::kDeviceRgb);
    EXPECT_FLOAT_EQ(params.fillColor->GetComponent(1), 0.25f);
}

TEST_F(BuilderTest, TextObjectsHoldTheirRunsAndEmptyOnesAreDropped) {
    Load("BT /F1 12 Tf 100 700 Td (Hello) Tj ET BT ET");
    ASSERT_EQ(sequence_.size(), 1u);
    auto& text = Child<TextObject>(0);
    ASSERT_EQ(text.GetRuns().size(), 1u);
    const CPhrase& run = *text.GetRuns()[0];
    EXPECT_TRUE(SameMatrix(run.GetTextState().textMatrix, 1, 0, 0, 1, 100, 700));
    EXPECT_EQ(run.GetTextState().font.name, "F1");
    EXPECT_FLOAT_EQ(run.GetTextState().font.size, 12.0f);
    EXPECT_FALSE(text.IsClipMode());
}

TEST_F(BuilderTest, ClippingTextGoesIntoATextObjectOfItsOwn) {
    Load("BT /F1 10 Tf 7 Tr (a) Tj ET 0 0 1 1 re f");
    ASSERT_EQ(sequence_.size(), 2u);
    EXPECT_TRUE(Child<TextObject>(0).IsClipMode());
    const auto& clipping = Child<VectorImage>(1).params.clipping;
    ASSERT_NE(clipping, nullptr);
    ASSERT_EQ(clipping->GetObjects().size(), 1u);
    EXPECT_EQ(clipping->GetObjects()[0]->GetKind(), CClip_Object::kText);

    sequence_.Clear();
    Load("BT /F1 10 Tf 5 5 Td (a) Tj 7 Tr (b) Tj ET");
    ASSERT_EQ(sequence_.size(), 2u);
    EXPECT_FALSE(Child<TextObject>(0).IsClipMode());
    EXPECT_TRUE(Child<TextObject>(1).IsClipMode());
    // The text matrix carries on into the second object: it is not reset by the split.
    const Math::Matrix& first = Child<TextObject>(0).GetRuns()[0]->GetTextState().textMatrix;
    const Math::Matrix& second = Child<TextObject>(1).GetRuns()[0]->GetTextState().textMatrix;
    EXPECT_GE(second.e(), first.e());
    EXPECT_FLOAT_EQ(second.f(), 5.0f);
}

TEST_F(BuilderTest, TextWithoutAFontUsesTheDefaultFontEnteredIntoTheResources) {
    Load("BT (a) Tj ET");
    ASSERT_EQ(sequence_.size(), 1u);
    const CCore_Font& font = Child<TextObject>(0).GetRuns()[0]->GetTextState().font;
    ASSERT_NE(font.font, nullptr);
    EXPECT_EQ(font.font, repository_.GetDefaultFont());
    EXPECT_FLOAT_EQ(font.size, 0.0f);
    EXPECT_EQ(resources_.GetName(font.font.get()), font.name);
}

TEST_F(BuilderTest, UnknownNamesAndTextOutsideBTDoNotFailThePage) {
    EXPECT_EQ(
        Load("/Nowhere 12 Tf /Nowhere Do /Nowhere sh (loose) Tj [(a) 10 (b)] TJ 0 0 1 1 re f"), 0u);
    // The shown text gets a text object of its own each time; nothing else is made.
    ASSERT_EQ(sequence_.size(), 3u);
    EXPECT_EQ(sequence_.GetChild(0)->GetType(), PageElement::kTextObject);
    EXPECT_EQ(sequence_.GetChild(1)->GetType(), PageElement::kTextObject);
    EXPECT_EQ(sequence_.GetChild(2)->GetType(), PageElement::kVectorImage);
}

TEST_F(BuilderTest, TheRunsOfOneTjArrayShareItsNumber) {
    ASSERT_EQ(Load("BT /F1 12 Tf (Hello) Tj [(W) 120 (orld)] TJ [(a) -3000 (b)] TJ ET"), 0u);
    const auto& runs = Child<TextObject>(0).GetRuns();
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0]->GetShownArray(), 0u) << "shown by itself";
    EXPECT_NE(runs[1]->GetShownArray(), 0u);
    EXPECT_TRUE(runs[1]->ShownInOneArrayWith(*runs[2]));
    EXPECT_TRUE(runs[3]->ShownInOneArrayWith(*runs[4]));
    EXPECT_FALSE(runs[2]->ShownInOneArrayWith(*runs[3])) << "the next array";
    EXPECT_FALSE(runs[0]->ShownInOneArrayWith(*runs[1]));
}

TEST_F(BuilderTest, OperationsLeftOutAreCounted) {
    // A name the resources hold whose object is no XObject, operands that fit no form of their
    // operator and a string that runs to the end of the content.
    EXPECT_EQ(Load("/Broken Do"), 1u);
    EXPECT_EQ(Load("BT /F1 12 Tf (x) 5 Tj ET"), 1u);
    EXPECT_EQ(Load("BT /F1 12 Tf (x"), 1u);
    // Stray operands and words lose nothing: the operation after them is done.
    EXPECT_EQ(Load("1 2 3 4 5 l"), 0u);
    EXPECT_EQ(Load("/Nowhere Do junk 0 0 m 1 1 l S"), 0u);
    EXPECT_EQ(sequence_.size(), 1u);
}

// Content that ends inside a text object, or inside marked content, keeps the text shown there.
TEST_F(BuilderTest, TextWithoutItsEndIsKept) {
    ASSERT_EQ(Load("BT /F1 12 Tf (a) Tj"), 0u);
    ASSERT_EQ(sequence_.size(), 1u);
    EXPECT_EQ(Child<TextObject>(0).GetRuns().size(), 1u);
    sequence_.Clear();
    ASSERT_EQ(Load("/P BMC BT /F1 12 Tf (a) Tj"), 0u);
    ASSERT_EQ(sequence_.size(), 1u);
    auto& group = Child<BMCElement>(0);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(Child<TextObject>(0, &group).GetRuns().size(), 1u);
}

// An element of a TJ array that is neither a string nor a number is passed over: the strings
// around it are shown, and the rest of the content is read.
TEST_F(BuilderTest, AStrayElementOfATextArrayIsPassedOver) {
    ASSERT_EQ(Load("BT /F1 12 Tf [(Al) -250 /junk (pha) [1] <</A 1>>] TJ ET 0 0 1 1 re f"), 0u);
    ASSERT_EQ(sequence_.size(), 2u);
    const auto& runs = Child<TextObject>(0).GetRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->GetText(), u"Al");
    EXPECT_EQ(runs[1]->GetText(), u"pha");
    EXPECT_EQ(sequence_.GetChild(1)->GetType(), PageElement::kVectorImage);
}

TEST_F(BuilderTest, TheStreamsOfAnArrayAreOneContentWithASeparatorBetweenThem) {
    // "12" ends the first stream and "3 w" starts the second: the width is 3, and the
    // operand before the break ("12") is passed over, losing nothing.
    PDFObjectReference joined(24, 0);
    EXPECT_EQ(sequence_.LoadContentStream(&joined, resources_), 0u);
    ASSERT_EQ(sequence_.size(), 1u);
    EXPECT_FLOAT_EQ(Child<VectorImage>(0).params.lineWidth, 3.0f);

    PDFObjectReference empty(25, 0);
    EXPECT_EQ(sequence_.LoadContentStream(&empty, resources_), 0u);
    EXPECT_EQ(sequence_.size(), 1u);
    // A content that is no stream or array parses nothing; a reference to no stream throws.
    PDFObjectInt number(5);
    EXPECT_EQ(sequence_.LoadContentStream(&number, resources_), 0u);
    PDFObjectArray notStreams;
    notStreams.Add(std::make_unique<PDFObjectReference>(12, 0));
    EXPECT_THROW(sequence_.LoadContentStream(&notStreams, resources_), std::runtime_error);
    EXPECT_EQ(sequence_.size(), 1u);
}

TEST_F(BuilderTest, EmptinessComesFromTheStreamLengths) {
    PDFFile& file = objects_.File();
    for (const auto& [number, isEmpty] :
         std::vector<std::pair<uint32_t, bool>>{{22, true}, {23, false}, {25, true}, {26, false}}) {
        SCOPED_TRACE(number);
        PDFObjectReference contents(number, 0);
        EXPECT_EQ(PageElementSequence::IsContentEmpty(&contents, file), isEmpty);
    }
    PDFObjectInt other(1);
    EXPECT_TRUE(PageElementSequence::IsContentEmpty(&other, file));
    EXPECT_TRUE(PageElementSequence::IsContentEmpty(nullptr, file));
}

TEST_F(BuilderTest, MarkedContentNestsAndKeepsAClonedDictionary) {
    Load(
        "/P << /MCID 0 >> BDC q 0 0 1 1 re f Q /Span BMC /X MP EMC EMC /Tag /MC0 DP "
        "/OC /MC0 BDC EMC");
    ASSERT_EQ(sequence_.size(), 3u);
    auto& bdc = Child<BDCElement>(0);
    EXPECT_EQ(bdc.GetTag(), "P");
    ASSERT_NE(bdc.GetProperties(), nullptr);
    EXPECT_NE(bdc.GetProperties()->GetObject("MCID"), nullptr);
    ASSERT_EQ(bdc.size(), 2u);
    EXPECT_EQ(bdc.GetChild(0)->GetType(), PageElement::kVectorImage);
    auto& bmc = Child<BMCElement>(1, &bdc);
    EXPECT_EQ(bmc.GetTag(), "Span");
    EXPECT_EQ(Child<MPElement>(0, &bmc).GetTag(), "X");
    EXPECT_EQ(Child<DPElement>(1).GetPropertiesName(), "MC0");
    EXPECT_EQ(Child<BDCElement>(2).GetPropertiesName(), "MC0");
    EXPECT_EQ(Child<BDCElement>(2).GetProperties(), nullptr);
}

TEST_F(BuilderTest, GlyphDescriptionOperatorsMarkTheSequence) {
    for (const char* content : {"500 0 d0", "500 0 0 0 400 400 d1"}) {
        SCOPED_TRACE(content);
        sequence_.SetGlyphDescription(false);
        Load(content);
        EXPECT_TRUE(sequence_.IsGlyphDescription());
    }
}

TEST_F(BuilderTest, OnlyAD0GlyphThatSetsColoursHasColoursOfItsOwn) {
    const std::pair<const char*, bool> cases[] = {
        {"500 0 d0 1 0 0 rg 0 0 10 10 re f", true},
        {"500 0 d0 q /DeviceRGB cs 0 1 0 sc Q 0 0 10 10 re f", true},
        {"500 0 d0 0.5 G 0 0 10 10 re S", true},
        {"500 0 d0 0 0 10 10 re f", false},
        {"500 0 0 0 400 400 d1 1 0 0 rg 0 0 10 10 re f", false},
        {"1 0 0 rg 0 0 10 10 re f", false},
    };
    for (const auto& [content, own] : cases) {
        SCOPED_TRACE(content);
        sequence_.Clear();
        sequence_.SetGlyphDescription(false);
        sequence_.SetOwnColours(false);
        Load(content);
        EXPECT_EQ(sequence_.HasOwnColours(), own);
    }
}

TEST_F(BuilderTest, WrittenContentBuildsTheSameElementsAgain) {
    for (const char* content : {
             "q 1 0 0 RG 2 w 0 0 m 100 100 l S Q 10 10 50 50 re W n /GS1 gs /CS1 cs 0.5 0.5 0 sc "
             "0 0 20 20 re f [4 2] 0 d 1 0 0 1 30 30 cm 0 0 5 5 re B",
             "BT /F1 12 Tf 72 700 Td (Hello) Tj [(W) 120 (orld)] TJ 14 TL T* (next) ' 7 Tr (clip) "
             "Tj "
             "ET 0 0 5 5 re f",
             "/P << /MCID 0 >> BDC 0 0 1 1 re f /Span BMC BT /F1 9 Tf (in) Tj ET EMC EMC /X MP",
         }) {
        SCOPED_TRACE(content);
        sequence_.Clear();
        ASSERT_EQ(Load(content), 0u);
        resources_.Clear();
        ContentWriteContext context;
        CMemory_Output_Buffer out(1024);
        sequence_.WriteContent(out, resources_, context, objects_.File());
        const std::string written = out.GetString();
        EXPECT_EQ(written.find("TJ"), std::string::npos) << written;
        EXPECT_EQ(written.find(" Td"), std::string::npos) << written;

        PageElementSequence again;
        PDFObjectStream stream{std::string_view(written)};
        stream.SetDataState(StreamDataState::Decoded);
        stream.SetReleasable(false);
        EXPECT_EQ(again.LoadContentStream(&stream, resources_), 0u) << written;
        ASSERT_EQ(again.size(), sequence_.size()) << written;
        for (size_t i = 0; i < again.size(); ++i)
            EXPECT_EQ(again.GetChild(i)->GetType(), sequence_.GetChild(i)->GetType()) << i;
    }
}

// Text shown in mode 7 clips what is drawn after it until the "Q" that restores the state it
// was made in: written again, the drawing inside the q ... Q is clipped by the text and the
// drawing after the Q by nothing, whether or not a clipping path encloses the text, and the
// text is shown once where no clipping path does.
TEST_F(BuilderTest, ATextClipEndsWhereTheStateItWasMadeInEnds) {
    struct Case {
        const char* content;
        size_t shown;  // how often the written content shows the clipping text
    };
    const Case cases[] = {
        {"q BT /F1 12 Tf 72 700 Td 7 Tr (clip) Tj ET 0 0 1 rg 0 0 100 100 re f 0 Tr Q "
         "1 0 0 rg 0 0 5 5 re f",
         1},
        {"q 0 0 300 300 re W n BT /F1 12 Tf 72 700 Td 7 Tr (clip) Tj ET 0 0 1 rg 0 0 100 100 re f "
         "0 Tr Q 1 0 0 rg 0 0 5 5 re f",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        sequence_.Clear();
        ASSERT_EQ(Load(c.content), 0u);
        resources_.Clear();
        ContentWriteContext context;
        CMemory_Output_Buffer out(1024);
        sequence_.WriteContent(out, resources_, context, objects_.File());
        context.EndClipping(out);
        const std::string written = out.GetString();
        size_t shown = 0;
        for (size_t at = written.find("(clip)"); at != std::string::npos;
             at = written.find("(clip)", at + 1))
            ++shown;
        EXPECT_EQ(shown, c.shown) << written;

        PageElementSequence again;
        PDFObjectStream stream{std::string_view(written)};
        stream.SetDataState(StreamDataState::Decoded);
        stream.SetReleasable(false);
        EXPECT_EQ(again.LoadContentStream(&stream, resources_), 0u) << written;
        ASSERT_GE(again.size(), 3u) << written;
        const auto* inside = dynamic_cast<GraphicsObject*>(again.GetChild(again.size() - 2));
        const auto* after = dynamic_cast<GraphicsObject*>(again.GetChild(again.size() - 1));
        ASSERT_NE(inside, nullptr);
        ASSERT_NE(after, nullptr);
        ASSERT_NE(inside->params.clipping, nullptr) << written;
        EXPECT_EQ(inside->params.clipping->GetObjects().back()->GetKind(), CClip_Object::kText)
            << written;
        EXPECT_TRUE(after->params.clipping == nullptr ||
                    after->params.clipping->GetObjects().empty())
            << written;
    }
}

// The strings and the marked-content operators of content, in their order: what a reader
// takes for the text each mark covers (an /ActualText, a structure element's MCID).
std::string MarkedSkeleton(const std::string& content) {
    static const std::regex kToken(R"(\((?:[^()\\]|\\.)*\)|\b(?:BDC|BMC|EMC|MP|DP)\b)");
    std::string skeleton;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), kToken);
         it != std::sregex_iterator(); ++it) {
        skeleton += it->str() + " ";
    }
    return skeleton;
}

// Marked content begun or ended inside BT and ET keeps its place among the runs: the text
// object is split there, so that written again the marks cover the same text.
TEST_F(BuilderTest, MarkedContentInsideTextKeepsItsPlaceAmongTheRuns) {
    const struct {
        const char* what;
        const char* content;
        size_t topLevel;  // elements of the sequence: text objects and groups
    } cases[] = {
        {"a span within one text object",
         "BT /F1 12 Tf 72 700 Td (Bravo ) Tj /Span <</ActualText (two)>> BDC (2) Tj EMC "
         "( bananas) Tj ET",
         3},
        {"a span begun inside a text object and ended after it",
         "BT /F1 12 Tf 72 700 Td (Bravo) Tj /Span <</ActualText (X)>> BDC (Y) Tj ET BT 72 680 "
         "Td (Z) Tj EMC ET",
         2},
        {"a span begun before a text object and ended inside it",
         "/Span <</ActualText (B)>> BDC BT /F1 12 Tf 72 700 Td (b) Tj EMC (c) Tj ET", 2},
        {"nested spans",
         "BT /F1 12 Tf /P <</MCID 0>> BDC (a) Tj /Span <</ActualText (x)>> BDC (b) Tj EMC (c) "
         "Tj EMC ET",
         1},
        {"marked points and a BMC",
         "BT /F1 12 Tf (a) Tj /X MP (b) Tj /Y <</K 1>> DP (c) Tj "
         "/Artifact BMC (d) Tj EMC ET",
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sequence_.Clear();
        ASSERT_EQ(Load(c.content), 0u);
        EXPECT_EQ(sequence_.size(), c.topLevel);
        resources_.Clear();
        ContentWriteContext context;
        CMemory_Output_Buffer out(1024);
        sequence_.WriteContent(out, resources_, context, objects_.File());
        const std::string written = out.GetString();
        EXPECT_EQ(MarkedSkeleton(written), MarkedSkeleton(c.content)) << written;
    }
}

TEST_F(BuilderTest, TheStateAfterTheParseIsReadable) {
    PageElementSequenceBuilder builder(sequence_, resources_);
    builder.SetFont("F1", 9.0f);
    builder.SetFillRgb(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(builder.GetTextState().font.name, "F1");
    EXPECT_FLOAT_EQ(builder.GetTextState().font.size, 9.0f);
    EXPECT_FLOAT_EQ(builder.GetGraphicsParameters().fillColor->GetComponent(0), 1.0f);
}

}  // namespace
}  // namespace Core
