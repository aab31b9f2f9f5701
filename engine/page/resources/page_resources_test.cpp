/*
 * Tests the table that gives resources their names on a page, together with the repository that
 * caches instances and counts their uses. Most cases put PDF objects written as text into an
 * in-memory file, build a repository over that file and hand its address to one or more tables.
 * Names then go in through a loaded dictionary or by adding resources, and the checks follow the
 * names, the shared instances, the use counts and the written dictionary. The repository is
 * declared before its tables, so it outlives them. The last case leaves tables aside and drives
 * resources directly through a test context.
 */
#include "engine/page/resources/page_resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/resources/repository.h"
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

// A resource whose save answers what the test wants, of any kind.
class PlainResource final : public Resource {
public:
    // The default empty text makes DoSave answer null, which is how a test gets a resource that
    // cannot be written.
    explicit PlainResource(int32_t kind, std::string saved = "") : Resource(kind), saved_(saved) {}
    void DoLoad(PDFObject*, ResourceContext*) override {}
    std::unique_ptr<PDFObject> DoSave(ResourceContext*) override {
        // The text is parsed anew at each save, so the caller owns a fresh object every time.
        return saved_.empty() ? nullptr : ObjectText::Parse(saved_);
    }
    void DoUnload() override {}

private:
    std::string saved_;
};

// Serialises the object into memory, so that a test can compare the exact text, key order and
// spacing included.
std::string Saved(PDFObject& object) {
    CMemory_Output_Buffer out;
    object.Save(out);
    return out.GetString();
}

class PageResourcesTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no case runs on an engine that did
    // not start.
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    // The cast is unchecked: the text must parse to a dictionary. Ownership passes from the parsed
    // object to the returned pointer through release().
    std::unique_ptr<PDFObjectDictionary> Dictionary(const std::string& text) {
        std::unique_ptr<PDFObject> object = ObjectText::Parse(text);
        return std::unique_ptr<PDFObjectDictionary>(
            static_cast<PDFObjectDictionary*>(object.release()));
    }

    // As a fixture member it is destroyed after the test body returns, so the files, repositories
    // and tables local to a test are gone before it.
    Testing::StartedEngine engine_;
};

TEST_F(PageResourcesTest, NewNamesCountFromTheTableSizeAndSkipTakenOnes) {
    ObjectFile objects({});
    Repository repository(objects.File());
    PageResources resources(&repository);
    std::vector<std::shared_ptr<Resource>> spaces;
    for (int i = 0; i < 4; ++i)
        spaces.push_back(std::make_shared<PlainResource>(Resource::kColorSpace));
    // The number starts at the count of entries of the kind: the table is empty, so the first is
    // 0, then 1, then 2.
    EXPECT_EQ(resources.AddResource(spaces[0]), "Cs0");
    EXPECT_EQ(resources.AddResource(spaces[1]), "Cs1");
    EXPECT_EQ(resources.AddResource(spaces[2]), "Cs2");
    // A resource that already has an entry answers its existing name and gets no second one.
    EXPECT_EQ(resources.AddResource(spaces[1]), "Cs1");

    // Two entries "Cs0" and "Cs2": "Cs2" is taken, so the new one is "Cs3".
    resources.Remove("Cs1", Resource::kColorSpace);
    EXPECT_EQ(resources.AddResource(spaces[3]), "Cs3");
    EXPECT_EQ(resources.GetName(spaces[3].get()), "Cs3");
    // A removed resource has no name any more, although the test still holds the instance.
    EXPECT_EQ(resources.GetName(spaces[1].get()), "");
}

TEST_F(PageResourcesTest, EachKindHasItsPrefixAndBuiltInSpacesKeepTheirNames) {
    ObjectFile objects({});
    Repository repository(objects.File());
    PageResources resources(&repository);
    const std::pair<int32_t, const char*> kinds[] = {
        {Resource::kGraphicsState, "Gs0"}, {Resource::kColorSpace, "Cs0"},
        {Resource::kPattern, "P0"},        {Resource::kShading, "Sh0"},
        {Resource::kXObject, "X0"},        {Resource::kFont, "F0"},
        {Resource::kPropertyList, ""},
    };
    // The kind is streamed into the message because the loop would otherwise not show which pair
    // failed.
    for (const auto& [kind, name] : kinds)
        EXPECT_EQ(resources.AddResource(std::make_shared<PlainResource>(kind)), name) << kind;
    // Property lists get no generated name: the empty answer above also means that no entry was
    // made.
    EXPECT_TRUE(resources.GetTable(Resource::kPropertyList).empty());

    EXPECT_EQ(resources.AddResource(ColorSpaceDeviceGray::GetShared()), "DeviceGray");
    EXPECT_EQ(resources.AddResource(ColorSpaceDeviceRgb::GetShared()), "DeviceRGB");
    EXPECT_EQ(resources.AddResource(ColorSpaceDeviceCmyk::GetShared()), "DeviceCMYK");
    EXPECT_EQ(resources.AddResource(ColorSpacePattern::GetShared()), "Pattern");
    // The name of a built-in space is found without an entry in the table.
    EXPECT_EQ(resources.GetName(ColorSpaceDeviceRgb::GetShared().get()), "DeviceRGB");
    // A pattern space with a base is a resource of its own.
    EXPECT_EQ(resources.AddResource(std::make_shared<ColorSpacePattern>()), "Cs1");
    // The two entries are "Cs0" from the loop and "Cs1". The four built-in spaces took none, which
    // is also why the count had reached just 1 when "Cs1" was chosen.
    EXPECT_EQ(resources.GetTable(Resource::kColorSpace).size(), 2u);
    EXPECT_EQ(resources.AddResource(nullptr), "");
}

TEST_F(PageResourcesTest, NamesResolveThroughTheSourceTheRepositoryAndTheParent) {
    ObjectFile objects({{5, "[/CalRGB << /WhitePoint [0.95 1 1.09] >>]"},
                        {6, "<< /ColorSpace << /Shared 5 0 R >> >>"}});
    Repository repository(objects.File());
    auto parent = std::make_shared<PageResources>(&repository);
    // The parsed dictionary is a temporary that dies at the end of this statement, while the names
    // are looked up later. Load must therefore not leave the table depending on the caller's
    // dictionary.
    parent->Load(Dictionary("<< /ColorSpace << /Inherited [/CalGray << /WhitePoint [1 1 1] >>] "
                            ">> >>")
                     .get());
    PageResources resources(&repository);
    resources.SetParent(parent);
    resources.Load(Dictionary("<< /ColorSpace << /CS0 5 0 R /DeviceRGB [/CalRGB << /WhitePoint "
                              "[1 1 1] >>] /Bad 7 >> /Font 12 >>")
                       .get());

    // The built-in names win over the dictionary's.
    EXPECT_EQ(resources.Get("DeviceRGB", Resource::kColorSpace), ColorSpaceDeviceRgb::GetShared());
    EXPECT_EQ(resources.Get("Pattern", Resource::kColorSpace), ColorSpacePattern::GetShared());

    std::shared_ptr<Resource> cs0 = resources.Get("CS0", Resource::kColorSpace);
    ASSERT_NE(cs0, nullptr);
    // Loading the table counted no use; the first Get did. The second Get below answers the same
    // instance and still counts, giving 2.
    EXPECT_EQ(repository.GetUseCount(cs0.get()), 1);
    EXPECT_EQ(resources.Get("CS0", Resource::kColorSpace), cs0);
    EXPECT_EQ(repository.GetUseCount(cs0.get()), 2);
    EXPECT_EQ(resources.GetName(cs0.get()), "CS0");

    // Another table over another dictionary naming the same object shares the instance.
    PageResources other(&repository);
    // Object 6 belongs to the object file, so it is passed without taking ownership. The cast
    // relies on its text being a dictionary.
    other.Load(static_cast<PDFObjectDictionary*>(objects.Get(6)));
    EXPECT_EQ(other.Get("Shared", Resource::kColorSpace), cs0);
    // The count belongs to the shared instance, not to a table: two lookups of "CS0" here and one
    // of "Shared" there make 3.
    EXPECT_EQ(repository.GetUseCount(cs0.get()), 3);

    std::shared_ptr<Resource> inherited = resources.Get("Inherited", Resource::kColorSpace);
    ASSERT_NE(inherited, nullptr);
    // The downcast relies on the resource having come from a lookup of the colour space kind.
    EXPECT_EQ(static_cast<ColorSpace&>(*inherited).GetSpaceKind(), ColorSpace::kCalGray);
    EXPECT_EQ(resources.GetName(inherited.get()), "");  // It stands in the parent's table.
    EXPECT_EQ(parent->GetName(inherited.get()), "Inherited");

    // The entry exists, but the number 7 describes no colour space, so the lookup answers null
    // instead of failing. The next name is in neither the table nor its parent.
    EXPECT_EQ(resources.Get("Bad", Resource::kColorSpace), nullptr);
    EXPECT_EQ(resources.Get("Nowhere", Resource::kColorSpace), nullptr);
    EXPECT_EQ(resources.Get("F0", Resource::kFont), nullptr);  // /Font is no dictionary.
    // Names are kept apart by kind: "CS0" is a colour space and is not found among the property
    // lists.
    EXPECT_EQ(resources.Get("CS0", Resource::kPropertyList), nullptr);
    EXPECT_EQ(resources.Get("CS0", 9), nullptr);
}

// Two references are followed here: /Font leads to object 8, whose /F1 leads to the font in object
// 9.
TEST_F(PageResourcesTest, AResourcesDictionaryGivenByReferenceIsResolved) {
    ObjectFile objects({{8, "<< /F1 9 0 R >>"},
                        {9,
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /FirstChar 32 "
                         "/LastChar 32 /Widths [600] >>"}});
    // Fonts are made by the factory, so the cases that load one pass the test font factory instead
    // of relying on the default.
    Repository repository(objects.File(), Testing::TestFontFactory());
    PageResources resources(&repository);
    resources.Load(Dictionary("<< /Font 8 0 R >>").get());
    std::shared_ptr<Resource> font = resources.Get("F1", Resource::kFont);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetKind(), Resource::kFont);
}

TEST_F(PageResourcesTest, BuildDictionaryWritesEveryKindThatHasEntries) {
    ObjectFile objects({{9,
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /FirstChar 32 "
                         "/LastChar 32 /Widths [600] >>"}});
    Repository repository(objects.File(), Testing::TestFontFactory());
    PageResources resources(&repository);
    // A table without entries gives null, not an empty dictionary.
    EXPECT_EQ(resources.BuildDictionary(), nullptr);

    // An unchanged font is written as its old reference.
    PDFObjectReference fontReference(9, 0);
    EXPECT_EQ(resources.AddResource(repository.GetFont(&fontReference)), "F0");
    std::unique_ptr<PDFObjectDictionary> fontOnly = resources.BuildDictionary();
    ASSERT_NE(fontOnly, nullptr);
    EXPECT_EQ(Saved(*fontOnly), "<</Font<</F0 9 0 R>>>>");

    // A resource whose save answers none is left out; its sub-dictionary stays, empty.
    resources.AddResource(std::make_shared<PlainResource>(Resource::kShading));
    resources.AddResource(std::make_shared<PlainResource>(Resource::kXObject, "12 0 R"));
    resources.AddResource(std::make_shared<PlainResource>(Resource::kXObject, "13 0 R"));
    auto properties = std::make_shared<PlainResource>(Resource::kPropertyList, "<< /MCID 3 >>");
    // Adding a property list would give it no name, so the entry is made under a name the test
    // chooses.
    resources.Replace("MC0", properties);
    std::unique_ptr<PDFObjectDictionary> all = resources.BuildDictionary();
    ASSERT_NE(all, nullptr);
    // The order is part of the check: /Properties comes before /Shading although it was added
    // last.
    EXPECT_EQ(Saved(*all),
              "<</Font<</F0 9 0 R>>/Properties<</MC0<</MCID 3>>>>/Shading<<>>/XObject<</X0 12 0 "
              "R/X1 13 0 R>>>>");

    resources.Clear();
    EXPECT_EQ(resources.BuildDictionary(), nullptr);
}

TEST_F(PageResourcesTest, ReleaseAllGivesBackEveryUseTheTableTook) {
    // Content names a resource at every operator that uses it: each lookup is a use, and the
    // table gives them all back, so that the resource unloads once no other table uses it.
    ObjectFile objects({{5, "[/CalRGB << /WhitePoint [0.95 1 1.09] >>]"}});
    Repository repository(objects.File());
    PageResources page(&repository);
    // Two names for one object, so that uses counted by name can be told from uses counted by
    // instance.
    page.Load(Dictionary("<< /ColorSpace << /C 5 0 R /D 5 0 R >> >>").get());
    PageResources other(&repository);
    other.Load(Dictionary("<< /ColorSpace << /C 5 0 R >> >>").get());
    std::shared_ptr<Resource> space;
    for (int use = 0; use < 3; ++use)
        space = page.Get("C", Resource::kColorSpace);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(page.Get("D", Resource::kColorSpace), space);
    // GetUses counts by name: the lookup through "D" is not among the 3 of "C".
    EXPECT_EQ(page.GetUses("C", Resource::kColorSpace), 3);
    EXPECT_EQ(other.Get("C", Resource::kColorSpace), space);
    // Three uses through "C", one through "D" and one through the other table make 5.
    EXPECT_EQ(repository.GetUseCount(space.get()), 5);

    page.ReleaseAll();
    // The page gives back its 3 + 1 uses, so 5 falls to 1.
    EXPECT_EQ(repository.GetUseCount(space.get()), 1) << "the other table's use stays";
    EXPECT_TRUE(space->IsLoaded());
    page.ReleaseAll();  // Nothing left to give back.
    EXPECT_EQ(repository.GetUseCount(space.get()), 1);
    other.ReleaseAll();
    EXPECT_EQ(repository.GetUseCount(space.get()), 0);
    // Reaching 0 unloads the resource but does not destroy it: the test's pointer keeps the
    // instance, which the next lookup finds again.
    EXPECT_FALSE(space->IsLoaded());

    // Used again, it loads again, and a table that takes the names over takes the uses too.
    EXPECT_EQ(page.Get("C", Resource::kColorSpace), space);
    EXPECT_TRUE(space->IsLoaded());
    PageResources taker(&repository);
    taker.TakeOver(page);
    page.ReleaseAll();
    // The one use moved to the taker, so the release by the page changes nothing; had it stayed
    // with both, the count would be given back twice.
    EXPECT_EQ(repository.GetUseCount(space.get()), 1);
    EXPECT_EQ(taker.GetUses("C", Resource::kColorSpace), 1);
    taker.ReleaseAll();
    EXPECT_EQ(repository.GetUseCount(space.get()), 0);
    EXPECT_FALSE(space->IsLoaded());
}

// A colour space and a font, each used once, show the difference: ReleaseAll gives back the use of
// the first and leaves that of the second, which takes an explicit ReleaseResource.
TEST_F(PageResourcesTest, ReleaseAllKeepsFontsInUse) {
    ObjectFile objects({{5, "[/CalRGB << /WhitePoint [0.95 1 1.09] >>]"},
                        {9,
                         "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /FirstChar 32 "
                         "/LastChar 32 /Widths [600] >>"}});
    Repository repository(objects.File(), Testing::TestFontFactory());
    PageResources resources(&repository);
    resources.Load(Dictionary("<< /ColorSpace << /C 5 0 R >> /Font << /F 9 0 R >> >>").get());
    std::shared_ptr<Resource> space = resources.Get("C", Resource::kColorSpace);
    std::shared_ptr<Resource> font = resources.Get("F", Resource::kFont);
    ASSERT_NE(space, nullptr);
    ASSERT_NE(font, nullptr);
    resources.ReleaseAll();
    EXPECT_EQ(repository.GetUseCount(space.get()), 0);
    EXPECT_FALSE(space->IsLoaded());
    EXPECT_EQ(repository.GetUseCount(font.get()), 1);

    resources.ReleaseResource("F", Resource::kFont);
    EXPECT_EQ(repository.GetUseCount(font.get()), 0);
    EXPECT_EQ(resources.GetName(font.get()), "F");  // The entry stays.
    // An unknown name is accepted and does nothing.
    resources.ReleaseResource("Absent", Resource::kFont);
}

TEST_F(PageResourcesTest, ReplaceRemoveAndCopyFrom) {
    ObjectFile objects({});
    Repository repository(objects.File());
    PageResources resources(&repository);
    auto first = std::make_shared<PlainResource>(Resource::kXObject);
    auto second = std::make_shared<PlainResource>(Resource::kXObject);
    EXPECT_EQ(resources.Replace("Im", first), nullptr);
    // Replace hands back the resource that stood under the name, and null when the name was new,
    // as above.
    EXPECT_EQ(resources.Replace("Im", second), first);
    EXPECT_EQ(resources.GetName(first.get()), "");
    EXPECT_EQ(resources.GetName(second.get()), "Im");
    // A null resource is ignored and does not clear the entry: "Im" still leads to the second
    // resource in the checks below.
    EXPECT_EQ(resources.Replace("Im", nullptr), nullptr);
    // One resource under two names answers the first by name.
    resources.Replace("Alias", second);
    EXPECT_EQ(resources.GetName(second.get()), "Alias");
    EXPECT_EQ(resources.AddResource(second), "Alias");

    PageResources copy(&repository);
    copy.CopyFrom(resources, "Im", Resource::kXObject);
    // Copying a name that the source lacks adds no entry, so the copy ends with one.
    copy.CopyFrom(resources, "Missing", Resource::kXObject);
    EXPECT_EQ(copy.GetName(second.get()), "Im");
    EXPECT_EQ(copy.GetTable(Resource::kXObject).size(), 1u);

    // Removing by resource drops one entry, the first by name: "Alias" goes and "Im" stays.
    // Removing by name, below, also hands the resource back.
    resources.Remove(second.get());
    EXPECT_EQ(resources.GetName(second.get()), "Im");
    EXPECT_EQ(resources.Remove("Im", Resource::kXObject), second);
    EXPECT_EQ(resources.GetName(second.get()), "");
    resources.AddResource(first);
    resources.ClearKind(Resource::kXObject);
    EXPECT_TRUE(resources.GetTable(Resource::kXObject).empty());
}

TEST_F(PageResourcesTest, UnloadKeepsAResourceMadeInMemoryAndReloadRecovers) {
    Testing::TestResourceContext context;
    context.file.Put(4, "<< /Subtype /Form >>");
    Testing::TestXObject made(XObject::kForm);
    // Loaded straight from a parsed object, with no reference set, so Unload has nothing to reload
    // it from and keeps the content.
    made.Load(ObjectText::Parse("<< >>stream(x)").get(), &context);
    made.Unload();
    EXPECT_TRUE(made.IsLoaded());  // Nothing could load it again.

    Testing::TestXObject failing(XObject::kForm);
    PDFObjectReference reference(4, 0);
    failing.SetReference(&reference);
    // The object is exchanged before Reload, which reads it through the reference; this text makes
    // the load fail.
    context.file.Put(4, "<< /Fail true >>stream(x)");
    failing.Reload(&context);
    EXPECT_FALSE(failing.IsLoaded());
    // A failed reload also drops the reference, so the good object put there next is not read.
    EXPECT_FALSE(failing.HasReference());
    context.file.Put(4, "<< >>stream(x)");
    failing.Reload(&context);  // No reference any more: nothing is tried.
    EXPECT_FALSE(failing.IsLoaded());
    // The one load counted is the failed attempt; the second Reload did not add another.
    EXPECT_EQ(failing.loads, 1);
}

}  // namespace
}  // namespace Core
