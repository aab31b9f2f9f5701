/*
 * Lets the user build and reorder a list of PDF actions, writing each change directly into a
 * shared action tree. The constructor makes the labels, kind list and buttons, OnInitDialog adds
 * texts and the tree view, and SetActionTree ties the tree to the view through a new controller. A
 * button handler changes the tree, then calls Repaint, UpdateButtons and MarkDocumentChanged. The
 * view refers to nodes of the tree for its selection and top row, so these are moved off a node
 * before it is destroyed. "Go to a Page" differs: it hands the tree to the destination dialog and
 * returns without adding anything itself.
 */
#include "app/dialogs/command_dialogs/pdf_action_control.h"

#include <wx/dc.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/command_dialogs/action_tree_controller.h"
#include "app/dialogs/command_dialogs/edit_uri_dialog.h"
#include "app/dialogs/command_dialogs/javascript_action_dialog.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/select_destination_dialog.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/tree_view/tree_view.h"
#include "app/shell/ui_images/smart_bitmap.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "common/strings/windows_1252.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr uint32_t kSaveCommand = 57603;
constexpr uint32_t kWebPageText = 5555;
constexpr uint32_t kOpenFileText = 5574;
constexpr uint32_t kGoToPageText = 5576;
// Actions keep their strings in the narrow code page; what it cannot hold is lost.
constexpr char kLostCharacter = '?';
// The tree view's width in pixels at 96 dots per inch.
constexpr int kTreeWidth = 199;

// The colour is packed as alpha, red, green, blue from the high byte down, while wxColour takes
// alpha last: 0xFFDCEAFB gives red 0xDC, green 0xEA, blue 0xFB, alpha 0xFF.
wxColour ColourOf(uint32_t argb) {
    return wxColour(static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                    static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24));
}

// Walks the root's direct children, since the list is flat. A null tree counts as empty, so
// UpdateButtons may run before a tree is attached.
int CountActions(const Core::PDFActionTree* actions) {
    int count = 0;
    if (actions == nullptr)
        return 0;
    for (auto* node = actions->GetTree().GetRoot()->GetFirstChild(); node != nullptr;
         node = node->GetNext())
        ++count;
    return count;
}

}  // namespace

PDFActionControl::PDFActionControl(wxWindow* parent) : SkinControlDialog(parent, kTemplate) {
    Hide();
    // Placed in dialog units of the template, as the host's child.
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int width, int height) {
        return ConvertDialogToPixels(wxSize(width, height));
    };
    SetSize(size(172, 192));
    // The labels keep the template's sizes whatever their texts.
    chooseLabel_ = new wxStaticText(this, kChooseLabel, wxString(), at(7, 7), size(158, 8),
                                    wxST_NO_AUTORESIZE);
    kinds_ = new wxListBox(this, kKinds, at(11, 24), size(86, 53), 0, nullptr,
                           wxLB_SINGLE | wxLB_NEEDED_SB);
    add_ = MakeButton(kAddAction, 7262, 7263, at(98, 24), size(63, 53));
    add_->SetButtonStyle(UnborderButton::kStyleTwoRows | UnborderButton::kStyleShowFocus);
    arrangeLabel_ = new wxStaticText(this, kArrangeLabel, wxString(), at(7, 87), size(158, 16),
                                     wxST_NO_AUTORESIZE);
    moveUp_ = MakeButton(kMoveUp, 6265, 6266, at(7, 109), size(19, 18));
    moveDown_ = MakeButton(kMoveDown, 6267, 6268, at(7, 127), size(19, 18));
    delete_ = MakeButton(kDelete, 6269, 6270, at(7, 149), size(19, 18));
    deleteAll_ = MakeButton(kDeleteAll, 6271, 6272, at(7, 167), size(19, 18));

    add_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddAction(); });
    moveUp_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveUp(); });
    moveDown_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveDown(); });
    delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    deleteAll_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteAll(); });
    kinds_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnKindSelChange(); });
}

// Members are released before the base classes destroy the child windows, so the tree view
// outlives `controller_` and `actions_` for a moment.
PDFActionControl::~PDFActionControl() {
    // The view must not reach the controller while both go.
    if (tree_ != nullptr)
        tree_->SetController(nullptr);
}

// The constructor takes the normal and hot images and Create makes the window. The button is a
// child of this panel, which destroys it. Its face has the panel's colour, so it blends into the
// painted panel.
UnborderButton* PDFActionControl::MakeButton(int id, uint32_t icon, uint32_t hot,
                                             const wxPoint& place, const wxSize& size) {
    auto* button = new UnborderButton(SmartBitmap(icon, u"PNG").GetHBITMAP(),
                                      SmartBitmap(hot, u"PNG").GetHBITMAP());
    button->Create(this, id, wxString(), place, size);
    button->SetBackgroundColour(ColourOf(kPanelColour));
    return button;
}

// The five pointers are set in the constructor and can be compared without a null check. An id of
// another control, such as kTree, gives null.
UnborderButton* PDFActionControl::GetButton(int id) const {
    for (UnborderButton* button : {add_, moveUp_, moveDown_, delete_, deleteAll_}) {
        if (button->GetId() == id)
            return button;
    }
    return nullptr;
}

bool PDFActionControl::OnInitDialog() {
    chooseLabel_->SetLabel(ToWxString(Localization::LoadText(kChooseLabel)));
    arrangeLabel_->SetLabel(ToWxString(Localization::LoadText(kArrangeLabel)));
    add_->SetLabel(ToWxString(Localization::LoadText(kAddAction)));
    kinds_->Clear();
    // The order of these four entries must match kWebPageKind to kJavaScriptKind, because
    // OnAddAction switches on the position.
    kinds_->Append(ToWxString(Localization::LoadText(kWebPageText)));
    kinds_->Append(ToWxString(Localization::LoadText(kOpenFileText)));
    kinds_->Append(ToWxString(Localization::LoadText(kGoToPageText)));
    kinds_->Append("JavaScript");
    kinds_->SetSelection(wxNOT_FOUND);
    // A repeated call refills the texts and kinds but keeps the tree view already made.
    if (tree_ == nullptr) {
        auto* tree = new TreeView();
        const wxRect place = GetTreeRect();
        // A view whose Create failed has no parent to destroy it, so it is deleted here. `tree_`
        // is set after success alone, which lets the other methods test it for null.
        if (!tree->Create(this, kTree, place.GetPosition(), place.GetSize(),
                          wxBORDER_SUNKEN | wxTAB_TRAVERSAL)) {
            delete tree;
            return false;
        }
        tree_ = tree;
        tree_->SetSelectedTextColor(kSelectedTextColour);
        // Reordering only: an action list has no levels to drop into.
        tree_->SetDragMode(2);
        tree_->SetReorderOnly(true);
        tree_->SetShowRootLines(false);
        tree_->SetShowLines(false);
        tree_->SetShowButtons(false);
        tree_->SetLabelEditEnabled(false);
        if (actions_ != nullptr)
            tree_->SetController(controller_);
    }
    UpdateButtons();
    UpdateDialogFont();
    // Set after UpdateDialogFont, so the bold face is the last font the button gets.
    if (const wxFont* bold = GetBoldFont())
        add_->SetFont(*bold);
    // The label's two lines: the text breaks at its width.
    const wxSize arrange = arrangeLabel_->GetSize();
    arrangeLabel_->Wrap(arrange.x);
    // Wrap may shrink the label to its text; the saved size goes back because GetTreeRect measures
    // from the label's right edge.
    arrangeLabel_->SetSize(arrange);
    return true;
}

wxRect PDFActionControl::GetTreeRect() const {
    const wxRect label = arrangeLabel_->GetRect();
    // GetRight and GetBottom name the last pixel inside, so one is added to get the edge: a top of
    // 100 and a last row of 299 make 200 pixels.
    const int right = label.GetRight() + 1;
    const int left = right - FromDIP(kTreeWidth);
    const int top = moveUp_->GetRect().GetTop();
    const int bottom = deleteAll_->GetRect().GetBottom() + 1;
    return wxRect(wxPoint(left, top), wxSize(right - left, bottom - top));
}

wxRect PDFActionControl::GetPanelRect() const {
    const wxRect label = chooseLabel_->GetRect();
    const wxRect list = kinds_->GetRect();
    // The list's indent from the label serves as the margin above and below it. With FromDIP(96)
    // equal to 96 and an indent of 8, a list at top 40 and height 90 gives a panel at top 32 and
    // height 106.
    const int inset = (list.GetLeft() - label.GetLeft()) * FromDIP(96) / 96;
    return wxRect(label.GetLeft(), list.GetTop() - inset, label.GetWidth(),
                  list.GetHeight() + 2 * inset);
}

void PDFActionControl::PaintContent(wxDC& dc) {
    const wxRect panel = GetPanelRect();
    dc.SetPen(wxPen(ColourOf(kPanelColour), 1));
    dc.SetBrush(wxBrush(ColourOf(kPanelColour)));
    dc.DrawRoundedRectangle(panel, 5);
}

void PDFActionControl::SetActionTree(std::shared_ptr<Core::PDFActionTree> actions) {
    actions_ = std::move(actions);
    // The view keeps the controller by weak reference; the old one goes once replaced.
    controller_ = std::make_shared<ActionTreeController>(actions_, tree_);
    if (tree_ != nullptr)
        tree_->SetController(controller_);
    UpdateButtons();
}

void PDFActionControl::UpdateButtons() {
    const int count = CountActions(actions_.get());
    const bool selected = tree_ != nullptr && tree_->GetSelectedItem() != nullptr;
    // Moving needs a selection and a second action to change places with. The position is not
    // looked at: on the first action Move Up stays enabled and OnMoveUp returns without a change.
    moveUp_->Enable(actions_ != nullptr && selected && count >= 2);
    moveDown_->Enable(actions_ != nullptr && selected && count >= 2);
    // Delete does not wait for a selection; without one OnDelete returns early.
    delete_->Enable(actions_ != nullptr && count >= 1);
    deleteAll_->Enable(actions_ != nullptr && count >= 1);
    add_->Enable(kinds_->GetSelection() != wxNOT_FOUND);
}

void PDFActionControl::OnKindSelChange() {
    UpdateButtons();
}

void PDFActionControl::OnAddAction() {
    const int kind = kinds_->GetSelection();
    if (kind == wxNOT_FOUND || actions_ == nullptr)
        return;
    switch (kind) {
        case kWebPageKind: {
            std::u16string url;
            // The dialog is given `url` to edit, and the answer is read back from the same string
            // after OK.
            EditURIDialog ask(url, this);
            if (ask.ShowModal() == wxID_OK) {
                actions_->AddURI(Common::Windows1252::Encode(url, kLostCharacter));
                MarkDocumentChanged();
            }
            break;
        }
        case kFileKind:
            AddOpenFile();
            break;
        case kGoToPageKind:
            // No action exists yet when this returns, so the document is not marked changed here.
            StartPick();
            break;
        case kJavaScriptKind: {
            JavaScriptActionDialog ask(std::u16string(), this);
            if (ask.ShowModal() == wxID_OK) {
                actions_->AddJavaScript(
                    Common::Windows1252::Encode(ask.GetScript(), kLostCharacter));
                MarkDocumentChanged();
            }
            break;
        }
        default:
            break;
    }
    // Reached after a Cancel too, where it merely redraws. It must run before the user scrolls or
    // moves, as it gives a formerly empty list its top row.
    Repaint();
    UpdateButtons();
}

void PDFActionControl::AddOpenFile() {
    // "*" is every file here; "*.*" would leave out the names without a dot.
    wxFileDialog ask(this, wxFileSelectorPromptStr, wxString(), wxString(), "All Files|*",
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (ask.ShowModal() != wxID_OK)
        return;
    // The path goes from UTF-8 to UTF-16 and then to the single-byte code page; a character
    // outside that page becomes "?".
    const std::u16string path = Platform::Utf8::Decode(ask.GetPath().utf8_string());
    actions_->AddLaunch(Common::Windows1252::Encode(path, kLostCharacter));
    MarkDocumentChanged();
}

// May return null when no view is active, so callers check. The const_cast serves
// wxGetTopLevelParent, which takes a non-const window.
DocumentView* PDFActionControl::TargetView() const {
    // The view that drew a link is its editor's parent; other editors serve the active view.
    if (wxWindow* host = wxGetTopLevelParent(const_cast<PDFActionControl*>(this)))
        if (auto* view = dynamic_cast<DocumentView*>(host->GetParent()))
            return view;
    return GetActiveDocumentView();
}

void PDFActionControl::StartPick() {
    DocumentView* view = TargetView();
    if (view == nullptr)
        return;
    wxWindow* host = wxGetTopLevelParent(this);
    if (host != nullptr)
        SelectDestinationDialog::HideOwner(*host);
    // The main window is usable while the host waits hidden in its modal loop.
    if (wxWindow* main = wxGetTopLevelParent(view); main != nullptr && main != host)
        main->Enable();
    // Start does not wait for the click: it receives the shared tree, the view and the hidden
    // host, and control goes on to switch the view into picking.
    SelectDestinationDialog::Instance().Start(actions_, view, host);
    view->SetEditMode(DocumentView::kPickDestination);
    DestinationPickMode::Set(true);
    view->SetFocus();
}

void PDFActionControl::OnMoveUp() {
    if (tree_ == nullptr || actions_ == nullptr)
        return;
    tree_->SetFocus();
    // Null when nothing is selected; with no previous action there is nothing to pass. Both return
    // before the document is marked changed.
    auto* moved = ActionTreeController::NodeOf(tree_->GetSelectedItem());
    if (moved == nullptr || moved->GetPrev() == nullptr)
        return;
    auto* previous = moved->GetPrev();
    // With the fifth action as top row and the sixth selected, the sixth goes before the fifth and
    // then becomes the top row itself.
    actions_->MoveBefore(previous, moved);
    // The moved action stays in sight when it passes the top row.
    if (tree_->GetFirstVisible() == previous)
        tree_->SetFirstVisible(moved);
    Repaint();
    UpdateButtons();
    MarkDocumentChanged();
}

void PDFActionControl::OnMoveDown() {
    if (tree_ == nullptr || actions_ == nullptr)
        return;
    tree_->SetFocus();
    auto* moved = ActionTreeController::NodeOf(tree_->GetSelectedItem());
    if (moved == nullptr || moved->GetNext() == nullptr)
        return;
    auto* next = moved->GetNext();
    actions_->MoveAfter(next, moved);
    // The top row is the first action shown; the one that moved up takes its place there.
    if (tree_->GetFirstVisible() == moved)
        tree_->SetFirstVisible(next);
    // Moving down can carry the action past the bottom row, so the view scrolls after it.
    tree_->EnsureVisible(moved);
    Repaint();
    UpdateButtons();
    MarkDocumentChanged();
}

void PDFActionControl::OnDelete() {
    if (tree_ == nullptr || actions_ == nullptr)
        return;
    tree_->SetFocus();
    auto* removed = ActionTreeController::NodeOf(tree_->GetSelectedItem());
    if (removed == nullptr)
        return;
    // Both answers are read now, because Remove destroys the node.
    auto* previous = removed->GetPrev();
    const bool wasTop = tree_->GetFirstVisible() == removed;
    // The view lets go of the node before it is destroyed.
    tree_->SelectItem(nullptr);
    // The top row passes to the previous action, or to the next when the first is deleted. For a
    // sole action both are null and the view is left without a top row.
    if (wasTop)
        tree_->SetFirstVisible(previous != nullptr ? previous : removed->GetNext());
    actions_->Remove(removed);
    auto* first = actions_->GetTree().GetRoot()->GetFirstChild();
    if (tree_->GetFirstVisible() == nullptr)
        tree_->SetFirstVisible(first);
    // Of three actions, deleting the second or third selects the one before it; deleting the first
    // selects the new first. An emptied list selects null.
    tree_->SelectItem(previous != nullptr ? previous : first);
    Repaint();
    UpdateButtons();
    MarkDocumentChanged();
}

void PDFActionControl::OnDeleteAll() {
    if (tree_ == nullptr || actions_ == nullptr)
        return;
    // Selection and top row are dropped before Clear destroys the nodes they point to.
    tree_->SelectItem(nullptr);
    tree_->SetFirstVisible(nullptr);
    actions_->Clear();
    Repaint();
    UpdateButtons();
    MarkDocumentChanged();
}

void PDFActionControl::MarkDocumentChanged() {
    DocumentView* view = TargetView();
    if (view == nullptr)
        return;
    // The flag is set before the Save command is refreshed, so the refresh can already see the
    // change. Without a view neither happens.
    if (PDFDocument* document = GetLoadedDocument(*view))
        document->SetModifiedFlag(true);
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
}

void PDFActionControl::Repaint() {
    if (tree_ == nullptr)
        return;
    // An action added to an empty list becomes the top row.
    if (tree_->GetFirstVisible() == nullptr && actions_ != nullptr)
        tree_->SetFirstVisible(actions_->GetTree().GetRoot()->GetFirstChild());
    tree_->Refresh();
}
