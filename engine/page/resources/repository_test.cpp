/*
 * Checks how a Repository turns PDF objects into resources: which class an object gives, when
 * requests share an instance, how uses are counted, and what is left behind when a load fails. A
 * test builds an ObjectFile from pairs of object number and object text, puts a Repository on its
 * File(), and then asks either through a PDFObjectReference or with a directly parsed object. The
 * two routes differ: a reference leads to an entry kept under the object number, while a direct
 * object leaves none. The ObjectFile is declared before the Repository, so the file outlives the
 * repository that refers to it. Tests that need XObjects, shadings or patterns hand in a
 * TestFactory, which records what it was asked to make and whose XObjects count their loads and
 * unloads.
 */
#include "engine/page/resources/repository.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/fonts/true_type_font_resource.h"
#include "engine/fonts/type1_font_resource.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/page/resources/test_resources.h"
#include "engine/render/colour/color_space_cie.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_pattern.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

using Testing::ObjectFile;
using Testing::ObjectText;
using Testing::TestFactory;
using Testing::TestXObject;

// GoogleTest builds a new fixture for each test, so every test body runs with its own started
// engine.
class RepositoryTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no repository is used on an
    // engine that did not start.
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    // As a member it is destroyed after the locals of the test body, so repositories, fonts and
    // colour spaces made there are released while the engine still exists.
    Testing::StartedEngine engine_;
};

TEST_F(RepositoryTest, RequestsForOneObjectShareOneInstanceAndCountTheirUses) {
    // A calibrated space is used because it gives an instance of its own; a device space would
    // give the process-wide one and prove nothing about entries.
    ObjectFile objects({{5, "[/CalRGB << /WhitePoint [0.95 1 1.09] >>]"}});
    Repository repository(objects.File());
    PDFObjectReference first(5, 0);
    // Only the object number selects the entry: generation 3 of object 5 finds what generation 0
    // loaded.
    PDFObjectReference otherGeneration(5, 3);
    std::shared_ptr<ColorSpace> a = repository.GetColorSpace(&first);
    std::shared_ptr<ColorSpace> b = repository.GetColorSpace(&otherGeneration);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetSpaceKind(), ColorSpace::kCalRgb);
    // Each request adds one use, so the two calls above make 2, although there is one entry.
    EXPECT_EQ(repository.GetUseCount(a.get()), 2);
    ASSERT_TRUE(a->HasReference());
    EXPECT_EQ(a->GetReference()->GetObjectNumber(), 5u);
    EXPECT_EQ(repository.GetColorSpaces().GetEntryCount(), 1u);
}

TEST_F(RepositoryTest, DirectObjectsGiveANewInstanceEachTimeAndNoEntry) {
    ObjectFile objects({});
    Repository repository(objects.File());
    auto inline1 = ObjectText::Parse("<< /ca 0.5 >>");
    std::shared_ptr<CGraphics_State> a = repository.GetGraphicsState(inline1.get());
    std::shared_ptr<CGraphics_State> b = repository.GetGraphicsState(inline1.get());
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    // Without an object number there is no key to file the state under, so the same object parsed
    // once still gives two instances.
    EXPECT_EQ(repository.GetGraphicsStates().GetEntryCount(), 0u);
    // The count -1 means that the repository has no entry for the resource, as distinct from 0, an
    // entry that nobody uses at present.
    EXPECT_EQ(repository.GetUseCount(a.get()), -1);
    repository.AddUse(a);  // Not counted: nothing holds it.
    EXPECT_EQ(repository.GetUseCount(a.get()), -1);
    EXPECT_EQ(repository.GetGraphicsState(nullptr), nullptr);
}

TEST_F(RepositoryTest, TheLastReleaseUnloadsAndTheNextRequestReloadsTheSameInstance) {
    ObjectFile objects({{4, "<< /Length 3 /Subtype /Image >>\nstream\nabc\nendstream"},
                        {6,
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 "
                         "/LastChar 65 /Widths [667] >>"}});
    auto factory = std::make_shared<TestFactory>();
    Repository repository(objects.File(), factory);
    PDFObjectReference imageReference(4, 0);
    // The cast is unchecked and relies on TestFactory making its XObjects as TestXObject.
    auto image = std::static_pointer_cast<TestXObject>(repository.GetXObject(&imageReference));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetSubtype(), XObject::kImage);
    repository.AddUse(image);
    // One use comes from the request and one from AddUse.
    EXPECT_EQ(repository.GetUseCount(image.get()), 2);

    // This takes the count from 2 to 1, and a resource that still has a user keeps its data.
    repository.ReleaseUse(image);
    EXPECT_TRUE(image->hasData);
    repository.ReleaseUse(image);
    // The count is 0 and not -1: the last release unloads the data but leaves the entry, which is
    // what lets the next request find the same instance.
    EXPECT_EQ(repository.GetUseCount(image.get()), 0);
    EXPECT_FALSE(image->IsLoaded());
    EXPECT_FALSE(image->hasData);
    EXPECT_EQ(image->unloads, 1);
    repository.ReleaseUse(image);  // Already at 0: nothing changes.
    EXPECT_EQ(repository.GetUseCount(image.get()), 0);
    EXPECT_EQ(image->unloads, 1);

    // The request finds the entry at 0, loads the old instance again and counts from 1, so
    // pointers held since before the release are usable again.
    EXPECT_EQ(repository.GetXObject(&imageReference), image);
    EXPECT_TRUE(image->IsLoaded());
    EXPECT_TRUE(image->hasData);
    // The first request was load one, the request after the unload is load two.
    EXPECT_EQ(image->loads, 2);
    EXPECT_EQ(repository.GetUseCount(image.get()), 1);

    // A font drops what it built from its dictionary and builds it again the same way.
    PDFObjectReference fontReference(6, 0);
    auto font =
        std::dynamic_pointer_cast<Testing::TestSimpleFont>(repository.GetFont(&fontReference));
    ASSERT_NE(font, nullptr);
    // The code of "A" is 65, which is /FirstChar, so it takes the first of the /Widths: 667
    // thousandths give 0.667.
    EXPECT_FLOAT_EQ(font->GetWidth("A"), 0.667f);
    repository.ReleaseUse(font);
    EXPECT_FALSE(font->IsLoaded());
    EXPECT_EQ(font->GetEncoding(), nullptr);
    EXPECT_EQ(repository.GetFont(&fontReference), font);
    EXPECT_TRUE(font->IsLoaded());
    EXPECT_FLOAT_EQ(font->GetWidth("A"), 0.667f);
    // The dictionary has no font descriptor, so each load describes the font from its base font
    // name: once at first and once after the release.
    EXPECT_EQ(font->descriptionsFromBaseFont, 2);
}

TEST_F(RepositoryTest, AReloadThatFailsDropsTheReferenceAndIsNotTriedAgain) {
    ObjectFile objects({{4, "<< /Length 3 /Subtype /Form >>\nstream\nabc\nendstream"}});
    auto factory = std::make_shared<TestFactory>();
    Repository repository(objects.File(), factory);
    PDFObjectReference reference(4, 0);
    auto form = std::static_pointer_cast<TestXObject>(repository.GetXObject(&reference));
    ASSERT_NE(form, nullptr);
    // The only use goes, which unloads the form; the next request therefore has to load it from
    // the file again.
    repository.ReleaseUse(form);
    ASSERT_FALSE(form->IsLoaded());

    // The object changes under the resource: its next load fails.
    auto failing = ObjectText::Parse("<< /Subtype /Form /Fail true >>stream(abc)");
    // The file takes shared ownership, so the parsed object is released from its unique_ptr and
    // handed over under the same number 4.
    objects.File().SetObject(std::shared_ptr<PDFObject>(failing.release()), 4, 0);
    // A failed reload still answers the known instance, unlike a failed first load, which gives
    // null. A caller that gets a resource back must look at IsLoaded() before relying on its
    // contents.
    EXPECT_EQ(repository.GetXObject(&reference), form);
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_FALSE(form->HasReference());
    // Taken after the failure, so the comparison below shows that neither releasing nor adding a
    // use starts another load.
    const int loads = form->loads;
    repository.ReleaseUse(form);
    repository.AddUse(form);
    EXPECT_EQ(form->loads, loads);
}

TEST_F(RepositoryTest, MissingObjectsGiveNothingAndAreAskedForAgain) {
    ObjectFile objects({});
    auto factory = std::make_shared<TestFactory>();
    Repository repository(objects.File(), factory);
    PDFObjectReference missing(40, 0);
    EXPECT_EQ(repository.GetXObject(&missing), nullptr);
    // The miss is not remembered; an entry made here would keep the object added below from being
    // found.
    EXPECT_EQ(repository.GetXObjects().GetEntryCount(), 0u);

    auto stream = ObjectText::Parse("<< /Subtype /PS >>stream(x)");
    objects.File().SetObject(std::shared_ptr<PDFObject>(stream.release()), 40, 0);
    std::shared_ptr<XObject> later = repository.GetXObject(&missing);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetSubtype(), XObject::kPostScript);
}

TEST_F(RepositoryTest, RegisterReplacesEntriesAndRefusesEmptyResources) {
    ObjectFile objects({});
    Repository repository(objects.File());
    EXPECT_FALSE(repository.Register(nullptr, 3));
    auto first = std::make_shared<CGraphics_State>();
    auto second = std::make_shared<CGraphics_State>();
    // The three calls leave entries 9 and 3 both on the second state: 9 first holds the first
    // state, 3 takes the second, and then 9 is overwritten.
    EXPECT_TRUE(repository.Register(first, 9));
    EXPECT_TRUE(repository.Register(second, 3));
    EXPECT_TRUE(repository.Register(second, 9));
    // With entry 9 replaced, no entry holds the first state any more, so its count is that of an
    // unknown resource.
    EXPECT_EQ(repository.GetUseCount(first.get()), -1);
    PDFObjectReference reference(9, 0);
    EXPECT_EQ(repository.GetGraphicsState(&reference), second);
    // Uses count on the first entry of a resource, the one with the lowest number.
    EXPECT_EQ(repository.GetUseCount(second.get()), 1);
    std::vector<std::shared_ptr<CGraphics_State>> all = repository.GetGraphicsStates().GetAll();
    // The list has one element for each entry, not for each distinct resource, so the second state
    // appears twice.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], second);
    // Property lists have no repository.
    class PropertyList final : public Resource {
    public:
        // The refusal depends on this kind alone, so the overrides below have nothing to do.
        PropertyList() : Resource(kPropertyList) {}
        void DoLoad(PDFObject*, ResourceContext*) override {}
        std::unique_ptr<PDFObject> DoSave(ResourceContext*) override { return nullptr; }
        void DoUnload() override {}
    };
    EXPECT_FALSE(repository.Register(std::make_shared<PropertyList>(), 12));
}

// One row of the colour space table: the object as PDF text and the space it must give.
struct ColorSpaceCase {
    const char* object;
    // "none", "gray", "rgb", "cmyk", "pattern" (the shared ones) or a kind for a new space.
    const char* expected;
    // Compared only in rows that expect "new"; the 0 in the other rows is not looked at.
    int32_t kind;
};

TEST_F(RepositoryTest, ColourSpacesByNameAndArray) {
    // Names match by case, so /devicergb gives nothing, and the short forms /G, /RGB and /CMYK are
    // taken like the long ones. A family that needs parameters, such as /CalRGB, gives nothing as
    // a bare name but a new space as an array with its dictionary. A device name alone in an array
    // still gives the shared space.
    const ColorSpaceCase cases[] = {
        {"/DeviceGray", "gray", 0},
        {"/G", "gray", 0},
        {"/RGB", "rgb", 0},
        {"/CMYK", "cmyk", 0},
        {"/Pattern", "pattern", 0},
        {"/CalRGB", "none", 0},
        {"/ICCBased", "none", 0},
        {"/devicergb", "none", 0},
        {"[/RGB]", "rgb", 0},
        {"[/DeviceCMYK]", "cmyk", 0},
        {"[/CalRGB << /WhitePoint [0.95 1 1.09] >>]", "new", ColorSpace::kCalRgb},
        {"[/CalGray << /WhitePoint [0.95 1 1.09] >>]", "new", ColorSpace::kCalGray},
        {"[/Lab << /WhitePoint [0.95 1 1.09] >>]", "new", ColorSpace::kLab},
        {"[/I /DeviceRGB 1 <FF000000FF00>]", "new", ColorSpace::kIndexed},
        {"[/Pattern /DeviceRGB]", "new", ColorSpace::kPattern},
        {"[/Separation /Spot /DeviceGray << /FunctionType 2 /Domain [0 1] /N 1 >>]", "new",
         ColorSpace::kSeparation},
        {"[/Foo]", "none", 0},
        {"[1 2]", "none", 0},
        {"<< /DeviceRGB 1 >>", "none", 0},
        {"7", "none", 0},
    };
    ObjectFile objects({});
    Repository repository(objects.File());
    for (const ColorSpaceCase& c : cases) {
        // Adds the object text to failure messages, since all rows fail on the same lines.
        SCOPED_TRACE(c.object);
        auto object = ObjectText::Parse(c.object);
        std::shared_ptr<ColorSpace> space = repository.GetColorSpace(object.get());
        const std::string expected = c.expected;
        if (expected == "none") {
            EXPECT_EQ(space, nullptr);
            continue;
        }
        // A fatal failure leaves the whole test, so the rows after a missing space are not run.
        ASSERT_NE(space, nullptr);
        if (expected == "gray")
            EXPECT_EQ(space, ColorSpaceDeviceGray::GetShared());
        else if (expected == "rgb")
            EXPECT_EQ(space, ColorSpaceDeviceRgb::GetShared());
        else if (expected == "cmyk")
            EXPECT_EQ(space, ColorSpaceDeviceCmyk::GetShared());
        else if (expected == "pattern")
            EXPECT_EQ(space, ColorSpacePattern::GetShared());
        else {
            EXPECT_EQ(space->GetSpaceKind(), c.kind);
            EXPECT_TRUE(space->IsLoaded());
            // Matters for [/Pattern /DeviceRGB]: it has the same kind as the shared pattern space
            // but carries an underlying space, so it must be an instance of its own.
            EXPECT_NE(space, ColorSpacePattern::GetShared());
        }
    }
    // An empty array fails with the array's range error.
    auto empty = ObjectText::Parse("[]");
    // This differs from [1 2] in the table, which has a first element of the wrong type and gives
    // null without an error.
    EXPECT_THROW(repository.GetColorSpace(empty.get()), std::out_of_range);
}

TEST_F(RepositoryTest, AnIndirectDeviceSpaceDoesNotBecomeTheDocumentsObject) {
    // Both forms are covered, a name and an array holding a name, because each leads to a
    // process-wide instance.
    ObjectFile objects({{3, "/DeviceRGB"}, {4, "[/DeviceGray]"}});
    Repository repository(objects.File());
    PDFObjectReference rgb(3, 0);
    PDFObjectReference gray(4, 0);
    EXPECT_EQ(repository.GetColorSpace(&rgb), ColorSpaceDeviceRgb::GetShared());
    EXPECT_EQ(repository.GetColorSpace(&gray), ColorSpaceDeviceGray::GetShared());
    // The process-wide instances keep no reference of this file: another document writes
    // them as their names.
    EXPECT_FALSE(ColorSpaceDeviceRgb::GetShared()->HasReference());
    EXPECT_FALSE(ColorSpaceDeviceGray::GetShared()->HasReference());
    // The shared instance does get an entry and a count in this repository; only the reference on
    // the instance itself is withheld.
    EXPECT_EQ(repository.GetUseCount(ColorSpaceDeviceRgb::GetShared().get()), 1);
}

// One row of the shading, pattern and XObject tables. The expected text is a letter for the
// resource class followed by its type number, such as "S3" for a shading of type 3.
struct KindCase {
    const char* object;
    const char* made;  // What the factory was asked for; empty for nothing.
};

TEST_F(RepositoryTest, ShadingsPatternsAndXObjectsByTheirTypes) {
    // The type decides whether a stream is required: 1 and 3 are made from a plain dictionary, 7
    // from a stream, and 4 without a stream or 2 with one gives nothing. A real number such as 3.0
    // is accepted, a name is not, and 2 0 R points to an object that this empty file does not
    // have.
    const KindCase shadings[] = {
        {"<< /ShadingType 1 >>", "S1"},
        {"<< /ShadingType 3.0 >>", "S3"},
        {"<< /ShadingType 4 >>", ""},
        {"<< /ShadingType 2 >>stream(x)", ""},
        {"<< /ShadingType 7 >>stream(x)", "S7"},
        {"<< /ShadingType 8 >>stream(x)", ""},
        {"<< /ShadingType /Axial >>", ""},
        {"<< /ShadingType 2 0 R >>", ""},
        {"<< >>", ""},
        {"[2]", ""},
    };
    // Type 2 must be a plain dictionary and type 1 a stream. The real number 2.0 is accepted for
    // the dictionary, while 1.0 on a stream is not.
    const KindCase patterns[] = {
        {"<< /PatternType 2 >>", "P2"},
        {"<< /PatternType 2.0 >>", "P2"},
        {"<< /PatternType 1 >>", ""},
        {"<< /PatternType 1 >>stream(x)", "P1"},
        {"<< /PatternType 1.0 >>stream(x)", ""},
        {"<< /PatternType 2 >>stream(x)", ""},
        {"<< >>stream(x)", ""},
    };
    // A stream whose /Subtype is absent, not a name or unknown counts as a form, X1. Without a
    // stream there is no XObject, even with a known subtype.
    const KindCase xobjects[] = {
        {"<< /Subtype /Image >>stream(x)", "X0"},
        {"<< /Subtype /Form >>stream(x)", "X1"},
        {"<< /Subtype /PS >>stream(x)", "X2"},
        {"<< >>stream(x)", "X1"},
        {"<< /Subtype 4 >>stream(x)", "X1"},
        {"<< /Subtype /Other >>stream(x)", "X1"},
        {"<< /Subtype /Image >>", ""},
    };
    ObjectFile objects({});
    auto factory = std::make_shared<TestFactory>();
    Repository repository(objects.File(), factory);
    // Runs one row through the getter it is given. A fatal assertion returns only from this
    // lambda, so the remaining rows are still checked.
    const auto check = [&](const KindCase& c, auto get) {
        SCOPED_TRACE(c.object);
        // The factory is shared by all rows; without this the list would also hold what earlier
        // rows made.
        factory->made.clear();
        auto object = ObjectText::Parse(c.object);
        std::shared_ptr<Resource> resource = get(object.get());
        if (*c.made == '\0') {
            EXPECT_EQ(resource, nullptr);
            // A null result is not enough: the object must be turned down before the factory is
            // asked for anything.
            EXPECT_TRUE(factory->made.empty());
            return;
        }
        ASSERT_NE(resource, nullptr);
        EXPECT_TRUE(resource->IsLoaded());
        // Comparing the whole list also shows that the factory was asked exactly once.
        EXPECT_EQ(factory->made, std::vector<std::string>{c.made});
    };
    for (const KindCase& c : shadings)
        check(c, [&](PDFObject* o) { return repository.GetShading(o); });
    for (const KindCase& c : patterns)
        check(c, [&](PDFObject* o) { return repository.GetPattern(o); });
    for (const KindCase& c : xobjects)
        check(c, [&](PDFObject* o) { return repository.GetXObject(o); });
}

TEST_F(RepositoryTest, AnXObjectThatFailsToLoadIsAbsentButOtherLoadErrorsPass) {
    ObjectFile objects({{4, "<< /Length 1 /Subtype /Form /Fail true >>\nstream\nx\nendstream"},
                        {5, "[/Indexed /DeviceRGB -1 <00>]"}});
    auto factory = std::make_shared<TestFactory>();
    Repository repository(objects.File(), factory);
    PDFObjectReference form(4, 0);
    // The load error of an XObject is swallowed and becomes null, so a caller sees a broken one
    // just as it sees a missing one.
    EXPECT_EQ(repository.GetXObject(&form), nullptr);
    EXPECT_EQ(repository.GetXObjects().GetEntryCount(), 0u);
    PDFObjectReference indexed(5, 0);
    // A colour space lets its load error through, here for the negative highest index -1. The
    // entry is made only after a successful load, so the count below stays 0.
    EXPECT_THROW(repository.GetColorSpace(&indexed), CObjects_Exception);
    EXPECT_EQ(repository.GetColorSpaces().GetEntryCount(), 0u);
}

TEST_F(RepositoryTest, WithoutAFactoryOnlyColourSpacesStatesAndFontsAreKnown) {
    ObjectFile objects({});
    Repository repository(objects.File());
    for (const char* text :
         {"<< /Subtype /Form >>stream(x)", "<< /ShadingType 2 >>", "<< /PatternType 2 >>"}) {
        // Each text goes to all three getters, so two of the calls also get an object of a foreign
        // type, which must give null as well.
        auto object = ObjectText::Parse(text);
        EXPECT_EQ(repository.GetXObject(object.get()), nullptr);
        EXPECT_EQ(repository.GetShading(object.get()), nullptr);
        EXPECT_EQ(repository.GetPattern(object.get()), nullptr);
    }
    // Fonts are the font library's classes.
    EXPECT_EQ(repository.GetFactory().GetFontMakers().makers, EngineFontMakers().makers);
    // An array is no font dictionary, even with a font subtype in it, and gives null where a
    // dictionary without a usable subtype would throw.
    auto notFont = ObjectText::Parse("[/TrueType]");
    EXPECT_EQ(repository.GetFont(notFont.get()), nullptr);
}

TEST_F(RepositoryTest, FontsAreMadeForTheirSubtypeWithTheRepositorysLibraryAndLoaded) {
    ObjectFile objects({{3,
                         "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding "
                         "/WinAnsiEncoding /FirstChar 32 /LastChar 33 /Widths [278 333] "
                         "/ToUnicode /NoSuchCMap >>"},
                        {4, "[/Type1]"}});
    Repository repository(objects.File(), Testing::TestFontFactory());
    PDFObjectReference reference(3, 0);
    auto font = std::dynamic_pointer_cast<Testing::TestSimpleFont>(repository.GetFont(&reference));
    ASSERT_NE(font, nullptr);
    // The addresses are compared: the font has to work with the very FreeType library that the
    // repository's font part owns.
    EXPECT_EQ(&font->GetFreeType(), &repository.GetFonts().GetFreeType());
    // A /ToUnicode that does not load leaves the font usable through its encoding.
    EXPECT_TRUE(font->IsLoaded());
    EXPECT_EQ(font->GetToUnicode(), nullptr);
    EXPECT_EQ(font->UnicodeOf("!"), u'!');
    // Code 33 less /FirstChar 32 is index 1, the second width: 333 thousandths give 0.333.
    EXPECT_FLOAT_EQ(font->GetWidth("!"), 0.333f);
    EXPECT_EQ(repository.GetFont(&reference), font);
    EXPECT_EQ(repository.GetUseCount(font.get()), 2);
    std::unique_ptr<PDFObject> saved = font->Save(&repository);
    ASSERT_NE(saved, nullptr);
    // A font that came from an indirect object is saved as a reference to that object, so its
    // dictionary is not written a second time.
    ASSERT_EQ(saved->GetType(), EPOT_Reference);
    EXPECT_EQ(saved->AsReference()->GetObjectNumber(), 3u);

    // A direct font is a new instance each time, written back as a copy of itself.
    auto direct = ObjectText::Parse(
        "<< /Subtype /Type1 /BaseFont /F /FirstChar 65 /LastChar 65 "
        "/Widths [500] >>");
    std::shared_ptr<FontResource> first = repository.GetFont(direct.get());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(repository.GetFont(direct.get()), first);
    std::unique_ptr<PDFObject> copy = first->Save(&repository);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(direct.get()));

    PDFObjectReference array(4, 0);
    EXPECT_EQ(repository.GetFont(&array), nullptr);
    // Only object 3 is counted: the direct fonts have no number to be kept under, and the array in
    // object 4 gave no font.
    EXPECT_EQ(repository.GetFonts().GetEntryCount(), 1u);
}

TEST_F(RepositoryTest, TheFontLibrarysClassesServeTheFontsOfTheirSubtype) {
    ObjectFile objects({{3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                        {4,
                         "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 65 "
                         "/LastChar 65 /Widths [611] /FontDescriptor 5 0 R >>"},
                        {5, "<< /Type /FontDescriptor /FontName /Arial /Flags 32 >>"},
                        {6, "<< /Type /Font /Subtype /OpenType /BaseFont /Courier >>"}});
    // No factory is passed, so the repository falls back on the font library's own classes.
    Repository repository(objects.File());
    PDFObjectReference helvetica(3, 0);
    auto type1 = std::dynamic_pointer_cast<Type1FontResource>(repository.GetFont(&helvetica));
    ASSERT_NE(type1, nullptr);
    EXPECT_TRUE(type1->IsLoaded());
    EXPECT_FLOAT_EQ(type1->GetWidth("A"), 0.667f);  // the standard face's width
    EXPECT_EQ(type1->UnicodeOf("A"), u'A');
    // Released by its last user and used again, it loads anew from its object.
    repository.ReleaseUse(type1);
    EXPECT_FALSE(type1->IsLoaded());
    EXPECT_EQ(repository.GetFont(&helvetica), type1);
    EXPECT_TRUE(type1->IsLoaded());
    EXPECT_FLOAT_EQ(type1->GetWidth("A"), 0.667f);

    PDFObjectReference arial(4, 0);
    auto trueType = std::dynamic_pointer_cast<TrueTypeFontResource>(repository.GetFont(&arial));
    ASSERT_NE(trueType, nullptr);
    // The width is the 611 of the dictionary; the descriptor names no embedded font program.
    EXPECT_FLOAT_EQ(trueType->GetWidth("A"), 0.611f);
    EXPECT_EQ(trueType->UnicodeOf("A"), u'A');

    PDFObjectReference other(6, 0);
    // The subtype /OpenType on a standard base font name is served by the Type 1 class.
    auto courier = std::dynamic_pointer_cast<Type1FontResource>(repository.GetFont(&other));
    ASSERT_NE(courier, nullptr);
    // The dictionary has no /Widths, so this is the fixed width of the standard Courier face.
    EXPECT_FLOAT_EQ(courier->GetWidth("A"), 0.6f);
    // Fonts 3, 4 and 6 have entries; object 5 is a descriptor, read as part of font 4.
    EXPECT_EQ(repository.GetFonts().GetEntryCount(), 3u);
}

// Unlike an XObject, a font that cannot be made throws, and GetFont passes the message on
// unchanged.
TEST_F(RepositoryTest, ErrorsOfTheFontFactoryAndOfTheLoadReachTheCallerAndMakeNoEntry) {
    struct Case {
        const char* font;
        const char* message;
    };
    // The first three rows fail while the class is being chosen: no subtype, an unknown
    // descendant, a kind that the test factory does not offer. The last gets its class and fails
    // in the load, on a name where a width has to be a number.
    const Case cases[] = {
        {"<< /Type /Font /BaseFont /F >>", "Dictionary have not entry: Subtype"},
        {"<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType1 >>] >>",
         "Unknown Descendant Font"},
        {"<< /Subtype /Type3 >>", "Font kind not available: Type3"},
        {"<< /Subtype /Type1 /BaseFont /F /FirstChar 65 /LastChar 65 /Widths [/a] >>",
         "Bad object type"},
    };
    for (const Case& c : cases) {
        // A new file and repository for each row make the entry count at the end speak for that
        // row alone.
        ObjectFile objects({{7, c.font}});
        Repository repository(objects.File(), Testing::TestFontFactory());
        PDFObjectReference reference(7, 0);
        try {
            repository.GetFont(&reference);
            // Reached only if nothing was thrown; the failure is not fatal, so the other rows
            // still run.
            ADD_FAILURE() << c.font << " gave a font";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.font;
        }
        EXPECT_EQ(repository.GetFonts().GetEntryCount(), 0u) << c.font;
    }
    // The same errors of the class choice with the font library's own classes.
    ObjectFile objects({{7, cases[0].font}, {8, cases[1].font}});
    Repository repository(objects.File());
    for (uint32_t number : {7u, 8u}) {
        PDFObjectReference reference(number, 0);
        EXPECT_THROW(repository.GetFont(&reference), std::runtime_error) << number;
    }
}

TEST_F(RepositoryTest, GraphicsStatesWrittenAnewAreRegisteredAndKeepTheirReference) {
    ObjectFile objects({});
    Repository repository(objects.File());
    auto state = std::make_shared<CGraphics_State>();
    state->SetFillAlpha(0.5f);
    state->SetBlendMode(1);
    // The state has no reference yet, so saving it writes a new indirect object into the file and
    // answers a reference to it.
    std::unique_ptr<PDFObject> saved = state->Save(&repository);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->GetType(), EPOT_Reference);
    const uint32_t number = saved->AsReference()->GetObjectNumber();
    // Filed under the number just written, the state itself answers later requests; without the
    // entry, a request would load a second instance from the saved object.
    EXPECT_TRUE(repository.Register(state, number));
    PDFObjectReference reference(number, 0);
    EXPECT_EQ(repository.GetGraphicsState(&reference), state);
    // The next save answers the same reference.
    std::unique_ptr<PDFObject> again = state->Save(&repository);
    // The state remembers its reference, so repeated saves do not add further objects to the file.
    EXPECT_TRUE(again->IsEqual(saved.get()));
}

}  // namespace
}  // namespace Core
