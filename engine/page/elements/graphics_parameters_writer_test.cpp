/*
 * Checks the content-stream text that GraphicsParameters::WriteContent produces when the states of
 * several elements are written one after the other. The fixture turns each setup into a parameter
 * block and writes the blocks in order against one shared ContentWriteContext and one
 * PageResources, so a block is measured against what the blocks before it left in force. The
 * expected strings therefore depend on the order of the setups. Names such as Gs0 and Cs0 come
 * from the shared resources, so a second run within a test has to clear the context, and the
 * resources too where it counts on names starting from zero.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/test_elements.h"
#include "engine/page/resources/graphics_state.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space_cie.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

using StateSetup = std::function<void(GraphicsParameters&)>;

// Makes a new clipping with a single TestClip, whose name shows up in the written text: "A" gives
// "A W n". Cases in which two elements share a clip reuse one returned pointer.
std::shared_ptr<CClipping> ClipOf(const char* name) {
    auto clipping = std::make_shared<CClipping>();
    clipping->AddClipObject(
        std::make_shared<Testing::TestClip>(name, Math::Rectangle(0, 10, 10, 0)));
    return clipping;
}

class GraphicsStateWriterTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on an engine that
    // did not start.
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    // The bytes that the graphics states of elements made by the setups write, one after the
    // other into one stream.
    std::string Write(const std::vector<StateSetup>& setups) {
        std::string all;
        for (const StateSetup& setup : setups) {
            // Every setup starts from a new default block, so it states its difference from the
            // defaults and not from the setup before it.
            GraphicsParameters params;
            setup(params);
            CMemory_Output_Buffer out;
            // context_ carries the state in force from one element to the next, and also from one
            // call of Write to the next until a test clears it.
            params.WriteContent(out, resources_, context_, file_);
            all += out.GetString();
        }
        return all;
    }

    // Members are constructed in the order of their declaration and destroyed in reverse, so the
    // engine starts before the objects below exist and outlives them.
    Testing::StartedEngine engine_;
    Testing::ObjectFile objects_{{}};
    // file_ is taken from objects_, repository_ is built on file_, and resources_ gets the address
    // of repository_. Moving one of them above what it uses would hand it an object that is not
    // constructed yet.
    PDFFile& file_ = objects_.File();
    Repository repository_{file_};
    PageResources resources_{&repository_};
    ContentWriteContext context_;
};

// One row of the table: the elements are written in order into a fresh context, and expected is
// the joined text of all of them.
struct WriterCase {
    const char* name;
    std::vector<StateSetup> elements;
    const char* expected;
};

// Asks for the defaults. After an element that changed something it is not silent: following a
// width of 2 it writes "1.0 w".
const StateSetup kDefault = [](GraphicsParameters&) {};

// PDF has no operator that widens a clip, so leaving one takes a Q that restores the state saved
// by q. That is why the rows with clips also check which state the next element is compared with
// once Q has run.
TEST_F(GraphicsStateWriterTest, OnlyWhatDiffersIsWritten) {
    const std::shared_ptr<CClipping> a = ClipOf("A");
    const std::shared_ptr<CClipping> b = ClipOf("B");
    const WriterCase cases[] = {
        {"the default first element writes nothing", {kDefault}, ""},
        {"width 2", {[](GraphicsParameters& p) { p.lineWidth = 2.0f; }}, "2.0 w\n"},
        {"two equal elements: the second writes nothing",
         {[](GraphicsParameters& p) { p.lineWidth = 2.0f; },
          [](GraphicsParameters& p) { p.lineWidth = 2.0f; }},
         "2.0 w\n"},
        {"back to the default",
         {[](GraphicsParameters& p) { p.lineWidth = 2.0f; }, kDefault},
         "2.0 w\n1.0 w\n"},
        {"each operator",
         {[](GraphicsParameters& p) {
             // The expected text has one line for each of the nine parameters changed here and
             // pins their order as well: colours first, flatness last.
             p.fillColor = Color::MakeRgb(1.0f, 0.0f, 0.5f);
             p.strokeColor = Color::MakeGray(0.25f);
             p.lineWidth = 0.5f;
             p.miterLimit = 4.0f;
             p.lineCap = 1;
             p.lineJoin = 2;
             p.dashArray = {3.0f, 2.0f};
             p.renderingIntent = 3;
             p.flatness = 2.0f;
         }},
         "1.0 0.0 0.5 rg\n0.25 G\n0.5 w\n4.0 M\n1 J\n2 j\n[3.0 2.0 ]0.0 d\n"
         "/AbsoluteColorimetric ri\n2.0 i\n"},
        {"a dash that only changes its phase",
         {[](GraphicsParameters& p) { p.dashArray = {1.0f}; },
          [](GraphicsParameters& p) {
              p.dashArray = {1.0f};
              // The d operator takes array and phase together, so a new phase repeats the
              // unchanged array: [1.0 ]0.5 d. The third element drops the array but keeps the
              // phase, which gives []0.5 d.
              p.dashPhase = 0.5f;
          },
          [](GraphicsParameters& p) { p.dashPhase = 0.5f; }},
         "[1.0 ]0.0 d\n[1.0 ]0.5 d\n[]0.5 d\n"},
        {"intents first and after another state",
         {[](GraphicsParameters& p) { p.renderingIntent = 0; },
          [](GraphicsParameters& p) { p.renderingIntent = 1; },
          [](GraphicsParameters& p) { p.renderingIntent = 0; },
          [](GraphicsParameters& p) { p.renderingIntent = 2; },
          [](GraphicsParameters& p) { p.renderingIntent = 9; }},
         "/Perceptual ri\n/RelativeColorimetric ri\n/Perceptual ri /Saturation ri\n"},
        {"a clip after none, then none again",
         {kDefault, [&](GraphicsParameters& p) { p.clipping = a; }, kDefault},
         "q\nA W n\nQ\n"},
        {"the state after Q is the one saved before q",
         {[](GraphicsParameters& p) { p.lineWidth = 2.0f; },
          [&](GraphicsParameters& p) {
              // This width is written between q and Q, so Q brings back the 2.0 from before. The
              // third element wants 2.0 and needs nothing but the Q; a comparison with 3.0 would
              // add a needless "2.0 w".
              p.lineWidth = 3.0f;
              p.clipping = a;
          },
          [](GraphicsParameters& p) { p.lineWidth = 2.0f; }},
         "2.0 w\nq\nA W n\n3.0 w\nQ\n"},
        {"a clip on the first element is compared with the defaults after Q",
         {[&](GraphicsParameters& p) {
              // Nothing was written before this element, so q saves the defaults. Q then undoes
              // the 3.0, and the default element that follows needs no "1.0 w".
              p.lineWidth = 3.0f;
              p.clipping = a;
          },
          kDefault},
         "q\nA W n\n3.0 w\nQ\n"},
        {"two different clips",
         {[&](GraphicsParameters& p) { p.clipping = a; },
          [&](GraphicsParameters& p) { p.clipping = b; }},
         "q\nA W n\nQ\nq\nB W n\n"},
        {"one clip shared by two elements",
         {[&](GraphicsParameters& p) { p.clipping = a; },
          [&](GraphicsParameters& p) {
              // The clip in force is the same one, so it stays open without Q and q, and only the
              // changed cap is written.
              p.clipping = a;
              p.lineCap = 2;
          }},
         "q\nA W n\n2 J\n"},
        {"fill alpha", {[](GraphicsParameters& p) { p.fillAlpha = 0.5f; }}, "/Gs0 gs\n"},
        {"smoothness within the tolerance of its default",
         {[](GraphicsParameters& p) { p.smoothness = 0.0105f; }},
         ""},
        {"smoothness beyond it",
         {[](GraphicsParameters& p) { p.smoothness = 0.02f; }},
         "/Gs0 gs\n"},
        {"equal states are not merged",
         {[](GraphicsParameters& p) { p.strokeAlpha = 0.5f; }, kDefault,
          [](GraphicsParameters& p) { p.strokeAlpha = 0.5f; },
          [](GraphicsParameters& p) { p.strokeAlpha = 0.5f; }},
         "/Gs0 gs\n/Gs1 gs\n/Gs2 gs\n"},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both must be emptied for each row. The row with two different clips ends with clip B
        // still open, which the next row would otherwise inherit, and the names would go on
        // counting instead of starting at Gs0.
        context_.clear();
        resources_.Clear();
        EXPECT_EQ(Write(c.elements), c.expected);
    }
}

TEST_F(GraphicsStateWriterTest, ParametersWithoutAnOperatorGoIntoOneNewGraphicsState) {
    auto mask = std::make_shared<Testing::TestSoftMask>();
    EXPECT_EQ(Write({[&](GraphicsParameters& p) {
                  p.fillAlpha = 0.5f;
                  p.blendMode = 1;
                  p.softMask = mask;
                  p.strokeAdjustment = true;
                  p.alphaIsShape = true;
                  p.fillOverprint = true;
                  p.strokeOverprint = true;
                  p.overprintMode = 1;
                  p.smoothness = 0.5f;
                  p.strokeAlpha = 0.75f;
              }}),
              "/Gs0 gs\n");
    // The cast is not checked at run time; it relies on the graphics-state table holding
    // CGraphics_State objects.
    auto state = std::static_pointer_cast<CGraphics_State>(
        resources_.GetTable(Resource::kGraphicsState).at("Gs0"));
    const uint32_t expected = CGraphics_State::kFillAlpha | CGraphics_State::kBlendMode |
                              CGraphics_State::kSoftMask | CGraphics_State::kStrokeAdjustment |
                              CGraphics_State::kAlphaIsShape | CGraphics_State::kFillOverprint |
                              CGraphics_State::kStrokeOverprint | CGraphics_State::kOverprintMode |
                              CGraphics_State::kSmoothness | CGraphics_State::kStrokeAlpha;
    // Equality of the whole bit set also fails when a parameter that was left at its default is
    // marked as present.
    EXPECT_EQ(state->GetPresence(), expected);
    // Compares pointers: the state holds the very mask of the parameters, not a copy.
    EXPECT_EQ(state->GetSoftMask(), mask);
    EXPECT_EQ(state->GetFillAlpha(), 0.5f);

    // Only the alpha: a dictionary with only "ca", written as a new object of the file.
    context_.clear();
    // The new state gets the name Gs0 again, which the lookup below needs, and the dictionary
    // holds no state from the first half.
    resources_.Clear();
    Write({[](GraphicsParameters& p) { p.fillAlpha = 0.5f; }});
    std::unique_ptr<PDFObjectDictionary> dictionary = resources_.BuildDictionary();
    ASSERT_NE(dictionary, nullptr);
    auto* states = dictionary->GetObject("ExtGState")->AsDictionary(file_);
    ASSERT_NE(states, nullptr);
    PDFObject* reference = states->GetObject("Gs0");
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(reference->GetType(), EPOT_Reference);
    CMemory_Output_Buffer out;
    // The text of the whole object is compared, so an extra key next to ca would be noticed.
    reference->Resolve(file_)->Save(out);
    EXPECT_EQ(out.GetString(), "<</ca 0.5>>");
}

// Content is written with the CTM of its start; a soft mask set under another CTM keeps its
// place through that CTM around its gs, taken back after it.
TEST_F(GraphicsStateWriterTest, ASoftMaskIsWrittenUnderTheMatrixItWasSetWith) {
    auto scaled = std::make_shared<Testing::TestSoftMask>();
    scaled->matrix = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0);
    auto plain = std::make_shared<Testing::TestSoftMask>();
    auto flat = std::make_shared<Testing::TestSoftMask>();
    // The determinant is 1 * 0 - 0 * 0 = 0, so this matrix has no inverse and a cm with it could
    // not be taken back. Its gs is expected without a cm around it.
    flat->matrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 0, 5, 5);
    // The first mask stands between cm 2 and its inverse, cm 0.5. The second element repeats that
    // mask and writes nothing. The last one has no mask, so Gs3 carries its removal together with
    // the new alpha, with no cm.
    EXPECT_EQ(Write({[&](GraphicsParameters& p) { p.softMask = scaled; },
                     [&](GraphicsParameters& p) { p.softMask = scaled; },
                     [&](GraphicsParameters& p) { p.softMask = plain; },
                     [&](GraphicsParameters& p) { p.softMask = flat; },
                     [&](GraphicsParameters& p) { p.fillAlpha = 0.5f; }}),
              "2.0000 0.0000 0.0000 2.0000 0.0000 0.0000 cm\n/Gs0 gs\n"
              "0.5000 0.0000 0.0000 0.5000 0.0000 0.0000 cm\n"
              "/Gs1 gs\n/Gs2 gs\n/Gs3 gs\n");
}

TEST_F(GraphicsStateWriterTest, ColoursAreNamedThroughThePageResources) {
    auto calRgb = std::make_shared<ColorSpaceCieRgb>();
    auto space = Testing::ObjectText::Parse("[/CalRGB << /WhitePoint [0.95 1 1.09] >>]");
    calRgb->Load(space.get(), &repository_);
    EXPECT_EQ(
        Write({[&](GraphicsParameters& p) {
                   p.fillColor = std::make_shared<Color>(calRgb, std::vector<float>{1, 0, 0});
                   p.strokeColor = std::make_shared<Color>(calRgb, std::vector<float>{0, 1, 0});
               },
               [&](GraphicsParameters& p) {
                   // Equal colours, other objects: nothing is written.
                   p.fillColor = std::make_shared<Color>(calRgb, std::vector<float>{1, 0, 0});
                   p.strokeColor = std::make_shared<Color>(calRgb, std::vector<float>{0, 1, 0});
               }}),
        "/Cs0 cs\n1.0 0.0 0.0 sc\n/Cs0 CS\n0.0 1.0 0.0 SC\n");
    // Fill and stroke use one colour space object, so it is registered once and both cs and CS
    // name it Cs0.
    EXPECT_EQ(resources_.GetName(calRgb.get()), "Cs0");
    // A block without colours writes none.
    context_.clear();
    // With the context cleared, these null colours meet the black of the defaults and still
    // produce no operator.
    EXPECT_EQ(Write({[](GraphicsParameters& p) {
                  p.fillColor = nullptr;
                  p.strokeColor = nullptr;
              }}),
              "");
}

TEST_F(GraphicsStateWriterTest, ElementsWriteTheirStateFirstAndSequencesAddNothing) {
    GraphicsParameters wide;
    wide.lineWidth = 2.0f;
    PageElementSequence sequence;
    sequence.Append(std::make_unique<Testing::TestElement>("one", Math::Rectangle(), wide));
    sequence.Append(std::make_unique<Testing::TestElement>("two", Math::Rectangle(), wide));
    // Built without parameters, this element has the default width, so "1.0 w" has to come before
    // its own text.
    sequence.Append(std::make_unique<Testing::TestElement>("three", Math::Rectangle()));
    CMemory_Output_Buffer out;
    sequence.WriteContent(out, resources_, context_, file_);
    EXPECT_EQ(out.GetString(), "2.0 w\none\ntwo\n1.0 w\nthree\n");
    // Three elements leave one entry: as long as no clip is opened, the recorded state is replaced
    // and does not pile up. The entry holds the width of the last element.
    ASSERT_EQ(context_.size(), 1u);
    EXPECT_EQ(context_.back().params->lineWidth, 1.0f);
}

}  // namespace
}  // namespace Core
