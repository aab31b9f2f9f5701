// The document catalog: validation of its keys, what it keeps and how it writes itself back.

#include "engine/document/structure/pdf_root.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/catalog_name_trees.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_named_destinations.h"
#include "engine/document/structure/test_document_file.h"
#include "engine/document/structure/test_objects.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"

namespace Core {
namespace {

using Testing::DocumentFileTest;
using ::testing::HasSubstr;
using Testing::Saved;

// Shows the value as stored, without resolving it: a reference appears as "3 0 R" and an absent
// key as "(none)". Saved takes a non-const object, hence the cast.
std::string Entry(const PDFObjectDictionary& dictionary, std::string_view key) {
    const PDFObject* value = dictionary.GetObject(key);
    return value == nullptr ? "(none)" : Saved(const_cast<PDFObject&>(*value));
}

class CatalogTest : public DocumentFileTest {
protected:
    // Object 1 is the catalog with these entries, 2 an empty page tree; 3 and up are extras.
    std::unique_ptr<CPDF_Root> Catalog(const std::string& entries,
                                       std::map<uint32_t, std::string> extra = {}) {
        // emplace does not replace an existing key, so a test that passes its own object 1 or 2 in
        // extra overrides these defaults.
        extra.emplace(1, "<< " + entries + " >>");
        extra.emplace(2, "<< /Type /Pages /Kids [] /Count 0 >>");
        // This destroys the file of an earlier call. A CPDF_Root holds its file by reference, so a
        // test must be done with one root's file access before it calls Catalog again.
        file_ = LoadObjects(extra);
        return std::make_unique<CPDF_Root>(*file_, *GetDictionary(*file_, 1),
                                           PDFObjectReference(1, 0));
    }

    // Uses the default page tree, object 2, for tests that do not care which root is written.
    std::shared_ptr<PDFObjectDictionary> SaveCatalog(CPDF_Root& root) {
        return root.Save(PDFObjectReference(2, 0));
    }

    // The value of the key in the saved catalog, resolved once when it is a reference.
    std::string SavedIndirect(const PDFObjectDictionary& catalog, std::string_view key) {
        const PDFObject* value = catalog.GetObject(key);
        if (value == nullptr) {
            return "(none)";
        }
        return Saved(*const_cast<PDFObject*>(value)->Resolve(*file_));
    }

    // The exception type is a parameter because the constructor reports errors through different
    // classes: CRoot_Exception, CCore_Exception and the wrappers' CDocument_Exception. The root
    // itself is discarded, as only the error text matters.
    template <class Exception>
    std::string CatalogError(const std::string& entries, int32_t code) {
        return ErrorOf<Exception>([&] { Catalog(entries); }, code);
    }

    // As a fixture member it outlives the roots that are local to a test body.
    std::unique_ptr<PDFFile> file_;
};

TEST_F(CatalogTest, KeepsWhatItKnowsAndWritesEveryOtherKeyBack) {
    // /Foo and /Bar are keys the catalog has no branch for, so they exercise the map of other
    // entries, once with a number and once with an array that contains a reference.
    auto root = Catalog(
        "/Type /Catalog /Version /1.6 /Pages 2 0 R /PageLayout /TwoColumnLeft /PageMode "
        "/UseOutlines /Outlines 3 0 R /Foo 1 /Bar [(x) 4 0 R] /URI << /Base (http://a/) >> "
        "/Lang (de-DE) /NeedsRendering true /Metadata 4 0 R /OpenAction [2 0 R /Fit]",
        {{3, "<< /Type /Outlines /Count 0 >>"}, {4, "<< /Length 0 >>\nstream\n\nendstream"}});
    EXPECT_EQ(root->GetType(), "Catalog");
    EXPECT_EQ(root->GetVersion(), "1.6");
    EXPECT_EQ(root->GetPagesReference()->GetObjectNumber(), 2u);
    EXPECT_EQ(root->GetPageLayout(), "TwoColumnLeft");
    EXPECT_EQ(root->GetPageMode(), "UseOutlines");
    EXPECT_NE(root->GetOutlines(), nullptr);
    EXPECT_NE(root->GetOpenActionArray(), nullptr);
    EXPECT_TRUE(root->GetNeedsRendering());
    EXPECT_EQ(root->GetNamedDestinations(), nullptr);

    // The file defines no object 7, which shows that Save writes the page-tree reference without
    // resolving it.
    std::shared_ptr<PDFObjectDictionary> saved = root->Save(PDFObjectReference(7, 0));
    EXPECT_EQ(Entry(*saved, "Type"), "/Catalog");
    EXPECT_EQ(Entry(*saved, "Version"), "/1.6");
    EXPECT_EQ(Entry(*saved, "Pages"), "7 0 R");  // the caller's page tree, not the loaded one
    EXPECT_EQ(Entry(*saved, "PageLayout"), "/TwoColumnLeft");
    EXPECT_EQ(Entry(*saved, "PageMode"), "/UseOutlines");
    // Outlines was already a reference, so it keeps number 3 and no new object is made for it.
    EXPECT_EQ(Entry(*saved, "Outlines"), "3 0 R");
    EXPECT_EQ(Entry(*saved, "Foo"), "1");
    EXPECT_EQ(Entry(*saved, "Bar"), "[(x) 4 0 R]");
    EXPECT_EQ(Entry(*saved, "URI"), "<</Base(http://a/)>>");
    EXPECT_EQ(Entry(*saved, "Lang"), "(de-DE)");
    EXPECT_EQ(Entry(*saved, "NeedsRendering"), "true");
    EXPECT_EQ(Entry(*saved, "Metadata"), "4 0 R");
    EXPECT_EQ(Entry(*saved, "OpenAction"), "[2 0 R /Fit]");
    EXPECT_EQ(Entry(*saved, "Names"), "(none)");

    // The same root wrote /Metadata just before, so the flag affects a single Save and does not
    // drop the loaded reference.
    EXPECT_EQ(Entry(*root->Save(PDFObjectReference(7, 0), true), "Metadata"), "(none)");
}

TEST_F(CatalogTest, DirectDictionariesAndArraysBecomeIndirect) {
    // Three of the entries are direct values and /AcroForm is already a reference, so both paths
    // through the wrappers are covered.
    auto root = Catalog(
        "/Type /Catalog /Pages 2 0 R /ViewerPreferences << /HideToolbar true >> "
        "/OutputIntents [<< /S /GTS_PDFA1 >>] /AcroForm 3 0 R /MarkInfo << /Marked true >>",
        {{3, "<< /Fields [] >>"}});
    std::shared_ptr<PDFObjectDictionary> saved = SaveCatalog(*root);
    for (const char* key : {"ViewerPreferences", "OutputIntents", "MarkInfo", "AcroForm"}) {
        // An assertion is needed here because the next line dereferences the result.
        ASSERT_NE(saved->GetObject(key), nullptr) << key;
        EXPECT_EQ(saved->GetObject(key)->GetType(), EPOT_Reference) << key;
    }
    EXPECT_EQ(Entry(*saved, "AcroForm"), "3 0 R");
    // Following the new reference shows that the content was moved into the indirect object
    // unchanged.
    EXPECT_EQ(SavedIndirect(*saved, "ViewerPreferences"), "<</HideToolbar true>>");
    EXPECT_EQ(SavedIndirect(*saved, "OutputIntents"), "[<</S/GTS_PDFA1>>]");
    // A second save reuses the objects made by the first.
    EXPECT_EQ(Entry(*SaveCatalog(*root), "ViewerPreferences"), Entry(*saved, "ViewerPreferences"));
}

TEST_F(CatalogTest, PageLabelsKeepTheirForm) {
    // Page labels are the exception to the rule tested above: a direct dictionary stays inside the
    // saved catalog.
    auto direct = Catalog("/Pages 2 0 R /PageLabels << /Nums [0 << /S /r >>] >>");
    EXPECT_EQ(direct->GetType(), "");  // a missing /Type is accepted
    EXPECT_EQ(Entry(*SaveCatalog(*direct), "PageLabels"), "<</Nums[0 <</S/r>>]>>");
    ASSERT_NE(direct->ResolvePageLabels(), nullptr);

    auto indirect = Catalog("/Pages 2 0 R /PageLabels 3 0 R", {{3, "<< /Nums [] >>"}});
    EXPECT_EQ(Entry(*SaveCatalog(*indirect), "PageLabels"), "3 0 R");
    EXPECT_EQ(Saved(*const_cast<PDFObjectDictionary*>(indirect->ResolvePageLabels())),
              "<</Nums[]>>");

    // The constructor takes any reference without looking at its target, so the array in object 3
    // shows up only when the labels are resolved.
    auto broken = Catalog("/Pages 2 0 R /PageLabels 3 0 R", {{3, "[1]"}});
    EXPECT_EQ(broken->ResolvePageLabels(), nullptr);
}

TEST_F(CatalogTest, DroppedEntries) {
    // A null value counts as absent; a named OpenAction and a bad /Lang are dropped.
    auto root = Catalog("/Type /Catalog /Pages 2 0 R /Outlines null /OpenAction /Start /Lang 5");
    // Getting this far also shows that /Lang 5 does not make the constructor fail; its exception
    // is caught inside.
    std::shared_ptr<PDFObjectDictionary> saved = SaveCatalog(*root);
    EXPECT_EQ(Entry(*saved, "Outlines"), "(none)");
    EXPECT_EQ(Entry(*saved, "OpenAction"), "(none)");
    EXPECT_EQ(Entry(*saved, "Lang"), "(none)");
    EXPECT_EQ(Entry(*saved, "NeedsRendering"), "(none)");

    // The string form of a named destination is dropped just like the name form above.
    auto stringAction = Catalog("/Pages 2 0 R /OpenAction (Start) /NeedsRendering false");
    saved = SaveCatalog(*stringAction);
    EXPECT_EQ(Entry(*saved, "OpenAction"), "(none)");
    // An explicit false is saved the same way as a missing key.
    EXPECT_EQ(Entry(*saved, "NeedsRendering"), "(none)");

    auto referenced = Catalog("/Pages 2 0 R /OpenAction 3 0 R /Lang <656E>",
                              {{3, "<< /S /JavaScript /JS (1) >>"}});
    saved = SaveCatalog(*referenced);
    // The action stays a reference to object 3; its dictionary is not copied into the catalog.
    EXPECT_EQ(Entry(*saved, "OpenAction"), "3 0 R");
    // The hexadecimal notation survives, with its digits written in lower case.
    EXPECT_EQ(Entry(*saved, "Lang"), "<656e>");
    auto dictionary = Catalog("/Pages 2 0 R /OpenAction << /S /Named /N /NextPage >>");
    // /N comes before /S although the source has them the other way round, so the expected text
    // follows the sorted key order of the output.
    EXPECT_EQ(Entry(*SaveCatalog(*dictionary), "OpenAction"), "<</N/NextPage/S/Named>>");
}

TEST_F(CatalogTest, MalformedKeysFail) {
    // Each row holds just the faulty key. That is enough, because the constructor does not insist
    // on /Type or /Pages being present.
    const struct {
        const char* entries;
        const char* message;
    } rootErrors[] = {
        {"/Type (Catalog)", "Message: Root key /Type isn't name object\n"},
        {"/Version 1.6", "Message: Root key /Version isn't name object\n"},
        {"/Pages [2 0 R]", "Message: "},
        {"/PageLabels [0]", "Message: Root key /PageLabels isn't dictionaryor reference\n"},
        {"/PageLayout (OneColumn)", "Message: Root key /PageLayout isn't name object\n"},
        {"/PageMode 1", "Message: Root key /PageMode isn't name object\n"},
        {"/NeedsRendering 1", "Message: Root key /NeedsRendering isn't boolean\n"},
    };
    for (const auto& c : rootErrors) {
        const std::string error = CatalogError<CRoot_Exception>(c.entries, 34);
        EXPECT_THAT(error, HasSubstr(c.message)) << c.entries;
        // CORE_THROW adds the function name to the text. The plain throw for a wrong /Type value
        // does not, so that case is compared separately as an exact string.
        EXPECT_THAT(error, HasSubstr("Core::CPDF_Root::CPDF_Root")) << c.entries;
    }
    // Passed on as the bare message.
    EXPECT_EQ(CatalogError<CRoot_Exception>("/Type /Pages", 34),
              "Root key /Type doesn't have /Catalog value");
    // Kept out of the table because this key fails with CCore_Exception and not CRoot_Exception.
    EXPECT_THAT(CatalogError<CCore_Exception>("/Metadata << >>", 34), HasSubstr("Metadata"));
    // These are the thirteen keys of the dictionary table plus Names, which has its own branch but
    // uses the same wrapper. A key added to that table belongs here as well.
    for (const char* key :
         {"Names", "Dests", "ViewerPreferences", "Outlines", "AA", "AcroForm", "StructTreeRoot",
          "MarkInfo", "SpiderInfo", "PieceInfo", "OCProperties", "Perms", "Legal", "Collection"}) {
        // An array stands where a dictionary is expected. The newline after the key makes sure
        // that the message is the key and nothing more.
        EXPECT_THAT(CatalogError<CDocument_Exception>(std::string("/") + key + " [1]", 34),
                    HasSubstr(std::string("Message: ") + key + "\n"));
    }
    // Mirrors the array table; the number 5 is neither an array nor a reference.
    for (const char* key : {"Threads", "OutputIntents", "Requirements"}) {
        EXPECT_THAT(CatalogError<CDocument_Exception>(std::string("/") + key + " 5", 34),
                    HasSubstr(std::string("Message: ") + key + "\n"));
    }
}

TEST_F(CatalogTest, NameTreesAreLoadedAndWrittenAsOneLeafEach) {
    // The destination tree has two leaves. Object 5 lists (c) before (b), and object 6 repeats (c)
    // outside its own /Limits, so the test covers unsorted names, duplicates and limits that do
    // not match.
    auto root = Catalog(
        "/Pages 2 0 R /Names 3 0 R",
        {{3, "<< /Dests 4 0 R /JavaScript << /Names [] >> /Unknown << /Names [(a) 1] >> >>"},
         {4, "<< /Kids [5 0 R 6 0 R] >>"},
         {5, "<< /Limits [(b) (c)] /Names [(c) [2 0 R /Fit] (b) [2 0 R /FitH 5]] >>"},
         {6, "<< /Limits [(a) (a)] /Names [(a) 7 0 R (c) [2 0 R /FitB]] >>"},
         {7, "[2 0 R /XYZ 0 792 0]"}});
    NameTreeMap& dests = root->GetNameTrees().Get(CatalogNameTrees::kDests);
    // Object 5 supplies c and b, object 6 adds a and replaces c, which makes three names and not
    // four.
    EXPECT_EQ(dests.GetCount(), 3u);
    EXPECT_EQ(Saved(*dests.Find("c")), "[2 0 R /FitB]");  // the later leaf wins
    EXPECT_TRUE(root->GetNameTrees().Get(CatalogNameTrees::kJavaScript).IsEmpty());

    std::shared_ptr<PDFObjectDictionary> saved = SaveCatalog(*root);
    const std::string names = SavedIndirect(*saved, "Names");
    // Neither the empty JavaScript tree nor the /Unknown entry is written. The object number is
    // given out while saving, so the pattern leaves it open.
    EXPECT_THAT(names, ::testing::MatchesRegex("<</Dests [0-9]+ 0 R>>"));
    // Both /Names and the /Dests inside it are references, so the dictionary has to be resolved
    // first before SavedIndirect can follow the inner one.
    auto* namesDictionary =
        static_cast<PDFObjectDictionary*>(saved->GetObject("Names")->Resolve(*file_));
    // The two leaves are merged into one, sorted by name, and the value of (a) is still the
    // reference to object 7.
    EXPECT_EQ(SavedIndirect(*namesDictionary, "Dests"),
              "<</Names[(a) 7 0 R (b) [2 0 R /FitH 5] (c) [2 0 R /FitB]]>>");

    // Only empty trees: no /Names at all.
    auto empty = Catalog("/Pages 2 0 R /Names << /Dests << /Names [] >> >>");
    EXPECT_EQ(Entry(*SaveCatalog(*empty), "Names"), "(none)");
    // /Names naming the null object leaves the maps empty.
    auto nullNames = Catalog("/Pages 2 0 R /Names 9 0 R");
    // No object 9 is defined, and PDF treats a reference to an undefined object as null.
    EXPECT_TRUE(nullNames->GetNameTrees().IsEmpty());
}

TEST_F(CatalogTest, NamedDestinationsOfTheDestsDictionary) {
    // The entries cover the accepted shapes: a plain array, a reference to a dictionary whose /D
    // is another reference, and a direct dictionary with /D. The remaining three are not valid
    // destinations, yet the catalog loads, since they are judged only when Find asks for them.
    auto root = Catalog("/Pages 2 0 R /Dests 3 0 R",
                        {{3,
                          "<< /Intro [2 0 R /XYZ 0 792 0] /Chapter 4 0 R /Box << /D [5 /Fit] >> "
                          "/Broken << /S /GoTo >> /Number 7 /Short [2 0 R /XYZ 0 792] >>"},
                         {4, "<< /D 6 0 R >>"},
                         {6, "[2 0 R /FitH 700]"}});
    CPDF_Named_Destinations* dests = root->GetNamedDestinations();
    ASSERT_NE(dests, nullptr);
    std::unique_ptr<CPDF_Destination> intro = dests->Find("Intro");
    ASSERT_NE(intro, nullptr);
    // The zeros for left and zoom come back as null, while the top value 792 is kept and written
    // as 792.0.
    EXPECT_EQ(Saved(*intro->ToArray()), "[2 0 R /XYZ null 792.0 null]");
    ASSERT_NE(dests->Find("Chapter"), nullptr);
    // Find follows two references here, from object 4 through its /D to object 6.
    EXPECT_EQ(dests->Find("Chapter")->GetKind(), CPDF_Destination::kFitH);
    // The page is given as a number in this entry, so it is reported as an index; the empty page
    // tree does not matter.
    EXPECT_EQ(dests->Find("Box")->GetPageIndex(), 5);
    // A value of an unusable type gives null, just like a name that does not exist.
    EXPECT_EQ(dests->Find("Number"), nullptr);
    EXPECT_EQ(dests->Find("Missing"), nullptr);
    // A dictionary without /D is an error and not a missing name. The explicit try block allows
    // the code and the message to be checked, and ADD_FAILURE catches the case where nothing is
    // thrown.
    try {
        dests->Find("Broken");
        ADD_FAILURE() << "found";
    } catch (const COutline_Hierarchy_Exception& e) {
        EXPECT_EQ(e.GetCode(), 38);
        EXPECT_THAT(e.what(), HasSubstr("Message: Destination Wrong Structure\n"));
    }
    // /XYZ takes three operands and this entry has two, which counts as a wrong structure and not
    // as a missing destination.
    EXPECT_THROW(dests->Find("Short"), COutline_Hierarchy_Exception);
}

}  // namespace
}  // namespace Core
