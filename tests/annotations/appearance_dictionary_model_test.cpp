// The appearance dictionary on small /AP values: which states load, how each map is written
// back, and the getters, setters and removers by state.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/forms/appearance_dictionary.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/page_resources.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/annotations/annotation_test_support.h"

namespace {

using namespace Core;
using AnnotationTesting::AnnotationFile;
using AnnotationTesting::Syntax;
using Testing::PdfBuilder;

// The box is the one thing that differs between the forms built here, so Width() can tell by it
// which object a state was loaded from: "[0 0 2 2]" reads back as 2. The text is spliced into the
// stream's dictionary as it stands and must be a complete PDF array.
std::string Form(const std::string& bbox) {
    return PdfBuilder::Stream("/Type /XObject /Subtype /Form /BBox " + bbox, "0 0 1 1 re f");
}

// Object 1 is the /AP value under test; 2 to 4 are forms of widths 1 to 3, 5 is a plain
// dictionary.
AnnotationFile File(const std::string& ap) {
    // Every call builds a file of its own, so a change made through one repository does not reach
    // the next case. References in `ap` have to name objects 2 to 5. Object 5 is there for a
    // reference that resolves to something other than a stream.
    return AnnotationFile({{1, ap},
                           {2, Form("[0 0 1 1]")},
                           {3, Form("[0 0 2 2]")},
                           {4, Form("[0 0 3 3]")},
                           {5, "<< /Type /Font >>"}});
}

// Gives -1 for a state without an element or an element without a form. No box in these tests has
// that width, so a failed lookup shows up as a wrong number and not as a crash.
float Width(const std::shared_ptr<RasterImage>& element) {
    if (element == nullptr || element->GetXObject() == nullptr)
        return -1.0f;
    return element->GetXObject()->GetBoundingBox().Width();
}

// Makes an element that no file has seen: a 4 by 4 form with empty content and resources bound to
// the repository. Such a form has no object number yet, so Save has to enter it in the repository
// before it can write a reference to it.
std::shared_ptr<RasterImage> NewElement(const std::string& name, Repository& repository) {
    auto form = std::make_shared<XObjectForm>();
    form->bbox = Math::Rectangle(0.0f, 4.0f, 4.0f, 0.0f);
    form->SetResources(std::make_shared<PageResources>(&repository));
    form->SetContent(std::make_shared<PageElementSequence>());
    return std::make_shared<RasterImage>(name, form, GraphicsParameters());
}

TEST(AppearanceDictionaryTest, LoadReadsStreamsAndStateDictionariesAndWritesThemBackAlike) {
    struct Case {
        const char* ap;
        std::set<std::string> states;
        const char* saved;
    } cases[] = {
        // One stream under N: the empty state, written back as the direct reference.
        {"<< /N 2 0 R >>", {""}, "<</N 2 0 R>>"},
        // A lone named state keeps its dictionary.
        {"<< /N << /Off 3 0 R >> >>", {"Off"}, "<</N<</Off 3 0 R>>>>"},
        {"<< /N << /Yes 2 0 R /Off 3 0 R >> /D << /Yes 4 0 R /Off 3 0 R >> /R 4 0 R >>",
         {"", "Off", "Yes"},
         "<</D<</Off 3 0 R/Yes 4 0 R>>/N<</Off 3 0 R/Yes 2 0 R>>/R 4 0 R>>"},
        // State entries that are numbers or references to dictionaries are skipped.
        {"<< /N << /A 7 /B 5 0 R /C 2 0 R /D << /X 1 >> >> >>", {"C"}, "<</N<</C 2 0 R>>>>"},
        {"<< /N 5 0 R /R 12 >>", {}, "<<>>"},
    };
    // The states expected are the union over N, R and D. In the third case N and D give "Off" and
    // "Yes", and the direct stream under R adds the empty state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ap);
        AnnotationFile file = File(c.ap);
        AppearanceDictionary appearances;
        // Load answers for the /AP value being a dictionary, not for finding an appearance in it:
        // the last case returns true with no states at all.
        ASSERT_TRUE(appearances.Load(file.Get(1), *file.Repository()));
        EXPECT_EQ(appearances.GetStateNames(), c.states);
        // Loaded forms keep their object numbers, so the references come back unchanged. The keys
        // are written in sorted order, D before N before R, whatever their order in the source.
        EXPECT_EQ(Syntax(appearances.Save(*file.Repository()).get()), c.saved);
    }
}

TEST(AppearanceDictionaryTest, ElementsAreNamedByTheirStateAndDirectStreamsUnnamed) {
    AnnotationFile file = File("<< /N << /Off 3 0 R /On 2 0 R >> /D 4 0 R >>");
    AppearanceDictionary appearances;
    ASSERT_TRUE(appearances.Load(file.Get(1), *file.Repository()));
    EXPECT_EQ(appearances.GetNormal("Off")->GetResourceName(), "Off");
    EXPECT_FLOAT_EQ(Width(appearances.GetNormal("On")), 1.0f);
    // The getter without an argument asks for the empty state, the same one as GetDown("") in the
    // next check.
    EXPECT_EQ(appearances.GetDown()->GetResourceName(), "");
    EXPECT_FLOAT_EQ(Width(appearances.GetDown("")), 3.0f);
    // N has two named states here and no empty one. The lookup gives null and does not fall back
    // to one of the named states, nor does the missing R below fall back to N.
    EXPECT_EQ(appearances.GetNormal(), nullptr);
    EXPECT_EQ(appearances.GetRollover("On"), nullptr);
}

TEST(AppearanceDictionaryTest, NoDictionaryLoadsNothingAndASecondLoadAddsToTheMaps) {
    AnnotationFile file = File("<< /N << /On 2 0 R /Off 3 0 R >> >>");
    AppearanceDictionary appearances;
    ASSERT_TRUE(appearances.Load(file.Get(1), *file.Repository()));
    const PDFObjectName name("N");
    // Refers to a form stream of the same file, so the reference does resolve, but not to a
    // dictionary that could hold N, R and D.
    const PDFObjectReference stream(2, 0);
    EXPECT_FALSE(appearances.Load(&name, *file.Repository()));
    EXPECT_FALSE(appearances.Load(&stream, *file.Repository()));
    EXPECT_FALSE(appearances.Load(nullptr, *file.Repository()));
    // The three refused loads must leave the maps as the first load filled them.
    EXPECT_EQ(appearances.GetStateNames(), (std::set<std::string>{"Off", "On"}));

    AnnotationFile other = File("<< /N << /On 4 0 R >> >>");
    ASSERT_TRUE(appearances.Load(other.Get(1), *other.Repository()));
    // The second file's "On" is 3 wide and replaces the first one's, which was 1 wide. "Off" is
    // not named in the second file and stays at its width of 2, so a load does not clear the maps
    // first.
    EXPECT_FLOAT_EQ(Width(appearances.GetNormal("On")), 3.0f);
    EXPECT_FLOAT_EQ(Width(appearances.GetNormal("Off")), 2.0f);
}

// /Matrix needs an array of six numbers, and the 5 given for "Yes" makes that form fail to load.
// The state name is kept all the same, so GetStateNames and Save differ here: two names, one entry
// written.
TEST(AppearanceDictionaryTest, AStreamThatFailsToLoadKeepsItsStateButIsNotWritten) {
    AnnotationFile file({{1, "<< /N << /Yes 2 0 R /Off 3 0 R >> >>"},
                         {2, PdfBuilder::Stream("/Subtype /Form /BBox [0 0 1 1] /Matrix 5", "x")},
                         {3, Form("[0 0 2 2]")}});
    AppearanceDictionary appearances;
    ASSERT_TRUE(appearances.Load(file.Get(1), *file.Repository()));
    EXPECT_EQ(appearances.GetStateNames(), (std::set<std::string>{"Off", "Yes"}));
    EXPECT_EQ(Syntax(appearances.Save(*file.Repository()).get()), "<</N<</Off 3 0 R>>>>");
}

TEST(AppearanceDictionaryTest, SaveWritesALoneStreamOnlyForTheEmptyState) {
    AnnotationFile file = File("<<>>");
    Repository& repository = *file.Repository();
    AppearanceDictionary appearances;
    EXPECT_EQ(Syntax(appearances.Save(repository).get()), "<<>>");

    // An unnamed element alone under "Yes": the state must survive, or a check box whose N
    // lacks "Off" would lose its on state.
    appearances.SetNormal("Yes", NewElement("", repository));
    // A named element alone under the empty state is still the stateless appearance.
    appearances.SetDown(NewElement("Pressed", repository));
    // N and D hold one element each but take different shapes: N becomes a dictionary with the key
    // "Yes", D a plain reference. The state name in the map decides this, not the resource name of
    // the element, which is empty for N and "Pressed" for D.
    std::unique_ptr<PDFObjectDictionary> saved = appearances.Save(repository);
    const PDFObject* n = saved->GetObject("N");
    ASSERT_NE(n, nullptr);
    // Has to be a fatal check, since the cast that follows is valid for a dictionary alone.
    ASSERT_TRUE(PDFObjectDictionary::ClassOf(*n));
    EXPECT_TRUE(
        PDFObjectReference::ClassOf(*static_cast<const PDFObjectDictionary*>(n)->GetObject("Yes")));
    ASSERT_NE(saved->GetObject("D"), nullptr);
    EXPECT_TRUE(PDFObjectReference::ClassOf(*saved->GetObject("D")));
    // R was never set, and an empty map writes no key at all.
    EXPECT_EQ(saved->GetObject("R"), nullptr);
    // The written forms are the repository's entries of their objects from now on.
    const auto* reference = static_cast<const PDFObjectReference*>(saved->GetObject("D"));
    // A second reference made from the number alone shows that the repository finds the form by
    // object number. Getting the same pointer back means the form is not read again as a separate
    // copy.
    PDFObjectReference again(reference->GetObjectNumber(), 0);
    EXPECT_EQ(repository.GetXObject(&again), appearances.GetDown()->GetXObject());
}

TEST(AppearanceDictionaryTest, SettersReplaceAndRemoversCountAndStateNamesAreUnique) {
    AnnotationFile file = File("<<>>");
    Repository& repository = *file.Repository();
    AppearanceDictionary appearances;
    // Each element is shared by two states, and the checks compare pointers, so they tell which
    // element a state holds and not just that it holds one.
    const auto first = NewElement("", repository);
    const auto second = NewElement("", repository);
    appearances.SetNormal("Off", first);
    appearances.SetNormal("On", first);
    appearances.SetDown("Off", second);
    appearances.SetDown("On", second);
    // Four entries in two maps, but each name is reported once.
    EXPECT_EQ(appearances.GetStateNames(), (std::set<std::string>{"Off", "On"}));
    appearances.SetNormal("On", second);
    EXPECT_EQ(appearances.GetNormal("On"), second);
    // The remover returns the number of entries taken out: 1 while the state is there, 0 on the
    // second try and 0 for the rollover map, which was never filled.
    EXPECT_EQ(appearances.RemoveDown("On"), 1u);
    EXPECT_EQ(appearances.RemoveDown("On"), 0u);
    EXPECT_EQ(appearances.RemoveRollover("Off"), 0u);
    EXPECT_EQ(appearances.RemoveNormal("Off"), 1u);
    // By now "Off" is left in the down map alone and "On" in the normal map alone. Both names must
    // still be reported, as a state counts while one map has it.
    EXPECT_EQ(appearances.GetStateNames(), (std::set<std::string>{"Off", "On"}));
    EXPECT_EQ(appearances.GetDown("Off"), second);
}

}  // namespace
