/*
 * Edits an action tree in place through a list box that shows one row for each first-level action.
 * The constructor keeps a snapshot of the actions; each successful edit changes the tree at once
 * and then calls Fill, so the rows are rebuilt from the tree instead of being patched. ShowModal
 * runs the dialog and puts the snapshot back unless the answer is OK. Rows and first-level nodes
 * share the same order, which is what lets a row's position stand for an action in DeleteAction.
 */
#include "app/dialogs/form_event_dialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "Common/strings/windows_1252.h"
#include "app/dialogs/dialog_buttons.h"
#include "app/dialogs/edit_uri_dialog.h"
#include "app/dialogs/javascript_action_dialog.h"
#include "app/localization/localization.h"
#include "app/message_box/message_box.h"
#include "app/skin_dialog/wx_strings.h"
#include "document/pdf_action.h"
#include "document/pdf_action_kinds.h"
#include "document/pdf_action_tree.h"
#include "document/pdf_destination.h"
#include "document/pdf_page.h"
#include "pdf_document/document.h"
#include "pdf_document/page.h"

namespace {

constexpr uint32_t kActionTitle = 6871;
constexpr uint32_t kWebPageText = 5555;
constexpr uint32_t kGoToPageText = 5576;
// Actions keep their strings in the narrow code page; what it cannot hold is lost.
constexpr char kLostCharacter = '?';

// Walks the root's direct children by their sibling links, so actions nested deeper are left out.
// Null payloads are kept, because dropping one would shift the positions that DeleteAction counts.
// The shared pointers keep the actions alive after their nodes leave the tree, which Restore
// relies on.
std::vector<std::shared_ptr<Core::PDFAction>> ActionsOf(const Core::PDFActionTree& tree) {
    std::vector<std::shared_ptr<Core::PDFAction>> actions;
    for (auto* node = tree.GetTree().GetRoot()->GetFirstChild(); node != nullptr;
         node = node->GetNext())
        actions.push_back(node->GetPayload());
    return actions;
}

wxString Describe(const Core::PDFAction& action, Core::Document& document) {
    switch (action.GetKind()) {
        case Core::kActionGoTo: {
            const Core::CPDF_Destination& destination =
                static_cast<const Core::PDFActionGoTo&>(action).GetDestination();
            // An index from 0, used as it stands when the destination gives its page by index.
            int32_t page = destination.GetPageIndex();
            // The lookup's result is treated as counting from 1: a result of 3 becomes index 2 and
            // reads "Go to page 3", while 0 becomes -1 and falls to "Go to a view".
            if (!destination.IsPageGivenByIndex() && destination.GetPageReference() != nullptr)
                page = document.FindPageOfObject(*destination.GetPageReference()) - 1;
            return page >= 0 ? wxString::Format("Go to page %d", page + 1)
                             : wxString("Go to a view");
        }
        case Core::kActionGoToR:
            return "Go to a view of another file";
        case Core::kActionLaunch:
            return "Open a file";
        case Core::kActionURI:
            return "Open a web link";
        case Core::kActionNamed:
            return "Run a menu command";
        case Core::kActionResetForm:
            return "Reset a form";
        case Core::kActionSubmitForm:
            return "Submit a form";
        case Core::kActionImportData:
            return "Import form data";
        case Core::kActionJavaScript:
            return "Run a JavaScript";
        case Core::kActionHide:
            return "Show or hide a field";
        default:
            return "Other action";
    }
}

}  // namespace

// The snapshot has to be taken here, before a button can change the tree, since Restore has no
// other source for the old list.
FormEventDialog::FormEventDialog(Core::PDFActionTree& actions, Core::Document& document,
                                 wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWxString(Localization::LoadTextCaption(kActionTitle))),
      actions_(actions),
      document_(document),
      original_(ActionsOf(actions)) {
    list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(320, 140)));
    // The box counts pages from 1. The upper bound is at least 1 so that the range stays valid for
    // a document without pages; AddGoToPage then refuses the value.
    page_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxSP_ARROW_KEYS, 1, std::max(1, document.GetPageCount()), 1);
    auto* add = new wxButton(this, wxID_ADD, "Add");
    auto* remove = new wxButton(this, wxID_DELETE, "Delete");
    auto* webLink =
        new wxButton(this, kAddWebLink, ToWxString(Localization::LoadText(kWebPageText)) + "...");
    auto* script = new wxButton(this, kAddJavaScript, "JavaScript...");
    pick_ =
        new wxButton(this, kPickPage, ToWxString(Localization::LoadText(kGoToPageText)) + "...");
    // Stays hidden until SetPickStarter supplies something for it to run.
    pick_->Hide();
    pick_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (pickStarter_)
            pickStarter_(*this);
    });
    // The pick appends to the list while this dialog is hidden.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // Skipped so that the toolkit's own handling of the show event still runs.
        event.Skip();
        if (event.IsShown())
            Fill();
    });
    webLink->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddWebLink(); });
    script->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddJavaScript(); });
    // From the box's count from 1 to the index from 0 that AddGoToPage takes.
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddGoToPage(page_->GetValue() - 1); });
    // Without a selection the list gives wxNOT_FOUND (-1), which DeleteAction turns down.
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteAction(list_->GetSelection()); });

    auto* adding = new wxBoxSizer(wxHORIZONTAL);
    adding->Add(new wxStaticText(this, wxID_ANY, "Go to page"), 0, wxALIGN_CENTER_VERTICAL);
    adding->Add(page_, 0, wxLEFT | wxRIGHT, FromDIP(8));
    adding->Add(add, 0, wxRIGHT, FromDIP(8));
    adding->AddStretchSpacer();
    adding->Add(remove);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(list_, 1, wxEXPAND | wxALL, FromDIP(12));
    column->Add(adding, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(12));
    auto* asking = new wxBoxSizer(wxHORIZONTAL);
    asking->Add(webLink, 0, wxRIGHT, FromDIP(8));
    asking->Add(script, 0, wxRIGHT, FromDIP(8));
    asking->Add(pick_);
    column->Add(asking, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    column->Add(MakeOkCancelRow(*this), 0, wxEXPAND | wxALL, FromDIP(12));
    SetSizerAndFit(column);
    CentreOnParent();
    Fill();
}

// Compares with OK and not with Cancel, so whatever other way the dialog ends also undoes the
// edits.
int FormEventDialog::ShowModal() {
    const int answer = wxDialog::ShowModal();
    if (answer != Message::kOk)
        Restore();
    return answer;
}

// Checks the index against the document before the lookup, since callers other than the page box
// can pass any number. The tree is not touched until the page and its PDF page are both known to
// exist.
bool FormEventDialog::AddGoToPage(int32_t pageIndex) {
    if (pageIndex < 0 || pageIndex >= document_.GetPageCount())
        return false;
    Core::Page* page = document_.GetPageRepository().Find(pageIndex);
    if (page == nullptr || page->GetPdfPage() == nullptr)
        return false;
    // The destination is built from the page's own reference, not from its index; Describe can
    // turn such a reference back into a page number.
    actions_.AddGoTo(std::make_unique<Core::CPDF_Destination>(page->GetPdfPage()->GetOwnReference(),
                                                              Core::CPDF_Destination::kFit));
    Fill();
    // Fill has emptied the list and with it the selection. The new action is the last row, so with
    // three rows index 2 is selected.
    list_->SetSelection(static_cast<int>(list_->GetCount()) - 1);
    return true;
}

// The URL is read back from `url` once the question ends with OK; after a cancel the tree and the
// list are left alone. Characters outside Windows-1252 are stored as '?'.
bool FormEventDialog::AddWebLink() {
    std::u16string url;
    EditURIDialog ask(url, this);
    if (ask.ShowModal() != wxID_OK)
        return false;
    actions_.AddURI(Common::Windows1252::Encode(url, kLostCharacter));
    Fill();
    list_->SetSelection(static_cast<int>(list_->GetCount()) - 1);
    return true;
}

// An empty function hides the button again. The size hints are set anew because a hidden button
// takes no room in the sizer, so the dialog's fitting size changes with it.
void FormEventDialog::SetPickStarter(std::function<void(wxWindow& host)> starter) {
    pickStarter_ = std::move(starter);
    pick_->Show(static_cast<bool>(pickStarter_));
    GetSizer()->SetSizeHints(this);
}

// Starts from an empty script and stores the entered one in Windows-1252, with '?' for characters
// it lacks.
bool FormEventDialog::AddJavaScript() {
    JavaScriptActionDialog ask(std::u16string(), this);
    if (ask.ShowModal() != wxID_OK)
        return false;
    actions_.AddJavaScript(Common::Windows1252::Encode(ask.GetScript(), kLostCharacter));
    Fill();
    list_->SetSelection(static_cast<int>(list_->GetCount()) - 1);
    return true;
}

// Finds the node by stepping along the siblings: position 2 takes two steps and reaches the third
// action. A position past the end runs out of siblings and returns false before anything is
// removed.
bool FormEventDialog::DeleteAction(int32_t position) {
    if (position < 0)
        return false;
    auto* node = actions_.GetTree().GetRoot()->GetFirstChild();
    for (int32_t i = 0; node != nullptr && i < position; ++i)
        node = node->GetNext();
    if (node == nullptr)
        return false;
    actions_.Remove(node);
    Fill();
    return true;
}

// Clearing also drops the selection, so callers that want a row selected must set it afterwards. A
// null action still gets a row, to keep rows and nodes in step.
void FormEventDialog::Fill() {
    list_->Clear();
    for (const std::shared_ptr<Core::PDFAction>& action : ActionsOf(actions_))
        list_->Append(action ? Describe(*action, document_) : wxString("Other action"));
}

// Empties the tree first, or the old actions would appear twice, then adds them in their former
// order. The list box is not refilled, as the dialog has already ended.
void FormEventDialog::Restore() {
    actions_.Clear();
    for (const std::shared_ptr<Core::PDFAction>& action : original_)
        actions_.Add(action);
}
