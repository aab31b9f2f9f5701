// Comments, links and fields made with the mouse on a real display, driven with xdotool and read
// back from the saved file with qpdf: a note where the click was, rectangles and ovals by click
// or drag with their size thresholds, links with their action editor, form and signature fields
// by their bands, and the pencil's strokes gathered into one ink annotation per page.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/timer.h>

#include "app/annotations/gui_markup_annotation.h"
#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/command_dialogs/action_tree_controller.h"
#include "app/dialogs/command_dialogs/code_edit.h"
#include "app/dialogs/command_dialogs/edit_uri_dialog.h"
#include "app/dialogs/command_dialogs/form_event_dialog.h"
#include "app/dialogs/command_dialogs/javascript_action_dialog.h"
#include "app/dialogs/command_dialogs/pdf_action_control.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/document/controller/select_destination_dialog.h"
#include "app/document/controller/signatures_view.h"
#include "app/panes/tree_view/tree_view.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/pencil.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/transformer.h"
#include "engine/document/model/document.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ViewTesting::ViewWindow;
using ViewTesting::WaitForFrame;

fs::path ThreePages() {
    return ViewTesting::MakePdf("three-pages", std::vector<ViewTesting::PageSpec>(3));
}

// The screen pixel of a point of a page.
wxPoint PagePixel(ViewWindow& window, int32_t pageIndex, const Math::Point& pagePoint) {
    DocumentView& view = window.View();
    const std::shared_ptr<PageView> pageView = view.GetPageManager().PageViewOfPage(pageIndex);
    EXPECT_TRUE(pageView != nullptr) << "page " << pageIndex << " is not laid out";
    Math::Point client = pagePoint;
    if (pageView)
        view.GetPageViewMatrix(*pageView).TransformPoint(client);
    return view.ClientToScreen(
        wxPoint(static_cast<int>(std::lround(client.x)), static_cast<int>(std::lround(client.y))));
}

void Ready(ViewWindow& window, int32_t mode, float zoom = 100.0f) {
    DocumentView& view = window.View();
    WaitForFrame(view);
    view.SetZoom(zoom);
    view.OnVScroll(6, 0);
    view.SetEditMode(mode);
    ViewTesting::Redrawn(view);
}

// Strokes of screen points: each pressed at its first point, moved through the others and
// released.
void Strokes(ViewWindow& window, const std::vector<std::vector<wxPoint>>& strokes) {
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        for (const std::vector<wxPoint>& stroke : strokes) {
            GuiTest::MoveMouse(stroke.front().x, stroke.front().y);
            GuiTest::PastDoubleClickTime();
            GuiTest::Xdotool({"mousedown", "1"});
            for (size_t i = 1; i < stroke.size(); ++i) {
                GuiTest::SettleFromDriver();
                GuiTest::MoveMouse(stroke[i].x, stroke[i].y);
            }
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"mouseup", "1"});
            GuiTest::SettleFromDriver();
        }
    });
}

void Drag(ViewWindow& window, wxPoint from, wxPoint to) {
    Strokes(window, {{from, from + (to - from) / 2, to}});
}

void Click(ViewWindow& window, wxPoint at) {
    Strokes(window, {{at}});
}

// The annotations of the saved copy as qpdf --json=2 has them: the text of each object whose
// dictionary is an annotation of the subtype.
std::string SavedJson(ViewWindow& window) {
    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch / "saved.pdf";
    SaveContext context;
    EXPECT_EQ(window.Document().SaveCopy(saved, false, false, context, {}), Core::kSaved);
    const CodecInterop::ToolResult json =
        CodecInterop::RunTool(scratch, {"qpdf", "--json=2", "--json-key=qpdf", saved.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    return json.out;
}

std::vector<std::string> SavedAnnotations(ViewWindow& window, const std::string& subtype) {
    const std::string json = SavedJson(window);
    std::vector<std::string> found;
    const std::regex object(
        "\"obj:[0-9]+ 0 R\": \\{\\s*\"value\": \\{([^{}]*(\\{[^{}]*\\}[^{}]*)*)\\}");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), object);
         it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1].str();
        if (body.find("\"/Subtype\": \"/" + subtype + "\"") != std::string::npos)
            found.push_back(body);
    }
    return found;
}

// The numbers of the dictionary's array entry.
std::vector<double> Numbers(const std::string& body, const std::string& key) {
    const std::regex array("\"/" + key + "\": \\[([^\\]]*)\\]");
    std::smatch match;
    std::vector<double> out;
    if (!std::regex_search(body, match, array))
        return out;
    std::istringstream numbers(std::regex_replace(match[1].str(), std::regex(","), " "));
    for (double value = 0.0; numbers >> value;)
        out.push_back(value);
    return out;
}

std::string StringEntry(const std::string& body, const std::string& key) {
    const std::regex entry("\"/" + key + "\": \"u:([^\"]*)\"");
    std::smatch match;
    return std::regex_search(body, match, entry) ? match[1].str() : std::string();
}

// How many point arrays the /InkList holds.
int InkStrokes(const std::string& body) {
    const size_t start = body.find("\"/InkList\": [");
    if (start == std::string::npos)
        return -1;
    int depth = 0;
    int strokes = 0;
    for (size_t i = body.find('[', start); i < body.size(); ++i) {
        if (body[i] == '[') {
            if (++depth == 2)
                ++strokes;
        } else if (body[i] == ']' && --depth == 0) {
            break;
        }
    }
    return strokes;
}

std::string LoginName() {
    const Core::Testing::ScratchFolder scratch;
    std::string name = CodecInterop::RunTool(scratch, {"id", "-un"}).out;
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

TEST(CommentTools, AClickWithTheNoteToolMakesAnEighteenPointNoteAtTheClick) {
    ViewWindow window(ThreePages());
    Ready(window, DocumentView::kStickyNote);
    Click(window, PagePixel(window, 0, {200.0f, 600.0f}));
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 1u; }, 5s));
    const std::vector<std::string> notes = SavedAnnotations(window, "Text");
    ASSERT_EQ(notes.size(), 1u);
    const std::vector<double> rect = Numbers(notes[0], "Rect");
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_NEAR(rect[0], 200.0, 1.0);
    EXPECT_NEAR(rect[3], 600.0, 1.0);
    EXPECT_NEAR(rect[2] - rect[0], 18.0, 0.01);
    EXPECT_NEAR(rect[3] - rect[1], 18.0, 0.01);
    EXPECT_EQ(StringEntry(notes[0], "T"), LoginName());
    EXPECT_TRUE(std::regex_match(StringEntry(notes[0], "NM"),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                            "[0-9a-f]{12}")))
        << StringEntry(notes[0], "NM");
    EXPECT_NE(notes[0].find("\"/CreationDate\": \"u:D:"), std::string::npos) << notes[0];
    EXPECT_TRUE(window.Document().IsModified());
    // One undoable step: undone, the note is not saved.
    window.View().Undo();
    EXPECT_TRUE(SavedAnnotations(window, "Text").empty());
}

// A note is placed to be written: its pop-up window opens at once, and the saved pop-up is open;
// undone, the note goes with its window.
TEST(CommentTools, APlacedNoteOpensItsPopupForTheText) {
    ViewWindow window(ThreePages());
    Ready(window, DocumentView::kStickyNote);
    Click(window, PagePixel(window, 0, {200.0f, 600.0f}));
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 1u; }, 5s));
    GUIMarkupAnnotation* note = nullptr;
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            const auto& notes = window.View().GetTextAnnotations().GetObjects();
            note = notes.empty() ? nullptr : dynamic_cast<GUIMarkupAnnotation*>(notes.back().get());
            return note != nullptr && note->HasWindow();
        },
        5s));
    const std::vector<std::string> popups = SavedAnnotations(window, "Popup");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NE(popups[0].find("\"/Open\": true"), std::string::npos) << popups[0];
    window.View().Undo();
    EXPECT_TRUE(SavedAnnotations(window, "Text").empty());
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !note->HasWindow(); }, 5s));
}

// A note's pop-up: 180 by 120 points, 50 to the right of the note and 50 below it; near the
// page's right or bottom edge it moves onto the 612 by 792 page.
TEST(CommentTools, ANotesPopupStandsRightOfAndBelowItOrAsCloseAsThePageAllows) {
    const struct {
        Math::Point click;
        int32_t scroll;  // pixels down before the click, to reach the page's bottom
    } cases[] = {{{200.0f, 600.0f}, 0}, {{560.0f, 600.0f}, 0}, {{200.0f, 60.0f}, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click.x + c.click.y);
        ViewWindow window(ThreePages());
        Ready(window, DocumentView::kStickyNote);
        if (c.scroll != 0) {
            window.View().GetPageManager().ScrollBy(0, c.scroll);
            window.View().Refresh();
            WaitForFrame(window.View());
        }
        Click(window, PagePixel(window, 0, c.click));
        Core::UndoHistory& history = window.Document().GetUndoHistory();
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 1u; }, 5s));
        const std::vector<std::string> popups = SavedAnnotations(window, "Popup");
        ASSERT_EQ(popups.size(), 1u);
        const std::vector<double> rect = Numbers(popups[0], "Rect");
        ASSERT_EQ(rect.size(), 4u);
        const std::vector<double> note = Numbers(SavedAnnotations(window, "Text").at(0), "Rect");
        ASSERT_EQ(note.size(), 4u);
        std::vector<double> expected = {note[2] + 50.0, note[1] - 170.0, note[2] + 230.0,
                                        note[1] - 50.0};
        if (c.click.x > 500.0f)  // no room on the right: against the right edge
            expected = {432.0, note[1] - 170.0, 612.0, note[1] - 50.0};
        if (c.click.y < 100.0f)  // no room below: on the bottom edge
            expected = {note[2] + 50.0, 0.0, note[2] + 230.0, 120.0};
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(rect[i], expected[i], 0.01) << i;
    }
}

TEST(CommentTools, RectanglesAndOvalsTakeTheDragAboveTheirThresholdElseOneHundredPoints) {
    ViewWindow window(ThreePages());
    struct Case {
        const char* name;
        int32_t mode;
        const char* subtype;
        float zoom;
        float drag;  // page units; 0 for a click
        float size;  // the side expected
    };
    const Case cases[] = {
        {"square click", DocumentView::kSquare, "Square", 100.0f, 0.0f, 100.0f},
        {"square 1.5", DocumentView::kSquare, "Square", 400.0f, 1.5f, 1.5f},
        {"oval 20", DocumentView::kCircle, "Circle", 300.0f, 20.0f, 100.0f},
        {"oval 21", DocumentView::kCircle, "Circle", 300.0f, 21.0f, 21.0f},
    };
    size_t squares = 0;
    size_t circles = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ready(window, c.mode, c.zoom);
        const Math::Point start(100.0f, 760.0f);
        const Math::Point end(start.x + c.drag, start.y - c.drag);
        if (c.drag == 0.0f)
            Click(window, PagePixel(window, 0, start));
        else
            Drag(window, PagePixel(window, 0, start), PagePixel(window, 0, end));
        (c.mode == DocumentView::kSquare ? squares : circles)++;
        ASSERT_TRUE(GuiTest::PumpUntil(
            [&] { return window.Document().GetUndoHistory().GetCount() == squares + circles; },
            5s));
        const std::vector<std::string> saved = SavedAnnotations(window, c.subtype);
        ASSERT_EQ(saved.size(), c.mode == DocumentView::kSquare ? squares : circles);
        const std::vector<double> rect = Numbers(saved.back(), "Rect");
        ASSERT_EQ(rect.size(), 4u);
        EXPECT_NEAR(rect[2] - rect[0], c.size, 0.3);
        EXPECT_NEAR(rect[3] - rect[1], c.size, 0.3);
        // Placed by a click or a small drag: the top-left corner at the release point.
        EXPECT_NEAR(rect[0], c.size == c.drag ? start.x : end.x, 0.5);
        EXPECT_NEAR(rect[3], c.size == c.drag ? start.y : end.y, 0.5);
        EXPECT_NE(saved.back().find("\"/Popup\""), std::string::npos);
    }
}

// Presses a button of the dialog as a click on it does.
void PressButton(wxWindow& dialog, int id) {
    auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// The editor's flat buttons send the click a button does.
void PressEditorButton(PDFActionControl& editor, int id) {
    UnborderButton* button = editor.GetButton(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->IsEnabled()) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// The kind chosen in the editor's list, as its selection notice does, and Add Action.
void AddOfKind(PDFActionControl& editor, int kind) {
    editor.GetKindList()->SetSelection(kind);
    editor.OnKindSelChange();
    PressEditorButton(editor, PDFActionControl::kAddAction);
}

// The texts the editor's list shows, top to bottom.
std::vector<std::u16string> Listed(PDFActionControl& editor) {
    std::vector<std::u16string> texts;
    const std::shared_ptr<ActionTreeController>& controller = editor.GetController();
    for (TreeNode node = controller->GetFirstItem(); node != nullptr;
         node = controller->GetNextSibling(node))
        texts.push_back(controller->GetText(node));
    return texts;
}

// The first top-level dialog of the type that is shown and modal.
template <class Dialog>
Dialog* ModalOf() {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(top);
            dialog != nullptr && dialog->IsShown() && dialog->IsModal())
            return dialog;
    return nullptr;
}

// The editor of the link being drawn, shown or hidden.
FormEventDialog* LinkEditor() {
    FormEventDialog* editor = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* found = dynamic_cast<FormEventDialog*>(top); found != nullptr)
            editor = found;
    return editor;
}

// A left click of the picking view at a point of a page, in a fit-width view of that page.
void ClickPageFitWidth(DocumentView& view, int32_t pageIndex, const Math::Point& point) {
    view.SetZoomMode(BaseDocumentView::kFitWidth, true);
    view.GoToPage(pageIndex + 1);
    Math::Point client;
    view.PageToClient(client, point, pageIndex);
    const POINT at{static_cast<int32_t>(client.x), static_cast<int32_t>(client.y)};
    view.OnLButtonDown(0, at);
    view.OnLButtonUp(0, at);
}

TEST(LinkTool, ADraggedLinkOpensItsEmptyEditorAndAClickMakesNone) {
    ViewWindow window(ThreePages());
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    // The action editor opens modally on the release, titled "Action", with nothing listed and
    // nothing to move or delete; Close ends it.
    int editors = 0;
    std::vector<std::u16string> listed{u"unread"};
    bool deletable = true;
    bool linkFramed = false;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        auto* editor = ModalOf<FormEventDialog>();
        if (editor == nullptr)
            return;
        ++editors;
        EXPECT_EQ(editor->GetTitle(), "Action");
        // While its actions are edited the new link is selected in its frame.
        const Transformer* frame = window.View().GetActiveTransformer();
        linkFramed = frame != nullptr && frame->GetKind() == Transformer::kLink &&
                     frame->IsActive() &&
                     window.View().GetLinkAnnotations().GetSelected() != nullptr;
        listed = Listed(*editor->GetEditor());
        deletable = editor->GetEditor()->GetButton(PDFActionControl::kDeleteAll)->IsEnabled();
        PressButton(*editor, wxID_CANCEL);
    });
    watch.Start(100);

    // A click without a drag makes nothing.
    Ready(window, DocumentView::kLink);
    Click(window, PagePixel(window, 0, {100.0f, 700.0f}));
    GuiTest::Settle();
    EXPECT_EQ(history.GetCount(), 0u);
    EXPECT_EQ(editors, 0);

    Ready(window, DocumentView::kLink);
    Drag(window, PagePixel(window, 0, {100.0f, 700.0f}), PagePixel(window, 0, {220.0f, 660.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 1u; }, 10s));
    watch.Stop();
    EXPECT_EQ(editors, 1);
    EXPECT_TRUE(listed.empty());
    EXPECT_FALSE(deletable);
    EXPECT_TRUE(linkFramed);
    const std::vector<std::string> links = SavedAnnotations(window, "Link");
    ASSERT_EQ(links.size(), 1u);
    const std::vector<double> rect = Numbers(links[0], "Rect");
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_NEAR(rect[0], 100.0, 1.0);
    EXPECT_NEAR(rect[2], 220.0, 1.0);
    EXPECT_NEAR(rect[1], 660.0, 1.0);
    EXPECT_NEAR(rect[3], 700.0, 1.0);
    EXPECT_EQ(links[0].find("\"/A\""), std::string::npos) << links[0];
    EXPECT_TRUE(window.Document().IsModified());
    // One undoable step: undone, the link is not saved.
    window.View().Undo();
    EXPECT_TRUE(SavedAnnotations(window, "Link").empty());
}

TEST(LinkTool, GoToAPageIsPickedByAClickInAFitWidthViewAndCancelAddsNothing) {
    ViewWindow window(ThreePages());
    DocumentView& view = window.View();
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    // Each pick is started with "Go to a Page" and Add Action; the first is cancelled with the
    // picker's Cancel, the second clicks page 2. The editor is hidden meanwhile and shown again
    // after.
    SelectDestinationDialog& picker = SelectDestinationDialog::Instance();
    int stage = 0;
    bool hiddenWhilePicking = false;
    size_t afterCancel = 99;
    bool editModeAfterCancel = false;
    std::vector<std::u16string> listed;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        FormEventDialog* editor = LinkEditor();
        if (editor == nullptr || editor->GetEditor() == nullptr)
            return;
        PDFActionControl& control = *editor->GetEditor();
        if ((stage == 0 || stage == 2) && editor->IsShown()) {
            ++stage;
            editor->CallAfter([&control] { AddOfKind(control, PDFActionControl::kGoToPageKind); });
        } else if (stage == 1 && picker.IsBusy()) {
            stage = 2;
            hiddenWhilePicking = !editor->IsShown() && editor->IsModal();
            picker.OnCancel();
            afterCancel = Listed(control).size();
            editModeAfterCancel = view.GetEditMode() == DocumentView::kEdit;
        } else if (stage == 3 && picker.IsBusy()) {
            stage = 4;
            editor->CallAfter([&view] { ClickPageFitWidth(view, 1, Math::Point(100.0f, 500.0f)); });
        } else if (stage == 4 && editor->IsShown() && Listed(control).size() == 1u) {
            stage = 5;
            listed = Listed(control);
            // A go-to is not edited by a double-click: no question comes up.
            TreeHitInfo hit;
            hit.flags = TreeHitInfo::kLabel;
            hit.node = control.GetController()->GetFirstItem();
            control.GetController()->OnItemDoubleClick(hit);
            PressButton(*editor, wxID_CANCEL);
        }
    });
    watch.Start(50);
    Ready(window, DocumentView::kLink);
    Drag(window, PagePixel(window, 0, {100.0f, 700.0f}), PagePixel(window, 0, {220.0f, 660.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 1u && stage == 5; }, 20s))
        << stage;
    watch.Stop();
    EXPECT_TRUE(hiddenWhilePicking);
    EXPECT_EQ(afterCancel, 0u);
    EXPECT_TRUE(editModeAfterCancel);
    EXPECT_EQ(listed, std::vector<std::u16string>{u"Go to a Page"});
    EXPECT_EQ(view.GetEditMode(), DocumentView::kEdit);
    EXPECT_FALSE(DestinationPickMode::IsSet());
    // Saved: /D [page 2 /FitH null].
    const std::string json = SavedJson(window);
    const std::regex goTo("\"/D\": \\[\\s*\"([0-9]+) 0 R\",\\s*\"/FitH\",\\s*null\\s*\\]");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(json, found, goTo)) << json;
    const std::regex kids("\"/Kids\": \\[\\s*\"[0-9]+ 0 R\",\\s*\"([0-9]+) 0 R\"");
    std::smatch pages;
    ASSERT_TRUE(std::regex_search(json, pages, kids));
    EXPECT_EQ(found[1].str(), pages[1].str());
}

// The script dragged onto the upper half of the first row, with the mouse on the editor's list.
void DragSecondRowToTheTop(PDFActionControl& editor) {
    TreeView& tree = *editor.GetTreeView();
    const wxPoint from = GuiTest::OnGuiThread([&] {
        const int row = tree.GetItemHeight();
        return tree.ClientToScreen(wxPoint(40, row + row / 2));
    });
    const wxPoint to = GuiTest::OnGuiThread([&] { return tree.ClientToScreen(wxPoint(40, 2)); });
    GuiTest::MoveMouse(from.x, from.y);
    GuiTest::SettleFromDriver();
    GuiTest::Xdotool({"mousedown", "1"});
    for (int step = 1; step <= 6; ++step) {
        GuiTest::SettleFromDriver();
        GuiTest::MoveMouse(from.x, from.y + (to.y - from.y) * step / 6);
    }
    GuiTest::WaitUntil(
        [&] {
            bool there = false;
            GuiTest::RunOnGuiThread([&] {
                there = tree.IsDragging() && tree.GetDropAtTarget() == tree.GetFirstVisible() &&
                        tree.GetDropPosition() == DropPosition::Before;
            });
            return there;
        },
        3s);
    GuiTest::Xdotool({"mouseup", "1"});
}

TEST(LinkTool, ALinksActionsAreAddedReorderedByDraggingEditedAndSavedInOrder) {
    ViewWindow window(ThreePages());
    DocumentView& view = window.View();
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    SelectDestinationDialog& picker = SelectDestinationDialog::Instance();
    // A web link, a script and a picked go-to; the script dragged to the top; the web link
    // changed by a double-click; Close. Each step waits for the window it answers.
    int stage = 0;
    std::vector<std::u16string> listed;
    std::thread dragger;
    std::atomic<bool> dragged{false};
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        FormEventDialog* editor = LinkEditor();
        if (editor == nullptr || editor->GetEditor() == nullptr)
            return;
        PDFActionControl& control = *editor->GetEditor();
        if (auto* ask = ModalOf<EditURIDialog>(); ask != nullptr && (stage == 1 || stage == 9)) {
            ++stage;
            ask->GetUrlBox()->SetValue(stage == 2 ? "https://example.org/a"
                                                  : "https://example.org/b");
            ask->OnOK();
        } else if (auto* script = ModalOf<JavaScriptActionDialog>();
                   script != nullptr && stage == 3) {
            stage = 4;
            script->GetEdit()->ChangeValue("app.alert(1);");
            PressButton(*script, wxID_OK);
        } else if (stage == 0 && editor->IsShown()) {
            stage = 1;
            editor->CallAfter([&control] { AddOfKind(control, PDFActionControl::kWebPageKind); });
        } else if (stage == 2 && Listed(control).size() == 1u) {
            stage = 3;
            editor->CallAfter(
                [&control] { AddOfKind(control, PDFActionControl::kJavaScriptKind); });
        } else if (stage == 4 && Listed(control).size() == 2u) {
            stage = 5;
            editor->CallAfter([&control] { AddOfKind(control, PDFActionControl::kGoToPageKind); });
        } else if (stage == 5 && picker.IsBusy()) {
            stage = 6;
            editor->CallAfter([&view] { ClickPageFitWidth(view, 1, Math::Point(100.0f, 500.0f)); });
        } else if (stage == 6 && editor->IsShown() && Listed(control).size() == 3u) {
            stage = 7;
            editor->Raise();
            dragger = std::thread([&control, &dragged] {
                DragSecondRowToTheTop(control);
                dragged = true;
            });
        } else if (stage == 7 && dragged) {
            stage = 8;
            listed = Listed(control);
        } else if (stage == 8) {
            stage = 9;
            // The web link is the second row now.
            editor->CallAfter([&control] {
                TreeHitInfo hit;
                hit.flags = TreeHitInfo::kLabel;
                hit.node = control.GetController()->GetNextSibling(
                    control.GetController()->GetFirstItem());
                control.GetController()->OnItemDoubleClick(hit);
            });
        } else if (stage == 10 && ModalOf<EditURIDialog>() == nullptr) {
            stage = 11;
            PressButton(*editor, wxID_CANCEL);
        }
    });
    watch.Start(50);
    Ready(window, DocumentView::kLink);
    Drag(window, PagePixel(window, 0, {100.0f, 700.0f}), PagePixel(window, 0, {220.0f, 660.0f}));
    const bool done =
        GuiTest::PumpUntil([&] { return history.GetCount() == 1u && stage == 11; }, 40s);
    watch.Stop();
    if (dragger.joinable())
        dragger.join();
    ASSERT_TRUE(done) << stage;
    EXPECT_EQ(listed,
              (std::vector<std::u16string>{u"JavaScript", u"Open a Web Page", u"Go to a Page"}));
    // The saved chain: the link's action is the script, then the web link, then the go-to.
    const std::string json = SavedJson(window);
    const std::regex scriptAction(
        "\"obj:([0-9]+) 0 R\": \\{\\s*\"value\": \\{\\s*\"/JS\": \"u:app.alert\\(1\\);\",\\s*"
        "\"/Next\": \"([0-9]+) 0 R\",\\s*\"/S\": \"/JavaScript\"");
    std::smatch script;
    ASSERT_TRUE(std::regex_search(json, script, scriptAction)) << json;
    EXPECT_NE(json.find("\"/A\": \"" + script[1].str() + " 0 R\""), std::string::npos);
    const std::regex uriAction("\"obj:" + script[2].str() +
                               " 0 R\": \\{\\s*\"value\": \\{\\s*\"/Next\": \"([0-9]+) 0 R\",\\s*"
                               "\"/S\": \"/URI\",[^}]*\"/URI\": \"u:https://example.org/b\"");
    std::smatch uri;
    ASSERT_TRUE(std::regex_search(json, uri, uriAction)) << json;
    const std::regex goToAction(
        "\"obj:" + uri[1].str() +
        " 0 R\": \\{\\s*\"value\": \\{\\s*\"/D\": \\[\\s*\"[0-9]+ 0 R\",\\s*"
        "\"/FitH\",\\s*null\\s*\\],\\s*\"/S\": \"/GoTo\"");
    EXPECT_TRUE(std::regex_search(json, goToAction)) << json;
}

TEST(LinkTool, AClickIntoAnotherDocumentAsksToSaveANeverSavedOneAndMakesAGoToR) {
    ViewWindow window(ThreePages());
    const fs::path otherFile = ViewTesting::MakePdf("other", std::vector<ViewTesting::PageSpec>(2));
    ViewWindow other(otherFile);
    DocumentView& otherView = other.View();
    WaitForFrame(otherView);
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    SelectDestinationDialog& picker = SelectDestinationDialog::Instance();
    // The other document has never been saved: the click asks, No keeps the pick running. Once
    // it has its file, the click there makes a go-to of its page 2 by index.
    other.Document().SetPathName({});
    int stage = 0;
    std::u16string question;
    bool busyAfterNo = false;
    std::vector<std::u16string> listed;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        FormEventDialog* editor = LinkEditor();
        if (editor == nullptr || editor->GetEditor() == nullptr)
            return;
        PDFActionControl& control = *editor->GetEditor();
        if (auto* message = ModalOf<Message::Dialog>(); message != nullptr && stage == 2) {
            stage = 3;
            question = message->GetText();
            message->EndModal(Message::kNo);
        } else if (stage == 0 && editor->IsShown()) {
            stage = 1;
            editor->CallAfter([&control] { AddOfKind(control, PDFActionControl::kGoToPageKind); });
        } else if (stage == 1 && picker.IsBusy()) {
            stage = 2;
            // The user goes to the other document's tab with the picking tool.
            otherView.CallAfter([&otherView] {
                otherView.SetEditMode(DocumentView::kPickDestination);
                ClickPageFitWidth(otherView, 1, Math::Point(100.0f, 500.0f));
            });
        } else if (stage == 3 && ModalOf<Message::Dialog>() == nullptr) {
            stage = 4;
            busyAfterNo = picker.IsBusy() && DestinationPickMode::IsSet() && !editor->IsShown();
            other.Document().SetPathName(otherFile);
            otherView.CallAfter([&otherView] {
                otherView.SetEditMode(DocumentView::kPickDestination);
                ClickPageFitWidth(otherView, 1, Math::Point(100.0f, 500.0f));
            });
        } else if (stage == 4 && editor->IsShown() && Listed(control).size() == 1u) {
            stage = 5;
            listed = Listed(control);
            PressButton(*editor, wxID_CANCEL);
        }
    });
    watch.Start(50);
    Ready(window, DocumentView::kLink);
    Drag(window, PagePixel(window, 0, {100.0f, 700.0f}), PagePixel(window, 0, {220.0f, 660.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 1u && stage == 5; }, 30s))
        << stage;
    watch.Stop();
    EXPECT_FALSE(question.empty());
    EXPECT_TRUE(busyAfterNo);
    EXPECT_EQ(listed, std::vector<std::u16string>{u"Go to another Document"});
    EXPECT_FALSE(DestinationPickMode::IsSet());
    // Saved: /S /GoToR with the other file and /D [1 /XYZ left top zoom] by page index.
    const std::string json = SavedJson(window);
    EXPECT_NE(json.find("\"/S\": \"/GoToR\""), std::string::npos) << json;
    EXPECT_NE(json.find(otherFile.filename().string()), std::string::npos) << json;
    const std::regex byIndex("\"/D\": \\[\\s*1,\\s*\"/XYZ\"");
    EXPECT_TRUE(std::regex_search(json, byIndex)) << json;
}

// The fields of the saved copy as qpdf's reading of the form has them, one a line:
// "type WxH at left,top".
std::string SavedFields(ViewWindow& window) {
    const Core::Testing::ScratchFolder scratch;
    const fs::path saved = scratch / "fields.pdf";
    SaveContext context;
    EXPECT_EQ(window.Document().SaveCopy(saved, false, false, context, {}), Core::kSaved);
    const CodecInterop::ToolResult json = CodecInterop::RunTool(
        scratch, {"qpdf", "--json=2", "--json-key=acroform", "--json-key=qpdf", saved.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const fs::path dump = scratch.Write("fields.json", json.out);
    return CodecInterop::RunTool(scratch, {"/usr/bin/python3", "-c", R"(import json, sys
d = json.load(open(sys.argv[1]))
objects = d["qpdf"][1]
def value(x):
    return objects["obj:" + x]["value"] if isinstance(x, str) and x.endswith(" R") else x
for f in d["acroform"]["fields"]:
    r = [float(value(n)) for n in value(value(f["annotation"]["object"])["/Rect"])]
    print("%s %gx%g at %g,%g" % (f["fieldtype"], round(r[2] - r[0], 1), round(r[3] - r[1], 1),
                                 round(r[0]), round(r[3])))
)",
                                           dump.string()})
        .out;
}

// The tool at 300 %, where a page unit is four pixels, the page's top left corner in sight.
void ReadyAtTopLeft(ViewWindow& window, int32_t mode) {
    Ready(window, mode, 300.0f);
    window.View().OnHScroll(6, 0);
    ViewTesting::Redrawn(window.View());
}

TEST(FieldTools, ABandOfFiveUnitsOrLessPlacesTheDefaultSizeAtTheReleaseAndSixBySixFillsIt) {
    ViewWindow window(ThreePages());
    Core::UndoHistory& history = window.Document().GetUndoHistory();
    ReadyAtTopLeft(window, DocumentView::kTextField);
    Drag(window, PagePixel(window, 0, {100.0f, 760.0f}), PagePixel(window, 0, {105.0f, 710.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 1u; }, 10s));
    ReadyAtTopLeft(window, DocumentView::kTextField);
    Drag(window, PagePixel(window, 0, {150.0f, 760.0f}), PagePixel(window, 0, {156.0f, 754.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 2u; }, 10s));
    // The signatures pane lists a signature field as soon as it is placed.
    const std::shared_ptr<SignaturesView> signatures = window.Controller().GetSignaturesView();
    ASSERT_NE(signatures, nullptr);
    EXPECT_TRUE(signatures->GetRows().empty());
    ReadyAtTopLeft(window, DocumentView::kSignatureField);
    Drag(window, PagePixel(window, 0, {150.0f, 740.0f}), PagePixel(window, 0, {190.0f, 720.0f}));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return history.GetCount() == 3u; }, 10s));
    EXPECT_EQ(signatures->GetRows().size(), 1u);
    EXPECT_TRUE(window.Document().IsModified());

    const std::string fields = SavedFields(window);
    // 5 x 50: the text field's 151 x 20 hanging from the release point.
    EXPECT_NE(fields.find("/Tx 151x20 at 105,710\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("/Tx 6x6 at 150,760\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("/Sig 40x20 at 150,740\n"), std::string::npos) << fields;
    // Each field is one undo step.
    window.View().Undo();
    EXPECT_EQ(SavedFields(window).find("/Sig"), std::string::npos);
}

TEST(Pencil, StrokesOfOnePageBecomeOneInkAfterThePauseAndAnotherPageCommitsThemFirst) {
    ViewWindow window(ThreePages());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kPencil, 25.0f);
    Pencil& pencil = view.GetPencil();
    std::vector<std::vector<wxPoint>> strokes;
    for (int i = 0; i < 3; ++i) {
        const float y = 700.0f - 100.0f * static_cast<float>(i);
        strokes.push_back({PagePixel(window, 0, {100.0f, y}), PagePixel(window, 0, {200.0f, y}),
                           PagePixel(window, 0, {300.0f, y - 40.0f})});
    }
    Strokes(window, strokes);
    EXPECT_EQ(pencil.GetStrokes().size(), 3u);
    EXPECT_TRUE(SavedAnnotations(window, "Ink").empty()) << "not before the pause";
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return pencil.GetStrokes().empty(); }, 5s));
    std::vector<std::string> inks = SavedAnnotations(window, "Ink");
    ASSERT_EQ(inks.size(), 1u);
    EXPECT_EQ(InkStrokes(inks[0]), 3) << inks[0];

    // One stroke on page 1, then one on page 2: the first is committed at once.
    Strokes(window,
            {{PagePixel(window, 0, {100.0f, 300.0f}), PagePixel(window, 0, {200.0f, 300.0f})},
             {PagePixel(window, 1, {100.0f, 700.0f}), PagePixel(window, 1, {200.0f, 700.0f})}});
    EXPECT_EQ(SavedAnnotations(window, "Ink").size(), 2u);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return pencil.GetStrokes().empty(); }, 5s));
    EXPECT_EQ(SavedAnnotations(window, "Ink").size(), 3u);
}

TEST(Pencil, AWidthOfTwoPointSevenDrawsTheLiveStrokeTwoPixelsWide) {
    ViewWindow window(ThreePages());
    DocumentView& view = window.View();
    Ready(window, DocumentView::kPencil, 100.0f);
    Pencil& pencil = view.GetPencil();
    pencil.SetWidth(2.7f);
    // Blue: red is the lowest byte.
    pencil.SetColor(0xFF0000);
    const wxPoint from = PagePixel(window, 0, {100.0f, 650.0f});
    const wxPoint to = PagePixel(window, 0, {300.0f, 650.0f});
    const Core::Testing::ScratchFolder scratch;
    std::string column;
    GuiTest::Drive([&] {
        GuiTest::Activate(GuiTest::WaitForWindow("^" + window.Title() + "$", 20s));
        GuiTest::MoveMouse(from.x, from.y);
        GuiTest::PastDoubleClickTime();
        GuiTest::Xdotool({"mousedown", "1"});
        for (int step = 1; step <= 10; ++step) {
            GuiTest::SettleFromDriver();
            GuiTest::MoveMouse(from.x + (to.x - from.x) * step / 10, from.y);
        }
        // The button still held: the stroke's band drawn since the last point came.
        size_t points = 0;
        uint64_t frames = 0;
        GuiTest::WaitUntil(
            [&] {
                GuiTest::RunOnGuiThread([&] {
                    points = pencil.GetStrokes().empty() ? 0 : pencil.GetStrokes().back()->size();
                    frames = view.GetPresentedFrames();
                });
                return points >= 8;
            },
            5s);
        const uint64_t seen = frames;
        GuiTest::WaitUntil(
            [&] {
                GuiTest::RunOnGuiThread([&] { frames = view.GetPresentedFrames(); });
                return frames > seen;
            },
            2s);
        GuiTest::SettleFromDriver();
        column = CodecInterop::RunTool(scratch, {"import", "-window", "root", "-crop",
                                                 "1x21+" + std::to_string((from.x + to.x) / 2) +
                                                     "+" + std::to_string(from.y - 10),
                                                 "+repage", "-depth", "8", "txt:-"})
                     .out;
        GuiTest::Xdotool({"mouseup", "1"});
    });
    // Each pixel a line of the text form: the pen's rows are pure blue.
    int blue = 0;
    for (size_t at = column.find("#0000FF"); at != std::string::npos;
         at = column.find("#0000FF", at + 1))
        ++blue;
    EXPECT_EQ(blue, 2) << column;
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return pencil.GetStrokes().empty(); }, 5s));
    // Back to the defaults for the other tests.
    pencil.SetColor(255);
    pencil.SetWidth(1.0f);
}

TEST(Pencil, ColourKeepsItsLowBitsAndANewPencilReadsTheStoredSettings) {
    ViewWindow window(ThreePages());
    Pencil& pencil = window.View().GetPencil();
    pencil.SetColor(0x12345678);
    pencil.SetWidth(2.7f);
    pencil.SetOpacity(60);
    EXPECT_EQ(pencil.GetParams().Color, 0x345678);
    EXPECT_EQ(pencil.PenWidth(), 2);
    Pencil::Params stored;
    ASSERT_TRUE(Pencil::LoadParams(stored));
    EXPECT_EQ(stored.Color, 0x345678);
    EXPECT_FLOAT_EQ(stored.Width, 2.7f);
    EXPECT_EQ(stored.Opacity, 60);
    Pencil another(window.View());
    EXPECT_EQ(another.GetParams().Color, 0x345678);
    EXPECT_FLOAT_EQ(another.GetParams().Width, 2.7f);
    // Back to the defaults for the other tests.
    pencil.SetColor(255);
    pencil.SetWidth(1.0f);
    pencil.SetOpacity(100);
}

}  // namespace
