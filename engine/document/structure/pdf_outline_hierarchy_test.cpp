/*
 * Checks the outline tree against a small document built from object text. A test loads the base
 * outline, with some objects replaced where it needs another shape, and then reads attributes or
 * builds edits through the outline under test. Structural edits are judged in two ways: by a text
 * picture of the tree with its counts, and by the bytes the file saves before the edit, after it,
 * after undo and after redo. The file, root and outline live in the fixture and are rebuilt by a
 * load, so node pointers are good only until the next one.
 */
#include "engine/document/structure/pdf_outline_hierarchy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/runtime/file.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/document/structure/test_document_file.h"
#include "engine/document/structure/test_objects.h"
#include "engine/edit/undo/change_dictionary_entry_action.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/save_context.h"

namespace Core {
namespace {

using Testing::UnusedDocument;
using Node = PDFOutlineHierarchy::Node;

// The outline (object 20):
//   21 One (open, 2)        24 One.A, 25 One.B
//   22 Two<tab>Tab (closed) 26, 27, 28
//   23 Three (red, bold, a destination)
const std::map<uint32_t, std::string> kOutline = {
    {1, "<</Type /Catalog /Pages 2 0 R /Outlines 20 0 R /Names <</Dests 4 0 R>>>>"},
    {2, "<</Type /Pages /Kids [3 0 R] /Count 1>>"},
    {3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]>>"},
    {4, "<</Names [(named) [3 0 R /FitH 700]]>>"},
    {20, "<</Type /Outlines /First 21 0 R /Last 23 0 R /Count 5>>"},
    {21,
     "<</Title (One) /Parent 20 0 R /Next 22 0 R /First 24 0 R /Last 25 0 R /Count 2 "
     "/Dest (named)>>"},
    {22,
     "<</Title (Two\tTab\nEnd) /Parent 20 0 R /Prev 21 0 R /Next 23 0 R /First 26 0 R "
     "/Last 28 0 R /Count -3 /A <</S /URI /URI (http://example.org)>>>>"},
    {23,
     "<</Title <FEFF0054006800720065006500> /Parent 20 0 R /Prev 22 0 R /C [1 0 0] /F 2 "
     "/Dest [3 0 R /Fit]>>"},
    {24, "<</Title (One.A) /Parent 21 0 R /Next 25 0 R>>"},
    {25, "<</Title (One.B) /Parent 21 0 R /Prev 24 0 R>>"},
    {26, "<</Title (Two.1) /Parent 22 0 R /Next 27 0 R>>"},
    {27, "<</Title (Two.2) /Parent 22 0 R /Prev 26 0 R /Next 28 0 R>>"},
    {28, "<</Title (Two.3) /Parent 22 0 R /Prev 27 0 R>>"},
};

// Holds one loaded document and the helpers that turn its state into comparable text. A test must
// call Load first, since the outline pointer is null until then.
class PDFOutlineHierarchyTest : public Testing::DocumentFileTest {
protected:
    // Entries in changes replace base objects with the same number or add new ones. Replacing 21,
    // for example, gives One another dictionary while 24 and 25 stay, so a test has to keep the
    // links between the objects consistent itself unless a broken link is its subject.
    void Load(const std::map<uint32_t, std::string>& changes = {}) {
        std::map<uint32_t, std::string> objects = kOutline;
        for (const auto& [number, body] : changes) {
            objects[number] = body;
        }
        // The order matters: the root is built on the new file and the outline on both. When the
        // outline constructor throws, outline_ is not replaced, so it must not be used until a
        // later load succeeds.
        file_ = LoadObjects(objects);
        root_ = std::make_unique<CPDF_Root>(*file_, *GetDictionary(*file_, 1),
                                            PDFObjectReference(1, 0));
        outline_ =
            std::make_unique<PDFOutlineHierarchy>(*file_, root_.get(), PDFObjectReference(20, 0));
    }

    // The whole file as the writer saves it, up to its trailer (whose /Size counts numbers that
    // were given out, also to items that an undo took out again).
    std::string SavedBody() {
        // The running number gives successive saves different paths (saved-1.pdf, saved-2.pdf), so
        // one save never reads back or overwrites another.
        const std::filesystem::path path =
            scratch_ / ("saved-" + std::to_string(++saves_) + ".pdf");
        File target;
        // EXPECT is used rather than ASSERT because the fatal form returns without a value, which
        // does not compile in a function that returns a string.
        EXPECT_TRUE(target.Create(path));
        SaveContext context;
        EXPECT_TRUE(file_->Save(target, context));
        target.Close();
        const std::string bytes = Testing::ScratchFolder::Read(path);
        // The cut is at the first occurrence of the word, so a test object whose text contains it
        // would shorten the comparison. Without the word the whole file is kept.
        return bytes.substr(0, bytes.find("trailer"));
    }

    // The tree as titles, children in brackets, with each item's count.
    std::string Shape(Node* parent = nullptr) { return ShapeOf(*outline_, parent); }
    // Takes the outline as a parameter so that CheckLinks can draw a freshly loaded one beside the
    // fixture's own. The item One with two leaf children comes out as "One:2[One.A:0 One.B:0]",
    // and an item with an empty title as ":0".
    static std::string ShapeOf(PDFOutlineHierarchy& outline, Node* parent) {
        std::string text;
        for (Node* child = outline.GetFirstChild(parent); child != nullptr;
             child = outline.GetNextSibling(child)) {
            // The title is narrowed character by character, which is exact only for ASCII. A title
            // with other letters has to be compared through GetTitle directly.
            std::u16string title = outline.GetTitle(child);
            text += (text.empty() ? "" : " ") + std::string(title.begin(), title.end()) + ":" +
                    std::to_string(outline.GetCount(child));
            // Brackets depend on the children in the tree, not on the count, so closed items show
            // their children too.
            if (outline.GetFirstChild(child) != nullptr) {
                text += "[" + ShapeOf(outline, child) + "]";
            }
        }
        return text;
    }

    // The dictionaries agree with the tree: an outline loaded afresh from them has the same
    // shape (which checks /First, /Next and /Prev), and /Last and /Parent name the right items.
    void CheckLinks() {
        // Reads the same in-memory file again, not a saved copy, so it sees the dictionaries
        // exactly as the edits left them.
        PDFOutlineHierarchy reloaded(*file_, root_.get(), PDFObjectReference(20, 0));
        EXPECT_EQ(ShapeOf(reloaded, nullptr), Shape());
        // A lambda has no name for itself inside its body, so it receives itself as the first
        // argument in order to recurse.
        auto check = [&](auto& self, Node* node) -> void {
            const PDFObjectDictionary* dictionary = outline_->GetDictionary(node);
            Node* last = node->GetLastChild();
            const PDFObject* lastEntry = dictionary->GetObject("Last");
            // The entry and the child must be both there or both missing. A leaf that keeps a
            // stale /Last after losing its final child fails here.
            EXPECT_EQ(lastEntry == nullptr, last == nullptr);
            if (last != nullptr && lastEntry != nullptr) {
                EXPECT_TRUE(lastEntry->IsEqual(last->GetPayload().get()));
            }
            for (Node* child = node->GetFirstChild(); child != nullptr; child = child->GetNext()) {
                const PDFObject* parent = outline_->GetDictionary(child)->GetObject("Parent");
                // A fatal failure leaves only this call of the lambda, which is why the lambda
                // returns void. The walk then goes on with the node's siblings.
                ASSERT_NE(parent, nullptr);
                EXPECT_TRUE(parent->IsEqual(node->GetPayload().get()));
                self(self, child);
            }
        };
        // Starting at the root also covers the top-level items, whose /Parent has to be the
        // /Outlines reference although GetParent answers null for them.
        check(check, outline_->GetRoot());
    }

    // Counts from zero among the top-level items as they stand now, so the same index can mean
    // another item after an edit. The index must not run past the end, because the loop follows
    // the next pointer without a null check.
    Node* Top(int index) {
        Node* node = outline_->GetFirstChild(nullptr);
        while (index-- > 0) {
            node = node->GetNext();
        }
        return node;
    }

    // Applies the edit, then checks that undo gives back the file as it was and redo the file
    // as the edit made it.
    void CheckUndoRedo(std::unique_ptr<MultipleAction> edit, const std::string& shapeAfter) {
        // The caller builds the edit before this function runs, so whatever building it already
        // did to the file, such as registering a new item's dictionary, is part of the first
        // snapshot.
        ASSERT_NE(edit, nullptr);
        const std::string before = SavedBody();
        const std::string shapeBefore = Shape();
        edit->Apply(UnusedDocument());
        const std::string after = SavedBody();
        EXPECT_EQ(Shape(), shapeAfter);
        CheckLinks();
        // Undo is compared both as bytes and as shape, because the dictionaries and the tree are
        // changed together and either could be restored without the other.
        edit->Revert(UnusedDocument());
        EXPECT_EQ(SavedBody(), before);
        EXPECT_EQ(Shape(), shapeBefore);
        CheckLinks();
        // The edit stays applied when the function returns, so consecutive calls in a test build
        // on each other's result. The edit itself is destroyed then and can no longer be undone.
        edit->Apply(UnusedDocument());
        EXPECT_EQ(SavedBody(), after);
        EXPECT_EQ(Shape(), shapeAfter);
    }

    // A missing /Count reads as 0, so a test that cares whether the entry exists must look it up
    // in the dictionary.
    int32_t RootCount() {
        const PDFObject* count = outline_->GetDictionary(nullptr)->GetObject("Count");
        return count == nullptr ? 0 : static_cast<int32_t>(count->GetNumber(*file_)->GetInteger());
    }

    // Members are destroyed in reverse order of declaration: the outline goes first, then the
    // root, then the file they were both built on.
    std::unique_ptr<PDFFile> file_;
    std::unique_ptr<CPDF_Root> root_;
    std::unique_ptr<PDFOutlineHierarchy> outline_;
    int saves_ = 0;
};

TEST_F(PDFOutlineHierarchyTest, LoadsItemsWithTheirAttributes) {
    Load();
    // The tab and the line feed in the second title both come out as spaces. Three has neither
    // /Count nor children, so its count is 0.
    EXPECT_EQ(Shape(), "One:2[One.A:0 One.B:0] Two Tab End:-3[Two.1:0 Two.2:0 Two.3:0] Three:0");
    Node* one = Top(0);
    Node* two = Top(1);
    Node* three = Top(2);
    EXPECT_TRUE(outline_->IsOpen(one));
    EXPECT_FALSE(outline_->IsOpen(two));
    EXPECT_EQ(outline_->GetParent(one), nullptr);
    EXPECT_EQ(outline_->GetParent(outline_->GetFirstChild(one)), one);
    EXPECT_EQ(outline_->GetLastChild(nullptr), three);
    EXPECT_EQ(outline_->GetColor(three), 0xFFFF0000u);
    EXPECT_EQ(outline_->GetColor(one), 0xFF000000u);
    EXPECT_EQ(outline_->GetFlags(three), 2);

    // One's /Dest is only a name. It is looked up in the name tree of object 4, which leads to the
    // /FitH array there.
    std::shared_ptr<CPDF_Destination> named = outline_->GetDestination(one);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetKind(), CPDF_Destination::kFitH);
    EXPECT_EQ(outline_->GetDestination(three)->GetKind(), CPDF_Destination::kFit);
    EXPECT_EQ(outline_->GetDestination(two), nullptr);
    EXPECT_EQ(outline_->GetAction(two)->GetRootAction()->GetKind(), kActionURI);
    // An item without /A still answers a tree, and only its root action is null.
    EXPECT_EQ(outline_->GetAction(one)->GetRootAction(), nullptr);
}

TEST_F(PDFOutlineHierarchyTest, ColoursCountsAndBrokenEntries) {
    // A component of 0.5 becomes 127 (0x7F), since 127.5 is cut off and not rounded. Values
    // outside 0 to 1 are clamped, so [2 -1 0] is plain red. Too few components, a component that
    // is no number, or no array at all give opaque black.
    const struct {
        const char* color;
        uint32_t argb;
    } colors[] = {{"[1 0 0]", 0xFFFF0000u},   {"[0 0.5 1]", 0xFF007FFFu}, {"[1 0]", 0xFF000000u},
                  {"[1 0 (x)]", 0xFF000000u}, {"[2 -1 0]", 0xFFFF0000u},  {"(red)", 0xFF000000u}};
    for (const auto& c : colors) {
        Load({{24, std::string("<</Title (One.A) /Parent 21 0 R /Next 25 0 R /C ") + c.color +
                       " /Count 0 /F 1.9>>"}});
        Node* item = outline_->GetFirstChild(Top(0));
        EXPECT_EQ(outline_->GetColor(item), c.argb) << c.color;
        // A fractional /F is truncated too: 1.9 reads as 1.
        EXPECT_EQ(outline_->GetFlags(item), 1);
    }
    // Without /Count: the number of children.
    Load({{21, "<</Title (One) /Parent 20 0 R /Next 22 0 R /First 24 0 R /Last 25 0 R>>"}});
    EXPECT_EQ(outline_->GetCount(Top(0)), 2);
    EXPECT_TRUE(outline_->IsOpen(Top(0)));
}

TEST_F(PDFOutlineHierarchyTest, MalformedOutlinesFailToLoad) {
    // Each row replaces one object of the base outline and leaves the rest valid. In the row that
    // gives 24 a /First of 21, the item points back to its own parent, which would recurse without
    // end if visited items were not remembered.
    const struct {
        uint32_t number;
        const char* body;
        int32_t code;
        const char* message;
    } cases[] = {
        {20, "[1 2]", 36, "Outlines not dictionary"},
        {20, "<</Type (Outlines) /First 21 0 R /Last 23 0 R>>", 36,
         "Outline key /Type isn't name object"},
        {20, "<</Type /Outline /First 21 0 R /Last 23 0 R>>", 36,
         "Outline key /Type doesn't have /Outlines value"},
        {20, "<</First 21 0 R>>", 36, "First without Last"},
        {20, "<</Last 23 0 R>>", 36, "Last without First"},
        {20, "<</First 21 /Last 23 0 R>>", 36, "Outline key /First isn't reference"},
        {20, "<</First 21 0 R /Last 23>>", 36, "Outline key /Last isn't reference"},
        {22, "<</Title (Two) /Parent 20 0 R /Prev 23 0 R /Next 23 0 R>>", 36,
         "Outline /First key dictionary has invalid /Prev key"},
        {21, "<</Title (One) /Parent 20 0 R /Prev 20 0 R /Next 22 0 R>>", 36,
         "Outline /First key dictionary has invalid /Prev key"},
        {22, "<</Title (Two) /Parent 20 0 R /Prev 21 /Next 23 0 R>>", 37,
         "Prev not EPOT_Reference"},
        {22, "<</Title (Two) /Parent 20 0 R /Prev 21 0 R /Next 23>>", 37,
         "Next not EPOT_Reference"},
        {24, "<</Title (Two) /Parent 21 0 R /Next 25 0 R /First 21 0 R /Last 21 0 R>>", 36,
         "Outline item is reached twice"},
        {24, "[0]", 36, "Outlines not dictionary"},
    };
    for (const auto& c : cases) {
        const std::string what = ErrorOf<COutline_Hierarchy_Exception>(
            [&] {
                Load({{c.number, c.body}});
            },
            c.code);
        // Looks for the message as a part of the error text, which may hold more. The object body
        // is printed on failure to tell the rows apart.
        EXPECT_NE(what.find(c.message), std::string::npos) << c.body << ": " << what;
    }
    // An item that is not there ends the list.
    Load({{22, "<</Title (Two) /Parent 20 0 R /Prev 21 0 R /Next 99 0 R>>"}});
    // Two names the missing object 99 as its next, so Three is not reached although the root's
    // /Last still names it.
    EXPECT_EQ(Shape(), "One:2[One.A:0 One.B:0] Two:0");
}

TEST_F(PDFOutlineHierarchyTest, ExpandAndCollapseAdjustTheVisibleCounts) {
    Load();
    // The root starts at 5: three top-level items and One's two children. Opening Two shows three
    // more, which gives 8, and closing One below hides two, which gives 6.
    outline_->Expand(Top(1));
    EXPECT_EQ(outline_->GetCount(Top(1)), 3);
    EXPECT_EQ(RootCount(), 8);
    outline_->Expand(Top(1));  // already open
    EXPECT_EQ(RootCount(), 8);
    outline_->Collapse(Top(0));
    EXPECT_EQ(outline_->GetCount(Top(0)), -2);
    EXPECT_EQ(RootCount(), 6);

    // Nested: the change climbs through open ancestors below the root and stops at the first
    // closed one, which hides it.
    Load(
        {{21, "<</Title (One) /Parent 20 0 R /Next 22 0 R /First 24 0 R /Last 25 0 R /Count -5>>"},
         {24, "<</Title (One.A) /Parent 21 0 R /Next 25 0 R /First 26 0 R /Last 28 0 R /Count 3>>"},
         {22, "<</Title (Two) /Parent 20 0 R /Prev 21 0 R /Next 23 0 R>>"},
         {26, "<</Title (X) /Parent 24 0 R /Next 27 0 R /First 29 0 R /Last 29 0 R /Count -1>>"},
         {27, "<</Title (Y) /Parent 24 0 R /Prev 26 0 R /Next 28 0 R>>"},
         {28, "<</Title (Z) /Parent 24 0 R /Prev 27 0 R>>"},
         {29, "<</Title (X.1) /Parent 26 0 R>>"}});
    // X is closed with one child, inside the open One.A, inside the closed One.
    Node* x = outline_->GetFirstChild(outline_->GetFirstChild(Top(0)));
    outline_->Expand(x);
    EXPECT_EQ(outline_->GetCount(x), 1);
    EXPECT_EQ(outline_->GetCount(outline_->GetFirstChild(Top(0))), 4);
    // A closed item keeps its count negative, so one more item below it moves -5 to -6. The root
    // stays at 5 because nothing new becomes visible from there.
    EXPECT_EQ(outline_->GetCount(Top(0)), -6);
    EXPECT_EQ(RootCount(), 5);
}

TEST_F(PDFOutlineHierarchyTest, ExpandAndCollapseAnswerAnAppliedEditThatUndoes) {
    // One has no /Count of its own: closing it writes one, and undo takes it away again.
    Load({{21, "<</Title (One) /Parent 20 0 R /Next 22 0 R /First 24 0 R /Last 25 0 R>>"}});
    const std::string before = SavedBody();
    std::unique_ptr<MultipleAction> closed = outline_->Collapse(Top(0));
    ASSERT_NE(closed, nullptr);
    std::unique_ptr<MultipleAction> opened = outline_->Expand(Top(1));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(Shape(), "One:-2[One.A:0 One.B:0] Two Tab End:3[Two.1:0 Two.2:0 Two.3:0] Three:0");
    // The root went from 5 to 3 when One closed and from 3 to 6 when Two opened.
    EXPECT_EQ(RootCount(), 6);
    const std::string after = SavedBody();

    // Both edits touched the root's /Count, so they are undone last to first and redone in their
    // first order.
    opened->Revert(UnusedDocument());
    closed->Revert(UnusedDocument());
    EXPECT_EQ(SavedBody(), before);
    EXPECT_EQ(outline_->GetDictionary(Top(0))->GetObject("Count"), nullptr);
    closed->Apply(UnusedDocument());
    opened->Apply(UnusedDocument());
    EXPECT_EQ(SavedBody(), after);

    // Nothing to change: no edit.
    EXPECT_EQ(outline_->Expand(Top(1)), nullptr);
    EXPECT_EQ(outline_->Collapse(Top(0)), nullptr);
}

TEST_F(PDFOutlineHierarchyTest, CreatingInAnEmptyOutline) {
    Load({{20, "<</Type /Outlines>>"}});
    std::unique_ptr<MultipleAction> edit = outline_->CreateItem(nullptr, nullptr);
    edit->Apply(UnusedDocument());
    Node* item = outline_->GetFirstChild(nullptr);
    ASSERT_NE(item, nullptr);
    // This pointer is read again after the undo, so the test also relies on edits changing the
    // root dictionary in place.
    const PDFObjectDictionary* root = outline_->GetDictionary(nullptr);
    EXPECT_TRUE(root->GetObject("First")->IsEqual(item->GetPayload().get()));
    EXPECT_TRUE(root->GetObject("Last")->IsEqual(item->GetPayload().get()));
    EXPECT_EQ(RootCount(), 1);
    EXPECT_EQ(Testing::Saved(*outline_->GetDictionary(item)), "<</Parent 20 0 R/Title()>>");
    edit->Revert(UnusedDocument());
    EXPECT_EQ(outline_->GetFirstChild(nullptr), nullptr);
    EXPECT_EQ(root->GetObject("First"), nullptr);
    // Looked up directly, because RootCount could not tell a removed entry from a zero.
    EXPECT_EQ(root->GetObject("Count"), nullptr);
    edit->Apply(UnusedDocument());
    // Later edits may hold pointers to the node, so redo has to put back the same one and not an
    // equal copy.
    EXPECT_EQ(outline_->GetFirstChild(nullptr), item);  // the same node comes back
}

TEST_F(PDFOutlineHierarchyTest, EveryStructuralEditUndoesToTheSameBytes) {
    Load();
    // The expected shapes form a chain, each starting from the one before, so a step cannot be
    // dropped or reordered without rewriting those after it.
    CheckUndoRedo(outline_->CreateItem(nullptr, Top(0)),
                  "One:2[One.A:0 One.B:0] :0 Two Tab End:-3[Two.1:0 Two.2:0 Two.3:0] Three:0");
    CheckUndoRedo(outline_->CreateItem(Top(0), nullptr),
                  "One:3[:0 One.A:0 One.B:0] :0 Two Tab End:-3[Two.1:0 Two.2:0 Two.3:0] Three:0");
    CheckUndoRedo(
        outline_->CreateItem(Top(2), outline_->GetLastChild(Top(2))),
        "One:3[:0 One.A:0 One.B:0] :0 Two Tab End:-4[Two.1:0 Two.2:0 Two.3:0 :0] Three:0");
    CheckUndoRedo(outline_->RemoveItem(Top(0)),
                  ":0 Two Tab End:-4[Two.1:0 Two.2:0 Two.3:0 :0] Three:0");
    CheckUndoRedo(outline_->MoveItem(nullptr, nullptr, Top(2)),
                  "Three:0 :0 Two Tab End:-4[Two.1:0 Two.2:0 Two.3:0 :0]");
    // The closed Two goes from -4 to -5 as Three arrives after Two.1, and back to -4 when the next
    // step takes Two.1 out to the top level.
    CheckUndoRedo(outline_->MoveItem(Top(2), outline_->GetFirstChild(Top(2)), Top(0)),
                  ":0 Two Tab End:-5[Two.1:0 Three:0 Two.2:0 Two.3:0 :0]");
    CheckUndoRedo(outline_->MoveItem(nullptr, Top(1), outline_->GetFirstChild(Top(1))),
                  ":0 Two Tab End:-4[Three:0 Two.2:0 Two.3:0 :0] Two.1:0");
    std::unique_ptr<ChangeDictionaryEntryAction> title = outline_->SetTitle(Top(0), u"Zero");
    // The setters answer single edits, so they are wrapped in a compound one to pass through the
    // same check.
    auto titled = std::make_unique<MultipleAction>();
    titled->Add(std::move(title));
    titled->Add(outline_->SetColor(Top(0), 0xFF00FF00u));
    CheckUndoRedo(std::move(titled), "Zero:0 Two Tab End:-4[Three:0 Two.2:0 Two.3:0 :0] Two.1:0");
    // The shape shows no colours, so this is read separately from the edit left applied.
    EXPECT_EQ(outline_->GetColor(Top(0)), 0xFF00FF00u);
}

TEST_F(PDFOutlineHierarchyTest, MovesBetweenOpenParentsMoveTheirVisibleItems) {
    // An open item with two visible descendants goes from One to Three.
    Load(
        {{24, "<</Title (One.A) /Parent 21 0 R /Next 25 0 R /First 26 0 R /Last 27 0 R /Count 2>>"},
         {21, "<</Title (One) /Parent 20 0 R /Next 22 0 R /First 24 0 R /Last 25 0 R /Count 4>>"},
         {22,
          "<</Title (Two) /Parent 20 0 R /Prev 21 0 R /Next 23 0 R /First 28 0 R /Last 28 0 R "
          "/Count 1>>"},
         {26, "<</Title (A1) /Parent 24 0 R /Next 27 0 R>>"},
         {27, "<</Title (A2) /Parent 24 0 R /Prev 26 0 R>>"},
         {28, "<</Title (Two.3) /Parent 22 0 R>>"}});
    Node* a = outline_->GetFirstChild(Top(0));
    // The open item counts for itself and its two visible children, so three items change sides:
    // One goes from 4 to 1 and Two from 1 to 4.
    CheckUndoRedo(outline_->MoveItem(Top(1), nullptr, a),
                  "One:1[One.B:0] Two:4[One.A:2[A1:0 A2:0] Two.3:0] Three:0");

    // Within one grandparent both walks meet: it keeps its count.
    Load({{21, "<</Title (One) /Parent 20 0 R /Next 22 0 R /First 24 0 R /Last 25 0 R /Count 5>>"},
          {24, "<</Title (P1) /Parent 21 0 R /Next 25 0 R /First 26 0 R /Last 26 0 R /Count 1>>"},
          {25, "<</Title (P2) /Parent 21 0 R /Prev 24 0 R /First 27 0 R /Last 27 0 R /Count 1>>"},
          {26, "<</Title (x) /Parent 24 0 R>>"},
          {27, "<</Title (y) /Parent 25 0 R>>"},
          {22, "<</Title (Two) /Parent 20 0 R /Prev 21 0 R /Next 23 0 R>>"}});
    Node* p1 = outline_->GetFirstChild(Top(0));
    // P1 drops from 1 to 0 and P2 rises from 1 to 2, while One loses and gains one and stays at 5.
    CheckUndoRedo(outline_->MoveItem(p1->GetNext(), nullptr, outline_->GetFirstChild(p1)),
                  "One:5[P1:0 P2:2[x:0 y:0]] Two:0 Three:0");
    // Up to the grandparent: the item stays visible below it.
    Node* x = outline_->GetFirstChild(p1->GetNext());
    // P2 falls from 2 to 1. One loses x as a visible grandchild and gains it as a child, so its 5
    // stands.
    CheckUndoRedo(outline_->MoveItem(Top(0), nullptr, x),
                  "One:5[x:0 P1:0 P2:1[y:0]] Two:0 Three:0");
}

TEST_F(PDFOutlineHierarchyTest, MovesThatChangeNothingBuildNoEdit) {
    Load();
    Node* one = Top(0);
    // One is already first, and in the next call Two already follows One. The third call names the
    // moved item as its own anchor.
    EXPECT_EQ(outline_->MoveItem(nullptr, nullptr, one), nullptr);
    EXPECT_EQ(outline_->MoveItem(nullptr, one, Top(1)), nullptr);
    EXPECT_EQ(outline_->MoveItem(nullptr, one, one), nullptr);
    // Into its own subtree.
    EXPECT_EQ(outline_->MoveItem(one, nullptr, one), nullptr);
    // The parent here is the root, and only the anchor lies inside One. That is enough for no edit
    // to be built.
    EXPECT_EQ(outline_->MoveItem(nullptr, outline_->GetFirstChild(one), one), nullptr);
}

TEST_F(PDFOutlineHierarchyTest, SettersChangeOneEntryEach) {
    Load();
    Node* three = Top(2);
    auto tree = std::make_shared<PDFActionTree>(root_.get());
    tree->AddURI("http://example.org/a");
    // All six edits are built before any is applied, and they concern different keys, so none
    // depends on another's result.
    std::unique_ptr<ChangeDictionaryEntryAction> actions[] = {
        outline_->SetTitle(three, u"T\u00e9"),  outline_->SetAction(three, *tree),
        outline_->SetFlags(three, 3),           outline_->SetCount(three, -4),
        outline_->SetColor(three, 0xFF336699u), outline_->SetLink(three, "Next", Top(0))};
    // Taken after the edits are built, since SetAction saves its chain at once, and before any of
    // them changes this dictionary.
    const std::string before = Testing::Saved(*outline_->GetDictionary(three));
    for (auto& action : actions) {
        action->Apply(UnusedDocument());
    }
    EXPECT_EQ(outline_->GetTitle(three), u"T\u00e9");
    EXPECT_EQ(outline_->GetAction(three)->GetRootAction()->GetKind(), kActionURI);
    EXPECT_EQ(outline_->GetFlags(three), 3);
    // Three has no children, so the stored /Count wins over the number of children.
    EXPECT_EQ(outline_->GetCount(three), -4);
    EXPECT_EQ(outline_->GetColor(three), 0xFF336699u);
    // Undone last to first. Title, flags and colour must return to their old values, while /A,
    // /Count and /Next did not exist before and have to disappear.
    for (auto it = std::rbegin(actions); it != std::rend(actions); ++it) {
        (*it)->Revert(UnusedDocument());
    }
    EXPECT_EQ(Testing::Saved(*outline_->GetDictionary(three)), before);
}

}  // namespace
}  // namespace Core
