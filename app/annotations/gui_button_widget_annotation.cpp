/*
 * Turns pointer and key events on a form button into looks, state toggles and undoable field
 * values. Entering, leaving and pressing only change the look, while a release goes through
 * ToggleAndCommit, which flips the engine widget before CommitValue copies its state into the
 * field. Widget and field are looked up afresh at each stage, because an action run in between can
 * remove them. For the properties pane it extends the base's rows, bound to the object weakly.
 */
#include "app/annotations/gui_button_widget_annotation.h"

#include "app/commands/actions/action_registry.h"
#include "app/panes/properties/properties.h"
#include "app/panes/properties/weak_owner_binding.h"
#include "app/view/document_views/base_document_view.h"
#include "common/localization/localization.h"
#include "common/strings/string_helpers.h"
#include "engine/document/model/document.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/edit/actions/form_field_actions.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/button_widget_annotation.h"
#include "engine/forms/form_field.h"

namespace {

constexpr uint32_t kSaveCommand = 57603;
// Ids of localized texts. Some of these texts also serve as keys to find groups in GetProperties,
// so they must match the names the base class gave its groups.
constexpr uint32_t kAppearanceText = 6820;
constexpr uint32_t kValueText = 60427;
constexpr uint32_t kWidgetEventsText = 6866;
constexpr uint32_t kCaptionText = 6807;
constexpr uint32_t kIconText = 6873;
constexpr uint32_t kActionText = 6871;
// The group of the undo, redo and clipboard commands.
constexpr uint32_t kUndoCommandGroup = 2234;
constexpr int32_t kSpace = 32;
constexpr int32_t kEnter = 13;

// Cuts at the first carriage return or line feed: "a\r\nb" becomes "a". Text without a break is
// returned unchanged.
std::u16string FirstLine(std::u16string text) {
    const size_t end = text.find_first_of(u"\r\n");
    if (end != std::u16string::npos)
        text.erase(end);
    return text;
}

}  // namespace

GUIButtonWidgetAnnotation::~GUIButtonWidgetAnnotation() {
    actionChanged.disconnect_all_slots();
    valueChanged.disconnect_all_slots();
    captionChanged.disconnect_all_slots();
}

Core::ButtonWidgetAnnotation* GUIButtonWidgetAnnotation::GetButton() const {
    // Null when there is no widget or it is of another kind. The pointer is borrowed, so fetch it
    // again after anything that may run a script.
    return dynamic_cast<Core::ButtonWidgetAnnotation*>(GetWidget().get());
}

bool GUIButtonWidgetAnnotation::IsPushButton() const {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    // A missing field also gives false, so callers that need the field must test for it
    // separately.
    return field != nullptr && (field->GetFlags() & Core::FormField::kPushButton) != 0;
}

void GUIButtonWidgetAnnotation::SetLook(int32_t mode) {
    if (GetWidget() == nullptr)
        return;
    GetWidget()->SetAppearanceMode(mode);
    if (view_ != nullptr)
        view_->Invalidate();
}

int32_t GUIButtonWidgetAnnotation::OnMouseEnter(const Math::Point& pagePoint) {
    GUIWidgetAnnotation::OnMouseEnter(pagePoint);
    SetLook(kRolloverLook);
    return kHandCursor;
}

int32_t GUIButtonWidgetAnnotation::OnMouseExit(const Math::Point& pagePoint) {
    GUIWidgetAnnotation::OnMouseExit(pagePoint);
    SetLook(kNormalLook);
    return -1;
}

int32_t GUIButtonWidgetAnnotation::OnMouseDown(const Math::Point& pagePoint) {
    GUIWidgetAnnotation::OnMouseDown(pagePoint);
    SetLook(kDownLook);
    return kHandCursor;
}

int32_t GUIButtonWidgetAnnotation::OnMouseUp(const Math::Point& pagePoint) {
    GUIWidgetAnnotation::OnMouseUp(pagePoint);
    // The base handler has run by now and may have started the Mouse Up action, so the button is
    // looked up only after it. The look ends as rollover because the pointer is normally still
    // over the widget.
    if (GetButton() != nullptr) {
        ToggleAndCommit();
        SetLook(kRolloverLook);
    }
    return kHandCursor;
}

void GUIButtonWidgetAnnotation::OnKeyDown(int32_t key) {
    // Only the look changes here, so the repeated key-down events of a held key do not toggle
    // anything.
    if (key == kSpace || key == kEnter)
        SetLook(kDownLook);
}

void GUIButtonWidgetAnnotation::OnKeyUp(int32_t key) {
    // A button found here also guarantees that GetWidget is not null when the action is read
    // below.
    if ((key != kSpace && key != kEnter) || GetButton() == nullptr)
        return;
    // Keys raise no script event: the activation runs here, as a click's Mouse Up runs it.
    const std::shared_ptr<Core::PDFActionTree> activation = GetWidget()->GetAction();
    // A tree without a root has nothing to run. The action runs before the toggle, so its script
    // still sees the old state.
    if (view_ != nullptr && activation != nullptr && activation->GetRootAction() != nullptr)
        view_->RunActions(*activation);
    ToggleAndCommit();
    SetLook(kNormalLook);
}

void GUIButtonWidgetAnnotation::ToggleAndCommit() {
    // The activation may have reset the form or removed the widget's field meanwhile.
    if (Core::ButtonWidgetAnnotation* button = GetButton()) {
        // The toggle has to come first, since CommitValue reads the new value from the widget's
        // appearance state.
        button->ToggleState();
        CommitValue();
    }
}

void GUIButtonWidgetAnnotation::CommitValue() {
    Core::ButtonWidgetAnnotation* button = GetButton();
    const std::shared_ptr<Core::FormField> field = GetFormField();
    // Push buttons hold no value, so their release ends here without an undo step.
    if (button == nullptr || field == nullptr || IsPushButton())
        return;
    const std::u16string value = StringHelpers::ToWide(button->GetAppearanceState());
    // Read before the field is set, otherwise the undo step would hold the new value twice.
    // Switching a check box from "Off" to on-state "Yes" records "Yes" as the new value and "Off"
    // as the old one.
    const std::u16string old = field->GetValue();
    // The document's history takes over the change, so the widget's own undo and redo steps are
    // dropped.
    button->ClearUndo();
    button->ClearRedo();
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    // A click on a radio button that is on already is recorded as well.
    if (document != nullptr)
        document->GetUndoHistory().Add(
            std::make_unique<Core::FormFieldChangeAction>(field, value, old, GetPageIndex()));
    // Runs even without a document, in which case the value changes but no step exists. Calculate
    // follows because calculated fields must see the new value.
    field->SetValueFromWidget(value, GetWidget());
    Calculate();
    if (view_ != nullptr)
        view_->Invalidate();
    // The commands are updated last, when the value and the history are already in their new
    // state.
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    // The click is a step of the history now: Undo and Redo (Ctrl+Z, the ribbon) offer it.
    ActionRegistry::Instance().UpdateActions(kUndoCommandGroup);
}

std::u16string GUIButtonWidgetAnnotation::GetCaption() const {
    return GetWidget() != nullptr ? GetWidget()->GetNormalCaption() : std::u16string();
}

void GUIButtonWidgetAnnotation::SetCaption(std::u16string caption) {
    if (GetWidget() == nullptr)
        return;
    GetWidget()->SetNormalCaption(std::move(caption));
    MarkChanged();
    // Raised after the widget holds the new caption, so that a listener reading it back gets the
    // new text.
    captionChanged();
}

std::u16string GUIButtonWidgetAnnotation::GetOnStateValue() const {
    Core::ButtonWidgetAnnotation* button = GetButton();
    return button != nullptr ? StringHelpers::ToWide(button->GetOnStateName()) : std::u16string();
}

void GUIButtonWidgetAnnotation::SetOnStateValue(std::u16string value) {
    if (Core::ButtonWidgetAnnotation* button = GetButton()) {
        button->SetOnStateName(StringHelpers::ToNarrow(value));
        if (view_ != nullptr)
            view_->Invalidate();
    }
    // Raised outside the test, so listeners are told even when there was no button to rename.
    valueChanged();
}

EventDialog GUIButtonWidgetAnnotation::GetActivation() const {
    EventDialog dialog;
    dialog.caption = Localization::LoadText(kActionText);
    if (GetWidget() != nullptr)
        dialog.action = GetWidget()->GetAction();
    return dialog;
}

std::shared_ptr<Properties> GUIButtonWidgetAnnotation::GetProperties() {
    // Without a field there is nothing for the extra rows to describe, so the base's set is used
    // unchanged.
    if (GetFormField() == nullptr)
        return GUIWidgetAnnotation::GetProperties();
    using B = GUIButtonWidgetAnnotation;
    using W = GUIWidgetAnnotation;
    std::shared_ptr<Properties> properties = BuildProperties();
    // shared_from_this needs the object to be owned by a shared pointer already, so this method
    // must not be called from a constructor.
    const WeakOwnerBinding<B> owner(std::static_pointer_cast<B>(shared_from_this()));
    // A second binding typed as the base class, for the icon members that the base declares.
    const WeakOwnerBinding<W> base(std::static_pointer_cast<W>(shared_from_this()));
    const auto text = [](uint32_t id) { return Localization::LoadText(id); };
    // Read once while the set is built; if the field's flags change later, the rows follow only
    // when a new set is requested.
    const bool push = IsPushButton();
    // Lists and groups are looked up rather than created, so if the base left one out, its rows
    // are skipped.
    if (const std::shared_ptr<PropertyList> general = properties->FindList(0)) {
        if (const std::shared_ptr<PropertyGroup> appearance =
                general->FindGroup(text(kAppearanceText))) {
            appearance->AddProperty(CreateProperty<std::u16string>(
                text(kCaptionText), owner.Signal(&B::captionChanged), owner.Getter(&B::GetCaption),
                owner.Setter<std::u16string>(&B::SetCaption),
                owner.ReadOnly(&B::IsPropertyLocked)));
            if (push)
                appearance->AddProperty(CreateProperty<IconDialog>(
                    text(kIconText), base.Signal(&W::iconChanged), base.Getter(&W::GetIconValue),
                    base.Setter<IconDialog>(&W::SetIconValue),
                    base.ReadOnly(&W::IsPropertyLocked)));
        }
        if (!push)
            if (const std::shared_ptr<PropertyGroup> value = general->FindGroup(text(kValueText)))
                value->AddProperty(CreateProperty<std::u16string>(
                    text(kValueText), owner.Signal(&B::valueChanged),
                    owner.Getter(&B::GetOnStateValue),
                    owner.Setter<std::u16string>(&B::SetOnStateValue)));
    }
    // The events group is looked up by the first line of its text only, because the loaded text
    // may continue on further lines.
    if (const std::shared_ptr<PropertyList> events = properties->FindList(1))
        if (const std::shared_ptr<PropertyGroup> widgetEvents =
                events->FindGroup(FirstLine(text(kWidgetEventsText))))
            widgetEvents->AddProperty(CreateProperty<EventDialog>(
                text(kActionText), owner.Signal(&B::actionChanged), owner.Getter(&B::GetActivation),
                owner.Setter<EventDialog>(&B::NotifyActivation),
                owner.ReadOnly(&B::IsPropertyLocked)));
    return properties;
}
