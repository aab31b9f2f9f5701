// The context menus' contents, item by item, as the menus of the document view list them:
// "|" marks an item that starts a group, "paste" the paste item (command 2450 shown as Paste).
#include "app/view/document_views/context_menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes a menu as one line, so that a single string comparison checks contents, order and
// grouping together. Items 2582 and 2583, the second starting a group, would read "2582 |2583"; an
// empty menu gives an empty string.
std::string Describe(const ContextMenu& menu) {
    std::string text;
    for (const ContextMenu::Item& item : menu.Items()) {
        if (!text.empty())
            text += ' ';
        if (item.beginGroup)
            text += '|';
        // The paste item is recognised by both of its numbers. Any other item whose command and
        // identifier differ is written with "?", which no expected string contains, so such a
        // mix-up fails the comparison.
        if (item.command == 2450 && item.id == ContextMenu::kPasteItem)
            text += "paste";
        else if (item.command != item.id)
            text += "?" + std::to_string(item.id);
        else
            text += std::to_string(item.id);
    }
    return text;
}

// One row of the table below: the name appears only in the failure message, and the items are in
// the notation of Describe.
struct Case {
    const char* name;
    ContextMenu menu;
    const char* items;
};

TEST(ContextMenu, EachBuilderListsTheCommandsOfItsMenuInOrder) {
    // MarkupMenu only appends, so both highlight cases need a menu to start from. The pair shows
    // that the flag decides between two more items and no change at all.
    ContextMenu onHighlight = ContextMenu::PasteOnlyMenu();
    ContextMenu::MarkupMenu(onHighlight, false);
    ContextMenu hiddenHighlight = ContextMenu::PasteOnlyMenu();
    ContextMenu::MarkupMenu(hiddenHighlight, true);
    const Case cases[] = {
        {"text", ContextMenu::TextMenu(false), "57635 57634 2412 paste |2584 2585 |2414 |2574"},
        {"text, comments hidden", ContextMenu::TextMenu(true),
         "57635 57634 2412 paste |2584 2585 |2574"},
        {"image", ContextMenu::ImageMenu(false),
         "57635 57634 2402 paste |2570 |2404 |2405 2406 |2414 |2548 |2574"},
        {"image, comments hidden", ContextMenu::ImageMenu(true),
         "57635 57634 2402 paste |2570 |2404 |2405 2406 |2548 |2574"},
        {"group", ContextMenu::MultiSelectionMenu(false, false),
         "57635 57634 2412 paste |2414 |2574"},
        {"header group", ContextMenu::MultiSelectionMenu(false, true),
         "57635 57634 2412 paste |2414"},
        {"header group, comments hidden", ContextMenu::MultiSelectionMenu(true, true),
         "57635 57634 2412 paste"},
        {"empty page space", ContextMenu::PasteOnlyMenu(), "paste"},
        {"highlight", std::move(onHighlight), "paste |2424 2425"},
        {"highlight, comments hidden", std::move(hiddenHighlight), "paste"},
        {"field clipboard", ContextMenu::FieldClipboardMenu(), "57635 57634 paste"},
        {"signed signature", ContextMenu::SignatureMenu(true), "2552 2553 2554 2557 |2555"},
        {"unsigned signature", ContextMenu::SignatureMenu(false), "2557 |2555"},
        {"link", ContextMenu::LinkMenu(), "2379 2549"},
        {"stamp", ContextMenu::StampMenu(false), "2550 2551"},
        {"dynamic stamp", ContextMenu::StampMenu(true), "2550 2551 2636"},
        {"ink", ContextMenu::InkMenu(), "2580 2581"},
        {"note", ContextMenu::NoteMenu(), "2582 2583"},
        {"square", ContextMenu::SquareMenu(), "2632 2633"},
        {"circle", ContextMenu::CircleMenu(), "2634 2635"},
    };
    // EXPECT_EQ does not end the test, so one wrong menu still lets the remaining rows be checked.
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.menu), c.items) << c.name;
}

// Covers each builder that can offer Create Link, with comments hidden. A multiple selection
// outside a header or footer is checked in that state only here, as the table above has no such
// row.
TEST(ContextMenu, NoMenuWithCommentsHiddenOffersCreateLink) {
    for (const ContextMenu& menu : {ContextMenu::TextMenu(true), ContextMenu::ImageMenu(true),
                                    ContextMenu::MultiSelectionMenu(true, false),
                                    ContextMenu::MultiSelectionMenu(true, true)})
        EXPECT_FALSE(menu.Contains(2414)) << Describe(menu);
}

}  // namespace
