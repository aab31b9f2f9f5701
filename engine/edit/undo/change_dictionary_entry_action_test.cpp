/*
 * Runs the dictionary action through replacing, removing and adding an entry, and compares the
 * dictionary's written syntax or its entry count after each swap. The dictionary is declared
 * before the action in each test, because the action keeps a reference to it.
 */
#include "engine/edit/undo/change_dictionary_entry_action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/runtime/output_buffer.h"
#include "engine/document/model/test_document.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

using Testing::UnusedDocument;

// Writes the object as it would be saved, so one string comparison covers keys, values and their
// form.
std::string Syntax(PDFObject& object) {
    CMemory_Output_Buffer out(1024);
    object.Save(out);
    return out.GetString();
}

TEST(ChangeDictionaryEntryActionTest, ReplacingAValueSwapsBackAndForth) {
    PDFObjectDictionary dictionary;
    dictionary.SetObject("Count", std::make_unique<PDFObjectInt>(3));
    ChangeDictionaryEntryAction action(dictionary, "Count", std::make_unique<PDFObjectInt>(-3));
    const std::string before = Syntax(dictionary);

    action.Apply(UnusedDocument());
    EXPECT_EQ(Syntax(dictionary), "<</Count -3>>");
    // The held value is now the replaced 3, which Revert needs.
    ASSERT_NE(action.GetHeldValue(), nullptr);
    action.Revert(UnusedDocument());
    EXPECT_EQ(Syntax(dictionary), before);
    action.Apply(UnusedDocument());
    EXPECT_EQ(Syntax(dictionary), "<</Count -3>>");
    // The action is built with NoPage and inherits the base locations, so the view gets no place
    // to go to.
    EXPECT_EQ(action.GetPageIndex(), NoPage);
    EXPECT_FALSE(action.GetStartLocation().HasPoint());
}

TEST(ChangeDictionaryEntryActionTest, NullValueRemovesAndRevertRestores) {
    PDFObjectDictionary dictionary;
    dictionary.SetObject("Title", std::make_unique<PDFObjectLiteral>("Chapter"));
    ChangeDictionaryEntryAction action(dictionary, "Title", nullptr);
    action.Apply(UnusedDocument());
    EXPECT_EQ(dictionary.GetObject("Title"), nullptr);
    // The count shows that the key itself is gone and not left with a null value.
    EXPECT_EQ(dictionary.GetCount(), 0u);
    action.Revert(UnusedDocument());
    EXPECT_EQ(Syntax(dictionary), "<</Title(Chapter)>>");
    // The literal has moved back into the dictionary, so the action again holds the null it began
    // with.
    EXPECT_EQ(action.GetHeldValue(), nullptr);
}

TEST(ChangeDictionaryEntryActionTest, NewEntryIsRemovedAgainOnRevert) {
    PDFObjectDictionary dictionary;
    // No entry exists yet, so the first swap takes out nothing and the action holds null; the
    // second swap then only removes.
    ChangeDictionaryEntryAction action(dictionary, "Next",
                                       std::make_unique<PDFObjectReference>(12, 0));
    action.Apply(UnusedDocument());
    EXPECT_EQ(Syntax(dictionary), "<</Next 12 0 R>>");
    action.Revert(UnusedDocument());
    EXPECT_EQ(dictionary.GetCount(), 0u);
    // Removing an absent entry leaves the dictionary alone and holds nothing.
    ChangeDictionaryEntryAction removal(dictionary, "Prev", nullptr);
    removal.Apply(UnusedDocument());
    EXPECT_EQ(dictionary.GetCount(), 0u);
    removal.Revert(UnusedDocument());
    EXPECT_EQ(dictionary.GetCount(), 0u);
}

}  // namespace
}  // namespace Core
