/*
 * Runs the form-design commands on the active document view: arming a field-drawing tool,
 * switching field highlighting, choosing a tab order and opening the calculation order dialog.
 * Each action looks the view up again in Execute and in Update, so no view pointer is kept between
 * calls. Execute acts on the view and then calls Refresh, while Update works out the enabled and
 * checked state from the view and its document. The constructors register the group and command
 * pairs of the other controls that a command affects.
 */
#include "app/commands/actions/form_design_actions.h"

#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/calculation_order_dialog.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "engine/forms/acro_form.h"

namespace {

constexpr uint32_t kFormDesign = 28;
// A view type, compared with GetViewType; kTabOrderMode below is an edit mode, so the two numbers
// belong to different ranges.
constexpr int32_t kPageFlip = 4;
constexpr int32_t kTabOrderMode = 17;
constexpr uint32_t kTabOrderQuestion = 2625;
constexpr uint32_t kSave = 57603;

struct Key {
    uint32_t group;
    uint32_t command;
};

constexpr Key kFieldTools[] = {{2559, 2566}, {2559, 2560}, {2559, 2561},
                               {2559, 2562}, {2559, 2563}, {2559, 2564}};
// What arming a field tool touches besides the other field tools.
constexpr Key kToolDependents[] = {
    {2212, 2308},  {2212, 2306},  {2212, 2307}, {2247, 2411}, {2241, 2300}, {2241, 2336},
    {2241, 2378},  {2241, 2417},  {2241, 2388}, {2225, 2366}, {2239, 2572}, {2213, 57603},
    {2234, 57643}, {2234, 57644}, {2613, 2614}, {2248, 2382}, {2248, 2383}};

}  // namespace

// A tool must not list itself, so its own command is skipped: 2566 registers 2560 to 2564 from
// kFieldTools, and 2560 registers the other five.
FieldToolAction::FieldToolAction(uint32_t command, int32_t mode) : mode_(mode) {
    for (const Key& key : kToolDependents)
        AddDependent(key.group, key.command);
    for (const Key& key : kFieldTools) {
        if (key.command != command)
            AddDependent(key.group, key.command);
    }
}

void FieldToolAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view != nullptr && IsActiveOperationAllowed(kFormDesign))
        view->SelectTool(true, mode_);
    // Reached without a view or permission too, so a refused click still refreshes the controls.
    Refresh(parameters);
}

void FieldToolAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        Disable();
        return;
    }
    SetEnabled(IsActiveOperationEnabled(kFormDesign) && view->GetViewType() != kPageFlip);
    // The six field tools use different modes, 11 to 16, so one view mode can check at most one of
    // them.
    SetChecked(view->GetEditMode() == mode_);
}

void FieldHighlightAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    // The switch lives in the view's widget annotations, and Update reads it back from there. The
    // redraw has to follow the toggle, or the fields would be painted with the old setting.
    view->GetWidgetAnnotations().ToggleFieldHighlight();
    view->Redraw();
    Refresh(parameters);
}

void FieldHighlightAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    SetEnabled(view != nullptr);
    SetChecked(view != nullptr && view->GetWidgetAnnotations().IsFieldHighlightOn());
}

SetTabOrderAction::SetTabOrderAction() {
    AddDependent(2212, 2308);
    AddDependent(2234, 57634);
    AddDependent(2212, 2306);
    AddDependent(2241, 2577);
    AddDependent(2213, kSave);
}

void SetTabOrderAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    Message::ButtonList buttons;
    buttons.Add(Message::kYes).Add(Message::kNo);
    const int answer = Message::Show(u"Vorla PDF", Localization::LoadText(kTabOrderQuestion),
                                     buttons, Message::kIconQuestion, GetMainFrame());
    // The question may outlive the view.
    view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    // Any answer other than kYes takes the automatic branch. Yes changes no order yet: it only
    // enters mode 17, in which the order is then set.
    if (answer == Message::kYes)
        view->SetEditMode(kTabOrderMode);
    else
        view->SetAutomaticTabOrder();
    view->Redraw();
    Refresh(parameters);
}

void SetTabOrderAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    SetEnabled(view != nullptr && view->CanSetTabOrder());
    SetChecked(view != nullptr && view->GetEditMode() == kTabOrderMode);
}

SetCalculationOrderAction::SetCalculationOrderAction() {
    AddDependent(2213, kSave);
}

void SetCalculationOrderAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    // ShowModal returns once the dialog is closed, so the update of the save command below sees
    // the document as the dialog left it.
    CalculationOrderDialog(GetLoadedDocument(*view), GetMainFrame()).ShowModal();
    // Either answer: OK always marks the document modified.
    ActionRegistry::Instance().UpdateAction(kSave);
    Refresh(parameters);
}

void SetCalculationOrderAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    // A missing view gives a null document, and that gives a null form, so the last test covers
    // all three cases. The shared pointer keeps the form alive while its order is read.
    const PDFDocument* document = view != nullptr ? GetLoadedDocument(*view) : nullptr;
    const std::shared_ptr<Core::AcroForm> form =
        document != nullptr ? document->GetAcroForm() : nullptr;
    SetEnabled(form != nullptr && !form->GetCalculationOrder().empty());
}
