/*
 * Checks how action chains are loaded, replaced, edited and saved, using small documents built in
 * memory from object texts. The fixture's Load builds the file, the catalog and an empty tree;
 * LoadChain then appends the chain that starts at a given object, so a test can load several
 * chains into one tree or clear it in between. Results are compared as a list of kinds or as the
 * saved dictionaries in chain order. The last test also opens the execution log in a temporary
 * folder and reads back what was traced.
 */
#include "engine/document/structure/pdf_action_tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/base/runtime/execution_log.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/structure/pdf_action_kinds.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/document/structure/test_document_file.h"
#include "engine/document/structure/test_objects.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/indirect_object_store.h"

namespace Core {
namespace {

// A document of one page (object 3) with a /Dests name tree and an old /Dests dictionary;
// the test adds its actions from object 10 on.
class PDFActionTreeTest : public Testing::DocumentFileTest {
protected:
    // Starts over with a new file, catalog and tree, so nothing from an earlier call remains in
    // the chain. The map's insert does not replace existing keys: an action numbered 1 to 5 would
    // be ignored in favour of the fixed objects.
    void Load(const std::map<uint32_t, std::string>& actions) {
        std::map<uint32_t, std::string> objects = {
            {1, "<</Type /Catalog /Pages 2 0 R /Names <</Dests 4 0 R>> /Dests 5 0 R>>"},
            {2, "<</Type /Pages /Kids [3 0 R] /Count 1>>"},
            {3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]>>"},
            {4, "<</Names [(chapter) [3 0 R /Fit] (dict) <</D [3 0 R /FitH 100]>>]>>"},
            {5, "<</old [3 0 R /FitV 50]>>"},
        };
        objects.insert(actions.begin(), actions.end());
        file_ = LoadObjects(objects);
        root_ = std::make_unique<CPDF_Root>(*file_, *GetDictionary(*file_, 1),
                                            PDFObjectReference(1, 0));
        tree_ = std::make_unique<PDFActionTree>(root_.get());
    }

    // Goes in through a reference, not a direct dictionary, so that the first action's number is
    // known to the loop check too.
    void LoadChain(uint32_t first) { tree_->Load(CPDF_Dictionary(PDFObjectReference(first, 0))); }

    std::vector<ActionKind> Kinds() const {
        std::vector<ActionKind> kinds;
        for (auto* node = tree_->GetTree().GetRoot()->GetFirstChild(); node != nullptr;
             node = node->GetNext()) {
            kinds.push_back(node->GetPayload()->GetKind());
        }
        return kinds;
    }

    // The action dictionaries of the saved chain, in order, each without its /Next.
    std::vector<std::string> SavedChain() {
        std::vector<std::string> chain;
        // Saving adds new objects to the file; the walk then follows these and not the ones that
        // were loaded.
        std::shared_ptr<PDFObjectReference> next = tree_->Save();
        const PDFObject* link = next.get();
        while (link != nullptr) {
            auto* dictionary = link->As<PDFObjectDictionary>(*file_);
            if (dictionary == nullptr) {
                break;
            }
            // Works on a copy, because the stored dictionary still has to supply its /Next for the
            // following step.
            PDFObjectDictionary copy(*dictionary);
            copy.RemoveObject("Next");
            chain.push_back(Testing::Saved(copy));
            link = dictionary->GetObject("Next");
            if (link != nullptr) {
                EXPECT_EQ(link->GetType(), EPOT_Reference) << "one chain of single references";
            }
        }
        return chain;
    }

    // Builds a whole document for one body. The root action can be dereferenced directly because
    // broken dictionaries also leave a replacement in the tree.
    ActionKind KindOf(const std::string& body) {
        Load({{10, body}});
        LoadChain(10);
        return tree_->GetRootAction()->GetKind();
    }

    // Members are destroyed in reverse order, so the tree goes before the catalog it points to,
    // and the catalog before the file.
    std::unique_ptr<PDFFile> file_;
    std::unique_ptr<CPDF_Root> root_;
    std::unique_ptr<PDFActionTree> tree_;
};

TEST_F(PDFActionTreeTest, KindsFromTheTypeNameAndTheirReplacements) {
    // The GoTo cases cover the ways to name a destination: an explicit array, a string looked up
    // in the name tree of object 4, where (chapter) is an array and (dict) a dictionary with /D,
    // and a name looked up in the old dictionary of object 5. The case /goto shows that type names
    // are matched with their case.
    const struct {
        const char* body;
        ActionKind kind;
    } cases[] = {
        {"<</S /GoTo /D [3 0 R /XYZ 0 792 0]>>", kActionGoTo},
        {"<</S /GoTo /D (chapter)>>", kActionGoTo},
        {"<</S /GoTo /D (dict)>>", kActionGoTo},
        {"<</S /GoTo /D /old>>", kActionGoTo},
        {"<</S /URI /URI (http://example.org)>>", kActionURI},
        {"<</S /Named /N /NextPage>>", kActionNamed},
        {"<</S /Hide /T (field)>>", kActionHide},
        {"<</S /SetOCGState /State [/ON 3 0 R]>>", kActionSetOCGState},
        {"<</S /ResetForm>>", kActionResetForm},
        {"<</S /SubmitForm /F (http://x)>>", kActionSubmitForm},
        {"<</S /ImportData /F (data.fdf)>>", kActionImportData},
        {"<</S /JavaScript /JS (app.alert(1))>>", kActionJavaScript},
        // No /S, /S as a string, an unknown name: plain actions of kind 0.
        {"<</Type /Action>>", kActionUnknown},
        {"<</S (GoTo) /D [3 0 R /Fit]>>", kActionUnknown},
        {"<</S /Unheard>>", kActionUnknown},
        {"<</S /goto /D [3 0 R /Fit]>>", kActionUnknown},
        // A GoTo without /D, or to a destination that is not there.
        {"<</S /GoTo>>", kActionUnknown},
        {"<</S /GoTo /D (nowhere)>>", kActionUnknown},
        {"<</S /GoTo /D /nowhere>>", kActionUnknown},
        // Outline errors give a GoTo to a default destination.
        {"<</S /GoTo /D [3 0 R /Nonsense]>>", kActionGoTo},
        {"<</S /GoToR /D [0 /Fit]>>", kActionGoTo},
        {"<</S /GoToE>>", kActionGoTo},
        {"<</S /Launch>>", kActionGoTo},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOf(c.body), c.kind) << c.body;
    }
    EXPECT_EQ(PDFAction::DisplayNameOf(kActionUnknown), u"");
    EXPECT_EQ(PDFAction::DisplayNameOf(kActionNamed), u"Execute an action");
    EXPECT_EQ(PDFAction::DisplayNameOf(kActionGoToR), u"Go to another Document");
}

TEST_F(PDFActionTreeTest, ResolvedDestinationsAndTheGoToWriter) {
    // Two separate chains of one action each. The tree is cleared between them, as the saved chain
    // would otherwise begin with the action of object 10.
    Load({{10, "<</S /GoTo /D (dict)>>"}, {11, "<</S /GoTo /D [3 0 R /XYZ 0 792 0]>>"}});
    LoadChain(10);
    auto goTo = std::dynamic_pointer_cast<PDFActionGoTo>(tree_->GetRootAction());
    ASSERT_NE(goTo, nullptr);
    EXPECT_EQ(goTo->GetDestination().GetKind(), CPDF_Destination::kFitH);
    // The 100 comes from object 4: (dict) leads to <</D [3 0 R /FitH 100]>>, so the lookup has
    // gone through the inner /D.
    EXPECT_EQ(goTo->GetDestination().GetTop(), 100.0f);
    ASSERT_NE(goTo->GetDestination().GetPageReference(), nullptr);
    EXPECT_EQ(goTo->GetDestination().GetPageReference()->GetObjectNumber(), 3u);

    tree_->Clear();
    LoadChain(11);
    // The zeros for left and zoom come back as null and the top as a real number. The writer also
    // adds /Type, which object 11 does not have.
    EXPECT_EQ(SavedChain(),
              (std::vector<std::string>{"<</D[3 0 R /XYZ null 792.0 null]/S/GoTo/Type/Action>>"}));
}

TEST_F(PDFActionTreeTest, ActionsWithoutAWriterOfTheirOwnKeepTheirEntries) {
    Load({{10, "<</S /Named /N /NextPage /Next 11 0 R>>"},
          {11, "<</S /Unheard /Custom 7 /Next 12 0 R>>"},
          {12, "<</S /GoToR /D [0 /Fit] /F (other.pdf) /NewWindow true>>"},
          {13, "<</S /GoToE /D [0 /Fit] /T <</R /C /N (embedded.pdf)>>>>"}});
    LoadChain(10);
    // A second Load appends after the three actions of the first chain, so the tree now holds four
    // and they are saved as one chain.
    tree_->Load(CPDF_Dictionary(PDFObjectReference(13, 0)));
    ASSERT_EQ(Kinds(),
              (std::vector<ActionKind>{kActionNamed, kActionUnknown, kActionGoToR, kActionGoToE}));
    auto goToR = std::dynamic_pointer_cast<PDFActionGoToR>(
        tree_->GetTree().GetRoot()->GetFirstChild()->GetNext()->GetNext()->GetPayload());
    ASSERT_NE(goToR, nullptr);
    EXPECT_EQ(goToR->GetFileSpecification(), nullptr);  // a string names the file
    ASSERT_NE(goToR->GetDestination(), nullptr);
    // A destination in another document gives its page as a number, here the 0 of [0 /Fit], and
    // not as a reference to a page object.
    EXPECT_EQ(goToR->GetDestination()->GetPageIndex(), 0);
    auto goToE = std::dynamic_pointer_cast<PDFActionGoToE>(
        tree_->GetTree().GetRoot()->GetLastChild()->GetPayload());
    ASSERT_NE(goToE->GetTargetName(), nullptr);
    EXPECT_EQ(goToE->GetTargetName()->GetValue(), "embedded.pdf");
    EXPECT_EQ(goToE->GetRelation(), PDFActionGoToE::Relation::kChild);

    // Entries the model has no use for, such as /Custom 7, have to survive, and so does the /F
    // string that left no file specification. Keys are expected in alphabetical order, also inside
    // the nested /T, whatever their order in the source.
    EXPECT_EQ(SavedChain(),
              (std::vector<std::string>{
                  "<</N/NextPage/S/Named/Type/Action>>", "<</Custom 7/S/Unheard/Type/Action>>",
                  "<</D[0 /Fit]/F(other.pdf)/NewWindow true/S/GoToR/Type/Action>>",
                  "<</D[0 /Fit]/S/GoToE/T<</N(embedded.pdf)/R/C>>/Type/Action>>"}));
}

TEST_F(PDFActionTreeTest, NextTreesFlattenInPreorderAndSaveAsOneChain) {
    // Object 10 puts 12 and then 11 on the stack; 11 is taken and adds 13, which is taken before
    // 12. The order is therefore a, b, d, c. The reference to the absent object 99 ends only the
    // branch of 13, so 12 still loads.
    Load({{10, "<</S /URI /URI (a) /Next [11 0 R 12 0 R]>>"},
          {11, "<</S /URI /URI (b) /Next 13 0 R>>"},
          {12, "<</S /URI /URI (c)>>"},
          {13, "<</S /URI /URI (d) /Next 99 0 R>>"}});
    LoadChain(10);
    EXPECT_EQ(SavedChain(), (std::vector<std::string>{
                                "<</S/URI/Type/Action/URI(a)>>", "<</S/URI/Type/Action/URI(b)>>",
                                "<</S/URI/Type/Action/URI(d)>>", "<</S/URI/Type/Action/URI(c)>>"}));
}

TEST_F(PDFActionTreeTest, BrokenAndLoopingNextChains) {
    // Object 10 has a number directly as its /Next and object 15 reaches one through a reference;
    // both end the chain quietly. Object 11 has the number inside an array, which throws.
    Load({{10, "<</S /URI /URI (a) /Next 5>>"},
          {11, "<</S /URI /URI (a) /Next [12 0 R 7]>>"},
          {12, "<</S /URI /URI (b)>>"},
          {13, "<</S /URI /URI (loop) /Next 14 0 R>>"},
          {14, "<</S /URI /URI (back) /Next [13 0 R 14 0 R]>>"},
          {15, "<</S /URI /URI (to a number) /Next 16 0 R>>"},
          {16, "42"}});
    LoadChain(10);
    EXPECT_EQ(Kinds().size(), 1u);

    tree_->Clear();
    EXPECT_EQ(ErrorOf<CDocument_Exception>([&] { LoadChain(11); }, 39).find("Wrong Next Action") !=
                  std::string::npos,
              true);

    // The action of object 11 was appended before its /Next was looked at, so it is still in the
    // tree after the exception and has to be cleared away.
    tree_->Clear();
    LoadChain(13);
    // Object 14 refers back to 13 and to itself. Both numbers have been visited by then, so only
    // the two actions load.
    EXPECT_EQ(Kinds().size(), 2u);
    tree_->Clear();
    LoadChain(15);
    EXPECT_EQ(Kinds().size(), 1u);
}

TEST_F(PDFActionTreeTest, EditingTheChainRaisesChangedOnce) {
    Load({{10, "<</S /GoTo /D [3 0 R /Fit]>>"}});
    LoadChain(10);
    int changes = 0;
    // Connected after loading, so the counter starts with the first edit.
    boost::signals2::connection connection = tree_->ConnectChanged([&] { ++changes; });
    tree_->AddURI("http://example.org");
    tree_->AddJavaScript("this.print()");
    tree_->AddLaunch("/opt/tool");
    tree_->AddGoToR(nullptr, "C:\\docs\\other.pdf");
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(tree_->GetRootAction()->GetKind(), kActionGoTo);
    EXPECT_EQ(Kinds(), (std::vector<ActionKind>{kActionGoTo, kActionURI, kActionJavaScript,
                                                kActionLaunch, kActionGoToR}));
    auto* root = tree_->GetTree().GetRoot();
    // The row is GoTo, URI, JavaScript, Launch, GoToR. The first move puts GoToR in front of GoTo.
    // The second takes GoTo, by then in second place, and puts it behind Launch, giving GoToR,
    // URI, JavaScript, Launch, GoTo.
    tree_->MoveBefore(root->GetFirstChild(), root->GetLastChild());
    tree_->MoveAfter(root->GetLastChild(), root->GetFirstChild()->GetNext());
    EXPECT_EQ(Kinds(), (std::vector<ActionKind>{kActionGoToR, kActionURI, kActionJavaScript,
                                                kActionLaunch, kActionGoTo}));
    EXPECT_EQ(tree_->Remove(root->GetFirstChild())->GetPayload()->GetKind(), kActionURI);
    EXPECT_EQ(tree_->GetRootAction()->GetKind(), kActionURI);
    EXPECT_EQ(tree_->Remove(root->GetLastChild()), nullptr);
    // Four additions, two moves and two removals make eight. Saving below raises nothing, so
    // clearing brings the count to nine.
    EXPECT_EQ(changes, 8);

    const std::vector<std::string> saved = SavedChain();
    ASSERT_EQ(saved.size(), 3u);
    // The parentheses of the script are escaped, since it is written inside a literal string.
    EXPECT_EQ(saved[1], "<</JS(this.print\\(\\))/S/JavaScript/Type/Action>>");
    tree_->Clear();
    EXPECT_EQ(changes, 9);
    EXPECT_EQ(tree_->GetRootAction(), nullptr);
    const int32_t before = file_->GetObjectStore()->GetNextNumber();
    EXPECT_EQ(tree_->Save(), nullptr);
    // Saving an empty tree must not use up an object number.
    EXPECT_EQ(file_->GetObjectStore()->GetNextNumber(), before);
}

TEST_F(PDFActionTreeTest, ScriptsLaunchParametersAndFiles) {
    Load({{10, Testing::PdfBuilder::Stream("", "app.beep(0);")},
          {11, "<</S /JavaScript /JS 10 0 R>>"},
          {12, "<</S /JavaScript /JS <6170702E62656570>>>"},
          {13, "<</S /Launch /Win <</F (notepad.exe) /P (readme.txt) /D (C:\\\\)>> /F (ignored)>>"},
          {14, "<</S /Launch /F <</Type /Filespec /F (tools/run.sh)>>>>"}});
    // A hex string holds the script as a literal string does.
    const std::string scripts[] = {"app.beep(0);", "app.beep"};
    for (uint32_t number : {11u, 12u}) {
        // Without this the second pass would append behind the first script, and the root action
        // would still be that of object 11.
        tree_->Clear();
        LoadChain(number);
        auto script = std::dynamic_pointer_cast<PDFActionJavaScript>(tree_->GetRootAction());
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->GetScript(), scripts[number - 11]);
    }
    // The tree still holds object 12 from the last pass; its hex string is written as a literal
    // one.
    EXPECT_EQ(SavedChain(),
              (std::vector<std::string>{"<</JS(app.beep)/S/JavaScript/Type/Action>>"}));

    tree_->Clear();
    LoadChain(13);
    auto launch = std::dynamic_pointer_cast<PDFActionLaunch>(tree_->GetRootAction());
    EXPECT_EQ(launch->GetFileName(), "notepad.exe");
    // The /Win dictionary has no /O, so this is the default operation.
    EXPECT_EQ(launch->GetOperation(), "open");
    EXPECT_EQ(launch->GetParameters(), "readme.txt");
    // With /Win present the outer /F (ignored) is not read, so there is no file specification.
    EXPECT_EQ(launch->GetFileSpecification(), nullptr);
    EXPECT_EQ(SavedChain(), (std::vector<std::string>{"<</S/Launch/Type/Action>>"}));

    tree_->Clear();
    LoadChain(14);
    launch = std::dynamic_pointer_cast<PDFActionLaunch>(tree_->GetRootAction());
    ASSERT_NE(launch->GetFileSpecification(), nullptr);
    EXPECT_EQ(launch->GetFileSpecification()->GetPathText(), u"tools/run.sh");
}

TEST_F(PDFActionTreeTest, ATreeWithoutACatalogLoadsNothing) {
    // An annotation read outside a document (no catalog) keeps no actions and does not fail.
    PDFActionTree orphan(nullptr);
    // An empty dictionary is enough, because Load returns before it looks inside.
    const PDFObjectDictionary action;
    orphan.Load(CPDF_Dictionary(&action, 39, "Wrong Action"));
    EXPECT_EQ(orphan.GetTree().GetRoot()->GetFirstChild(), nullptr);
}

TEST_F(PDFActionTreeTest, DanglingDestinationsAreTracedOnceWithTheirCount) {
    // Thousands of links of a merged file name destinations it lost: one record for all of
    // them, when the document goes, not one per link as it loads.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vorla-dangling-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CloseExecutionLog();
    ASSERT_TRUE(OpenExecutionLog(folder));
    // Opens the file anew on each call, so it sees what was written since the last one, and keeps
    // only lines that mention a destination.
    const auto traced = [&folder] {
        std::ifstream in(folder / kExecutionLogFileName, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (line.find("destination") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    };
    // Objects 10, 11 and 13 name destinations that do not exist, as two strings and a name; 12
    // names one that does. That makes the count three.
    Load({{10, "<</S /GoTo /D (nowhere) /Next [11 0 R 12 0 R 13 0 R]>>"},
          {11, "<</S /GoTo /D /nowhere>>"},
          {12, "<</S /GoTo /D (chapter)>>"},
          {13, "<</S /GoTo /D (gone)>>"}});
    LoadChain(10);
    // Found destinations still load; the lost ones stay plain actions, as before.
    EXPECT_EQ(Kinds(), (std::vector<ActionKind>{kActionUnknown, kActionUnknown, kActionGoTo,
                                                kActionUnknown}));
    EXPECT_EQ(root_->GetMissingDestinationCount(), 3u);
    // Nothing may be traced while the catalog is alive; the count is only held there.
    EXPECT_TRUE(traced().empty());
    // The tree goes first, as it points to the catalog. Destroying the catalog is what writes the
    // record, so the log is read after that.
    tree_.reset();
    root_.reset();
    const std::vector<std::string> lines = traced();
    // The log is closed before its folder is deleted, and both happen before the next assertion,
    // which would leave the test on failure and skip the cleanup.
    CloseExecutionLog();
    std::filesystem::remove_all(folder);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Cant find destination: 3 actions name"), std::string::npos)
        << lines[0];
}

}  // namespace
}  // namespace Core
