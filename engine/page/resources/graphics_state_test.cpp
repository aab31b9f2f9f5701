/*
 * Drives a graphics state through its whole life: dictionary text is parsed, loaded with a
 * repository as context, checked through the getters, saved, unloaded and loaded again. The
 * presence bits are the thread between the tests: loading sets them, and saving writes just the
 * parameters whose bit is set. Later tests turn to what a state shares with its repository, namely
 * the reference it was saved under, its font and the use it holds of its soft mask's group. The
 * last test covers a load that ends in an exception.
 */
#include "engine/page/resources/graphics_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/resources/core_font.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/soft_mask.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/page/resources/test_resources.h"
#include "engine/render/colour/function.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

using Testing::ObjectFile;
using Testing::ObjectText;
using State = CGraphics_State;

// Expectations compare the exact text, so key order counts: the expected strings have their keys
// sorted, not in the order the parameters were set.
std::string Saved(PDFObject& object) {
    CMemory_Output_Buffer out;
    object.Save(out);
    return out.GetString();
}

// Members are constructed in the order of their declaration, and the repository takes both the
// object file and the factory, so it has to stay the last of the three.
class GraphicsStateTest : public ::testing::Test {
protected:
    // Object 2 is a bare number for entries given by reference, 6 a font with widths for two
    // characters, 8 a Type0 font without descendants that cannot be made, and 7 the form used as a
    // soft mask group.
    GraphicsStateTest()
        : objects({{2, "7"},
                   {6,
                    "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /FirstChar 65 /LastChar 66 "
                    "/Widths [600 600] >>"},
                   {8, "<< /Type /Font /Subtype /Type0 >>"},
                   {7, "<< /Subtype /Form /BBox [0 0 1 1] >>\nstream\n0 g\nendstream"}}),
          repository(objects.File(), factory) {}

    // The dictionary is direct, so the state has no reference of its own and a later save builds a
    // new dictionary. The repository as context is what lets entries such as 2 0 R resolve. The
    // parsed object is a temporary that ends with the load statement.
    std::shared_ptr<State> Loaded(const char* text) {
        auto state = std::make_shared<State>();
        state->Load(ObjectText::Parse(text).get(), &repository);
        return state;
    }

    ObjectFile objects;
    std::shared_ptr<Testing::TestFactory> factory = std::make_shared<Testing::TestFactory>();
    Repository repository;
};

TEST_F(GraphicsStateTest, EntriesOfEachKindAndTheirPresence) {
    // One row per form of an entry. What a wrong kind of value does depends on the key: /LW true
    // sets the bit and leaves the width at its default of 1, while /CA true leaves the bit clear.
    const struct {
        // For a blend mode array the first element decides: [/Screen /Multiply] gives mode 2, and
        // [/Foo /Multiply] gives mode 0 and does not move on to /Multiply. An unknown intent name
        // likewise sets its bit, with intent 1.
        const char* dictionary;
        // Compared as a whole mask, so a row also fails when a parameter it does not list turns up
        // as present.
        uint32_t presence;
        // An ASSERT inside a check returns from that lambda alone, so the rows after it still run.
        std::function<void(const State&)> check;
    } cases[] = {
        {"<< >>", 0, [](const State&) {}},
        {"<< /LW true >>", State::kLineWidth,
         [](const State& s) { EXPECT_EQ(s.GetLineWidth(), 1.0f); }},
        {"<< /LW 2 0 R /ML 4 /LC 1 /LJ 2.9 >>",
         State::kLineWidth | State::kMiterLimit | State::kLineCap | State::kLineJoin,
         [](const State& s) {
             EXPECT_EQ(s.GetLineWidth(), 7.0f) << "resolved";
             EXPECT_EQ(s.GetMiterLimit(), 4.0f);
             EXPECT_EQ(s.GetLineCap(), 1);
             // The real 2.9 is cut to 2, not rounded to 3.
             EXPECT_EQ(s.GetLineJoin(), 2);
         }},
        // Numbers beyond the integers' range, as damaged files carry them, stop at its ends.
        {"<< /LC 100000000000000000000.0 /LJ -222222222222222222 /OPM 222222222222222222 >>",
         State::kLineCap | State::kLineJoin | State::kOverprintMode,
         [](const State& s) {
             EXPECT_EQ(s.GetLineCap(), std::numeric_limits<int32_t>::max());
             EXPECT_EQ(s.GetLineJoin(), std::numeric_limits<int32_t>::min());
             EXPECT_EQ(s.GetOverprintMode(), std::numeric_limits<int32_t>::max());
         }},
        {"<< /CA true /ca /x /OPM (1) /FL [1] /SM null /OP 1 /SA 0 /AIS /true /TK 1 >>", 0,
         [](const State&) {}},
        {"<< /CA 0.5 /ca 0.25 /OP true /op false /OPM 1 /FL 2 /SM 0.02 /SA true /AIS true "
         "/TK false >>",
         State::kStrokeAlpha | State::kFillAlpha | State::kStrokeOverprint | State::kFillOverprint |
             State::kOverprintMode | State::kFlatness | State::kSmoothness |
             State::kStrokeAdjustment | State::kAlphaIsShape | State::kTextKnockout,
         [](const State& s) {
             // Keys that differ in case alone are separate parameters: /CA and /OP are for
             // strokes, /ca and /op for fills. The unequal values make a swap show up.
             EXPECT_EQ(s.GetStrokeAlpha(), 0.5f);
             EXPECT_EQ(s.GetFillAlpha(), 0.25f);
             EXPECT_TRUE(s.GetStrokeOverprint());
             // False is the default as well, so it is the presence bit that proves /op was read.
             EXPECT_FALSE(s.GetFillOverprint());
             EXPECT_EQ(s.GetOverprintMode(), 1);
             EXPECT_EQ(s.GetFlatness(), 2.0f);
             // 0.02 has no exact binary form, unlike 0.5 and 0.25 above, hence the tolerant
             // comparison.
             EXPECT_FLOAT_EQ(s.GetSmoothness(), 0.02f);
             EXPECT_TRUE(s.GetStrokeAdjustment());
             EXPECT_TRUE(s.GetAlphaIsShape());
             EXPECT_FALSE(s.GetTextKnockout());
         }},
        {"<< /BM [/Foo /Multiply] >>", State::kBlendMode,
         [](const State& s) { EXPECT_EQ(s.GetBlendMode(), 0); }},
        {"<< /BM [/Screen /Multiply] >>", State::kBlendMode,
         [](const State& s) { EXPECT_EQ(s.GetBlendMode(), 2); }},
        {"<< /BM /Luminosity >>", State::kBlendMode,
         [](const State& s) { EXPECT_EQ(s.GetBlendMode(), 15); }},
        {"<< /BM /Compatible >>", State::kBlendMode,
         [](const State& s) { EXPECT_EQ(s.GetBlendMode(), 0); }},
        {"<< /BM [] >>", 0, [](const State&) {}},
        {"<< /BM [1 /Multiply] >>", 0, [](const State&) {}},
        {"<< /RI /Foo >>", State::kRenderingIntent,
         [](const State& s) { EXPECT_EQ(s.GetRenderingIntent(), 1); }},
        {"<< /RI /Saturation >>", State::kRenderingIntent,
         [](const State& s) { EXPECT_EQ(s.GetRenderingIntent(), 2); }},
        {"<< /RI /AbsoluteColorimetric >>", State::kRenderingIntent,
         [](const State& s) { EXPECT_EQ(s.GetRenderingIntent(), 3); }},
        {"<< /RI 1 >>", 0, [](const State&) {}},
        {"<< /D [[3 2] 1] >>", State::kDash,
         [](const State& s) {
             // The entry is a pair of array and phase. Without the inner array, as in [3 2], or
             // without the phase, as in [[1]], the dash stays absent.
             EXPECT_EQ(s.GetDashArray(), (std::vector<float>{3, 2}));
             EXPECT_EQ(s.GetDashPhase(), 1.0f);
         }},
        {"<< /D [[3 /x 2 0 R] /phase] >>", State::kDash,
         [](const State& s) {
             // The name /x is skipped and 2 0 R resolves to 7, so three elements give two lengths.
             // A phase that is not a number counts as 0.
             EXPECT_EQ(s.GetDashArray(), (std::vector<float>{3, 7}));
             EXPECT_EQ(s.GetDashPhase(), 0.0f);
         }},
        {"<< /D [3 2] >>", 0, [](const State&) {}},
        {"<< /D [[1]] >>", 0, [](const State&) {}},
        {"<< /SMask /None >>", State::kSoftMask,
         [](const State& s) { EXPECT_EQ(s.GetSoftMask(), nullptr); }},
        {"<< /TR /Identity /BG2 /Default /UCR [1 2 3 4] >>", 0,
         [](const State& s) { EXPECT_EQ(s.GetTransfer(), nullptr); }},
        {"<< /TR2 << /FunctionType 7 /Domain [0 1] >> "
         "/TR << /FunctionType 2 /Domain [0 1] /N 1 >> >>",
         State::kTransfer, [](const State& s) { EXPECT_NE(s.GetTransfer(), nullptr); }},
        {"<< /BG2 << /FunctionType 2 /Domain [0 1] /N 2 >> "
         "/BG << /FunctionType 2 /Domain [0 1] /N 1 >> >>",
         State::kBlackGeneration,
         [](const State& s) {
             // An exponent of 2 takes 0.5 to 0.25, where the /BG function with exponent 1 would
             // give 0.5, so the result tells which of the two was loaded.
             ASSERT_NE(s.GetBlackGeneration(), nullptr);
             EXPECT_FLOAT_EQ(s.GetBlackGeneration()->Evaluate({0.5f})[0], 0.25f)
                 << "the 2 form wins";
         }},
        {"<< /Font [6 0 R 12] >>", State::kFont,
         [](const State& s) {
             // The entry pairs a font with a size; with the size missing, as in [6 0 R], no font
             // is set. No resource name is involved, so the name stays empty.
             ASSERT_NE(s.GetFont(), nullptr);
             EXPECT_EQ(s.GetFont()->size, 12.0f);
             EXPECT_EQ(s.GetFont()->name, "");
             EXPECT_NE(s.GetFont()->font, nullptr);
         }},
        {"<< /Font [6 0 R] >>", 0, [](const State& s) { EXPECT_EQ(s.GetFont(), nullptr); }},
        {"<< /Font [8 0 R 5] /LW 2 >>", State::kFont | State::kLineWidth,
         [](const State& s) {
             // The parameter counts as present with its size even though the font inside is null,
             // so users of it must check the inner pointer too. The line width in the same
             // dictionary is still read.
             ASSERT_NE(s.GetFont(), nullptr);
             EXPECT_EQ(s.GetFont()->font, nullptr) << "a font that cannot be made";
             EXPECT_EQ(s.GetFont()->size, 5.0f);
         }},
    };
    for (const auto& c : cases) {
        // The rows share the same expectation lines, so a failure is told apart by this text.
        SCOPED_TRACE(c.dictionary);
        const std::shared_ptr<State> state = Loaded(c.dictionary);
        EXPECT_EQ(state->GetPresence(), c.presence);
        c.check(*state);
    }
}

TEST_F(GraphicsStateTest, SavedDictionariesHoldOnlyThePresentParameters) {
    // Defaults such as a line width of 1 are not written, since no bit is set for them.
    State empty;
    std::unique_ptr<PDFObject> nothing = empty.Save(nullptr);
    EXPECT_EQ(Saved(*nothing), "<<>>");

    State built;
    built.SetStrokeAlpha(0.5f);
    built.SetBlendMode(1);
    std::unique_ptr<PDFObject> written = built.Save(nullptr);
    // Stops the test before the cast below if the result is of another class.
    ASSERT_TRUE(PDFObjectDictionary::ClassOf(*written));
    const auto& dictionary = static_cast<PDFObjectDictionary&>(*written);
    EXPECT_EQ(dictionary.GetCount(), 2u);
    EXPECT_EQ(Saved(*written), "<</BM/Multiply/CA 0.5>>");

    // An unknown intent name is saved as RelativeColorimetric; /None as /None; an out-of-range
    // blend mode as Normal.
    const std::shared_ptr<State> loaded = Loaded("<< /RI /Foo /SMask /None >>");
    loaded->SetBlendMode(42);
    std::unique_ptr<PDFObject> again = loaded->Save(nullptr);
    // The soft mask pointer is null here. Its presence bit alone makes the save write /None
    // instead of leaving the key out.
    EXPECT_EQ(Saved(*again), "<</BM/Normal/RI/RelativeColorimetric/SMask/None>>");

    // With a context the dictionary becomes an indirect object and the reference stays.
    State registered;
    registered.SetLineWidth(2.0f);
    std::unique_ptr<PDFObject> reference = registered.Save(&repository);
    ASSERT_TRUE(PDFObjectReference::ClassOf(*reference));
    registered.SetLineWidth(3.0f);
    // A changed value does not lead to a second object: once a state has a reference, saving
    // returns that one again.
    EXPECT_TRUE(registered.Save(&repository)->IsEqual(reference.get()));
}

TEST_F(GraphicsStateTest, UnloadKeepsTheValuesAndAReloadReadsTheSame) {
    objects.File();
    auto state = std::make_shared<State>();
    auto dictionary = ObjectText::Parse("<< /D [[3 2] 1] /Font [6 0 R 9] /LW 4 >>");
    // Loading through a reference, not a direct dictionary, lets the same object be read twice.
    std::shared_ptr<PDFObjectReference> reference =
        repository.AddIndirectObject(std::shared_ptr<PDFObject>(std::move(dictionary)));
    state->Load(reference.get(), &repository);
    EXPECT_EQ(state->GetDashArray(), (std::vector<float>{3, 2}));
    state->Unload();
    // The font is a shared resource and goes with the unload; the dash is a plain value and stays.
    EXPECT_EQ(state->GetFont(), nullptr);
    EXPECT_EQ(state->GetDashArray(), (std::vector<float>{3, 2}));
    state->Load(reference.get(), &repository);
    // The old dash was still there when this load began. Had the load not cleared it first,
    // appending would give 3 2 3 2.
    EXPECT_EQ(state->GetDashArray(), (std::vector<float>{3, 2}));
    EXPECT_NE(state->GetFont(), nullptr);
    EXPECT_EQ(state->GetLineWidth(), 4.0f);
}

TEST_F(GraphicsStateTest, SoftMaskDictionariesLoadAndWriteBack) {
    const std::shared_ptr<State> state =
        Loaded("<< /SMask << /Type /Mask /S /Luminosity /G 7 0 R /BC [0.5] /TR /Identity >> >>");
    EXPECT_TRUE(state->IsPresent(State::kSoftMask));
    // Refers to the pointer inside the state, so it is valid only while the state lives and keeps
    // this mask.
    const std::shared_ptr<SoftMask>& mask = state->GetSoftMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->luminosity);
    ASSERT_NE(mask->group, nullptr);
    EXPECT_EQ(mask->group->GetSubtype(), XObject::kForm);
    ASSERT_NE(mask->backdrop, nullptr);
    // /Identity is represented by having no function at all.
    EXPECT_EQ(mask->transfer, nullptr);

    std::unique_ptr<PDFObject> written = mask->ToPDF(nullptr);
    ASSERT_NE(written, nullptr);
    // The group goes out as its reference, not as a copy of the form, and the /Identity transfer
    // is left out.
    EXPECT_EQ(Saved(*written), "<</BC[0.5]/G 7 0 R/S/Luminosity/Type/Mask>>");

    // Not a dictionary: the defaults, and nothing to write.
    const std::shared_ptr<State> odd = Loaded("<< /SMask 3 >>");
    // Differs from /None, which gives a null pointer: here a mask object exists, but without
    // anything to write.
    ASSERT_NE(odd->GetSoftMask(), nullptr);
    EXPECT_FALSE(odd->GetSoftMask()->luminosity);
    EXPECT_EQ(odd->GetSoftMask()->ToPDF(nullptr), nullptr);
    // An Alpha mask with a transfer function.
    const std::shared_ptr<State> alpha = Loaded(
        "<< /SMask << /S /Alpha /G 7 0 R /TR << /FunctionType 2 /Domain [0 1] /N 1 >> >> >>");
    EXPECT_FALSE(alpha->GetSoftMask()->luminosity);
    EXPECT_NE(alpha->GetSoftMask()->transfer, nullptr);
    // Written anew, the mask keeps the transfer function it was loaded with; /Identity makes
    // none and writes none.
    std::unique_ptr<PDFObject> alphaWritten = alpha->GetSoftMask()->ToPDF(nullptr);
    ASSERT_NE(alphaWritten, nullptr);
    // Searches for the function's dictionary alone, so the check does not depend on how the mask's
    // other entries are written.
    EXPECT_NE(Saved(*alphaWritten).find("/TR<</Domain[0 1]/FunctionType 2/N 1>>"),
              std::string::npos)
        << Saved(*alphaWritten);
    EXPECT_EQ(Saved(*written).find("/TR"), std::string::npos);
}

TEST_F(GraphicsStateTest, AStateThatUnloadsGivesBackItsSoftMaskGroupsUse) {
    // A page that sets the state takes a use of it, and the state's load one of its mask's group:
    // once no page uses the state, the group's content is let go as well, and every page that
    // reads the state again takes no more than the one use back.
    ObjectFile file({{7, "<< /Subtype /Form /BBox [0 0 1 1] >>\nstream\n0 g\nendstream"},
                     {9, "<< /ca 0.5 /SMask << /S /Luminosity /G 7 0 R >> >>"}});
    // A repository of its own, because the fixture's file has no object 9 and the use counts
    // should start from nothing.
    Repository shared(file.File(), factory);
    PDFObjectReference stateReference(9, 0);
    PDFObjectReference groupReference(7, 0);
    // A use that was not given back would show in the second round as a count of 2 instead of 1.
    for (int read = 0; read < 3; ++read) {
        SCOPED_TRACE("read " + std::to_string(read + 1));
        const std::shared_ptr<State> state = shared.GetGraphicsState(&stateReference);
        ASSERT_NE(state, nullptr);
        ASSERT_NE(state->GetSoftMask(), nullptr);
        // This pointer keeps the group object alive after the release, so the checks below can
        // tell unloaded from destroyed.
        const std::shared_ptr<XObject> group = state->GetSoftMask()->group;
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->IsLoaded());
        EXPECT_EQ(shared.GetUseCount(group.get()), 1);
        // Gives back the only use of the state. That unloads the state, which gives back its use
        // of the group, and the group's count falls from 1 to 0 and unloads it in turn.
        shared.ReleaseUse(state);
        EXPECT_FALSE(state->IsLoaded());
        EXPECT_EQ(shared.GetUseCount(group.get()), 0);
        EXPECT_FALSE(group->IsLoaded());
        // The mask stays with its group for whoever holds the state.
        ASSERT_NE(state->GetSoftMask(), nullptr);
        EXPECT_EQ(state->GetSoftMask()->group, group);
    }
}

TEST_F(GraphicsStateTest, AFunctionThatFailsToLoadLeavesTheLoadWithTheEarlierEntries) {
    auto state = std::make_shared<State>();
    // The exponential function has no /N, which makes its load fail. The exception reaches the
    // caller of Load.
    EXPECT_THROW(
        state->Load(ObjectText::Parse("<< /LW 3 /TR << /FunctionType 2 /Domain [0 1] >> >>").get(),
                    &repository),
        CObjects_Exception);
    // The value and its presence bit both survive the exception, so the state can still be used
    // for what was read before it.
    EXPECT_EQ(state->GetLineWidth(), 3.0f);
    EXPECT_TRUE(state->IsPresent(State::kLineWidth));
}

}  // namespace
}  // namespace Core
