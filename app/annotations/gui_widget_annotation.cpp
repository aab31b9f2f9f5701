/*
 * Joins a view to one engine form widget: it draws the widget, turns mouse and focus events into
 * the action trees of the widget and its field, commits values and builds the rows of the
 * properties pane. Scripts run through an event object made for each event from the document's
 * script context; without a context, edits and values are accepted as they are. Property setters
 * change the engine object first, then mark the document and repaint, and raise their signal last,
 * so that a listener reads the new state. View and page are raw pointers, checked for null before
 * use.
 */
#include "app/annotations/gui_widget_annotation.h"

#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <locale>

#include "app/annotations/annotation_font_values.h"
#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/properties/weak_owner_binding.h"
#include "app/scripting/runtime/document_script_context.h"
#include "app/scripting/runtime/field_events.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_view.h"
#include "common/localization/localization.h"
#include "common/strings/string_helpers.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/edit/actions/form_field_actions.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/fonts/font_resource.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/choice_form_field.h"
#include "engine/forms/form_field.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/resources/font_family.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_text_string.h"
#include "platform/key_state/key_state.h"
#include "vorla_version.h"

namespace {

constexpr uint32_t kSaveCommand = 57603;
// Modification of the document's contents, asked without telling a refusal.
constexpr uint32_t kModifyContents = 8;
// The view mode in which IsEventsLocked keeps the event rows locked.
constexpr int32_t kHandMode = 0;

// Ids of localized texts. Group titles are among them, and a group can be looked up by its
// localized title, so a class that adds rows must use the same id.
constexpr uint32_t kTypeText = 6837;
constexpr uint32_t kNameText = 6872;
constexpr uint32_t kAppearanceText = 6820;
constexpr uint32_t kFontCategoryText = 6836;
constexpr uint32_t kValueText = 60427;
constexpr uint32_t kWidgetEventsText = 6866;
constexpr uint32_t kFieldEventsText = 6867;
constexpr uint32_t kNameTakenText = 6874;

// Widget triggers by their order in the widget's additional actions.
constexpr size_t kMouseEnter = 0;
constexpr size_t kMouseExit = 1;
constexpr size_t kMouseDown = 2;
constexpr size_t kMouseUp = 3;
constexpr size_t kFocus = 4;
constexpr size_t kBlur = 5;

// Turns 0xRRGGBB into 0xBBGGRR and back, as it is its own inverse: 0x112233 becomes 0x332211. Bits
// above the lowest 24 are dropped.
uint32_t SwapRedBlue(uint32_t value) {
    return ((value >> 16) & 0xFF) | ((value & 0xFF) << 16) | (value & 0xFF00);
}

// A colour as a Windows colour value; 0 for none.
uint32_t ToWindowsColor(const std::shared_ptr<Core::Color>& color) {
    // No colour and black both give 0, so a caller that must tell them apart has to test the
    // pointer itself.
    return color != nullptr ? SwapRedBlue(color->ToRGB(0) & 0xFFFFFF) : 0;
}

// The first line of a UI text (the event categories' texts carry a second line).
std::u16string FirstLine(std::u16string text) {
    // Either character ends the line, so "Title\r\nMore" gives "Title"; a text without a break
    // comes back whole.
    const size_t end = text.find_first_of(u"\r\n");
    if (end != std::u16string::npos)
        text.erase(end);
    return text;
}

// One shower for the whole program, made at the first call and handed out by reference so that
// SetMessageShower can replace it. Empty means that SetName shows its message box.
GUIWidgetAnnotation::MessageShower& CurrentShower() {
    static GUIWidgetAnnotation::MessageShower shower;
    return shower;
}

// A field name as a PDF text string: PDFDocEncoding when it holds every character, else UTF-16.
std::string FieldNameBytes(std::u16string_view name) {
    // Each character is looked up by trying the codes 1 to 255, and the first match is taken. An
    // empty name gives an empty string.
    std::string bytes;
    for (const char16_t c : name) {
        int found = -1;
        for (int code = 1; code < 256 && found < 0; ++code) {
            if (Core::PDFDocEncodingToUnicode(static_cast<uint8_t>(code)) == c)
                found = code;
        }
        // A single character without a code discards the bytes gathered so far, since one string
        // cannot mix the two encodings.
        if (found < 0)
            return Core::EncodeTextString(name);
        bytes.push_back(static_cast<char>(found));
    }
    return bytes;
}

// Held like the message shower; while it is empty, IsKeyDown asks the platform.
GUIWidgetAnnotation::KeyStateReader& CurrentKeyReader() {
    static GUIWidgetAnnotation::KeyStateReader reader;
    return reader;
}

// Goes through the class's reader, so that a replaced key state also reaches the modifiers passed
// to scripts.
bool KeyDown(wxKeyCode key) {
    return GUIWidgetAnnotation::IsKeyDown(key);
}

}  // namespace

GUIWidgetAnnotation::GUIWidgetAnnotation(std::shared_ptr<Core::WidgetAnnotation> widget,
                                         Core::Page* page, std::shared_ptr<PageView> pageView,
                                         BaseDocumentView* view)
    : GUIAnnotation(widget), widget_(std::move(widget)) {
    // Page and view are kept as raw pointers and must outlive the widget or be cleared by their
    // owner.
    page_ = page;
    pageView_ = std::move(pageView);
    view_ = view;
    // Remembers the colour the widget comes with, so that switching Transparent on and off again
    // restores it. A widget without a background leaves the memo at its initial value.
    if (widget_ != nullptr && widget_->GetBackgroundColor() != nullptr)
        backgroundColorMemo_ = ToWindowsColor(widget_->GetBackgroundColor());
}

// The slots are cut in the destructor's body, while the signals and the other members still exist.
GUIWidgetAnnotation::~GUIWidgetAnnotation() {
    boost::signals2::signal<void()>* signals[] = {&formatScriptChanged,
                                                  &calculateScriptChanged,
                                                  &validateScriptChanged,
                                                  &keystrokeScriptChanged,
                                                  &blurActionChanged,
                                                  &focusActionChanged,
                                                  &mouseExitActionChanged,
                                                  &mouseEnterActionChanged,
                                                  &mouseUpActionChanged,
                                                  &mouseDownActionChanged,
                                                  &requiredChanged,
                                                  &noExportChanged,
                                                  &readOnlyChanged,
                                                  &fontColorChanged,
                                                  &fontModifierChanged,
                                                  &fontSizeChanged,
                                                  &fontChanged,
                                                  &highlightChanged,
                                                  &tooltipChanged,
                                                  &rotateChanged,
                                                  &visibleChanged,
                                                  &borderStyleChanged,
                                                  &backgroundColorChanged,
                                                  &transparentBackgroundChanged,
                                                  &borderWidthChanged,
                                                  &borderColorChanged,
                                                  &nameChanged};
    for (boost::signals2::signal<void()>* signal : signals)
        signal->disconnect_all_slots();
}

// Replaces the reader for every widget; an empty one returns to the platform's key state.
void GUIWidgetAnnotation::SetKeyStateReader(KeyStateReader reader) {
    CurrentKeyReader() = std::move(reader);
}

bool GUIWidgetAnnotation::IsKeyDown(int key) {
    if (CurrentKeyReader())
        return CurrentKeyReader()(key);
    return Platform::IsKeyDownAtInput(key);
}

// An empty shower brings the message box back.
void GUIWidgetAnnotation::SetMessageShower(MessageShower shower) {
    CurrentShower() = std::move(shower);
}

// Null for a widget without a field, which the callers treat as a case of its own: no name, no
// tooltip, read-only.
std::shared_ptr<Core::FormField> GUIWidgetAnnotation::GetFormField() const {
    return widget_ != nullptr ? widget_->GetFormField() : nullptr;
}

void GUIWidgetAnnotation::SetPageView(std::shared_ptr<PageView> pageView) {
    pageView_ = std::move(pageView);
}

bool GUIWidgetAnnotation::HitTest(const Math::Point& pagePoint) const {
    return widget_ != nullptr && widget_->GetRect().Contains(pagePoint);
}

// Changes the engine's rectangle and nothing else: the caller sees to the layout, the repaint and
// marking the document.
void GUIWidgetAnnotation::SetRect(const Math::Rectangle& rect) {
    if (widget_ != nullptr)
        widget_->SetRect(rect);
}

// The field's type decides first; buttons and choices are then divided by their flags.
int32_t GUIWidgetAnnotation::GetWidgetKind() const {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    if (field == nullptr)
        return kNoKind;
    const int32_t flags = field->GetFlags();
    switch (field->GetKind()) {
        case Core::FormField::kText:
            return kTextKind;
        case Core::FormField::kButton:
            // The push button flag is tested before the radio flag and wins when both are set; a
            // button with neither is a check box.
            if ((flags & Core::FormField::kPushButton) != 0)
                return kPushButtonKind;
            return (flags & Core::FormField::kRadio) != 0 ? kRadioButtonKind : kCheckBoxKind;
        case Core::FormField::kChoice:
            // The flag 0x20000 marks a combo box; a choice field without it is a list.
            return (flags & 0x20000) != 0 ? kComboBoxKind : kListBoxKind;
        case Core::FormField::kSignature:
            return kSignatureKind;
        default:
            return kNoKind;
    }
}

// A widget without a field counts as read-only, so Draw gives it no highlight.
bool GUIWidgetAnnotation::IsReadOnly() const {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    return field == nullptr || (field->GetFlags() & Core::FormField::kReadOnly) != 0;
}

void GUIWidgetAnnotation::Draw(Graphics::Surface& surface) {
    if (!IsVisible())
        return;
    // Saved state and restored state must pair up, so an exception from the drawing restores the
    // surface before it travels on; otherwise this widget's transform would stay in force for what
    // is drawn next.
    surface.SaveState();
    try {
        // From here on drawing is in page coordinates, which is why the methods below use the
        // widget's rectangle as it is.
        surface.Transform() = GetDeviceMatrix();
        surface.ApplyTransform();
        DrawWidget(surface);
        // Drawn after the widget and so on top of it. Read-only fields get none, since the
        // highlight shows where something can be filled in.
        if (highlightFields_ && !IsReadOnly() && widget_ != nullptr && widget_->IsVisible())
            DrawHighlight(surface);
    } catch (...) {
        surface.RestoreState();
        throw;
    }
    surface.RestoreState();
}

void GUIWidgetAnnotation::DrawWidget(Graphics::Surface& surface) {
    if (widget_ == nullptr)
        return;
    const bool editMode = view_ != nullptr && view_->IsEditMode();
    Core::DrawContext context(&surface, Math::Rectangle(), false);
    // The Edit tool shows hidden fields too, so that they can be designed.
    widget_->Draw(context, editMode);
    // The focus frame belongs to filling in and is left out in edit mode.
    if (!editMode && focused_) {
        // The corners of the rectangle may be stored in any order; the copy is put in order before
        // its edges are named.
        Math::Rectangle rect = widget_->GetRect();
        rect.Normalize();
        // The surface's rectangles run up from their top coordinate: the lower edge goes there.
        surface.DrawRectangle(Math::Rectangle(rect.left, rect.bottom, rect.right, rect.top),
                              surface.CreatePen(kFocusColour, 0.0f), Math::Matrix());
    }
}

void GUIWidgetAnnotation::DrawHighlight(Graphics::Surface& surface) {
    if (widget_ == nullptr)
        return;
    const Math::Rectangle rect = widget_->GetRect();
    // Builds the area from its size and lowest corner, so swapped corners do no harm: with left
    // 272 and right 72 it is 200 wide and starts at 72.
    Math::Rectangle area = Math::Rectangle::RectangleFromWidthHeight(
        std::fabs(rect.right - rect.left), std::fabs(rect.top - rect.bottom));
    area.Offset(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom));
    area.Normalize();
    surface.FillRectangle(area, surface.CreateBrush(kHighlightColour), Math::Matrix());
}

// The page's annotations manager removes the widget. False means either that a part needed for it
// is missing or that the manager did not delete.
bool GUIWidgetAnnotation::Delete() {
    if (view_ == nullptr || view_->GetEngineDocument() == nullptr || widget_ == nullptr ||
        page_ == nullptr)
        return false;
    return page_->GetAnnotationsManager().DeleteWidget(widget_);
}

void GUIWidgetAnnotation::ShowToolTip(const Math::Point& pagePoint) {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    if (field == nullptr || field->GetAlternateName().empty())
        return;
    // Only a DocumentView can convert the point and show the tooltip; in another kind of view
    // nothing appears.
    auto* view = dynamic_cast<DocumentView*>(view_);
    if (view == nullptr || pageView_ == nullptr)
        return;
    Math::Point device;
    view->PageToClient(device, pagePoint, *pageView_);
    Math::Rectangle rect = GetDeviceRect();
    rect.Normalize();
    // Fractions are cut towards zero, not rounded: 10.9 becomes 10.
    const POINT point{static_cast<int32_t>(std::trunc(device.x)),
                      static_cast<int32_t>(std::trunc(device.y))};
    view->ShowToolTip(rect.ToRECT(), point, u"", field->GetAlternateName());
}

// ---- Events -------------------------------------------------------------------------------

std::unique_ptr<JSApi::FieldEvents> GUIWidgetAnnotation::MakeEvents() const {
    // Returns null without a view, a document or a script context. Keystroke and Validate take
    // that as consent, Format as no change, and RaiseMouse falls back to running the actions
    // directly.
    if (view_ == nullptr)
        return nullptr;
    const std::shared_ptr<DocumentController> controller = view_->GetDocument();
    JSApi::DocumentScriptContext* context =
        controller != nullptr ? controller->GetScriptContext() : nullptr;
    if (context == nullptr)
        return nullptr;
    // The callback holds the view and not this widget, so running an action does not reach through
    // a widget that a script may have removed. The view must outlive the event object.
    BaseDocumentView* view = view_;
    return std::make_unique<JSApi::FieldEvents>(
        *context, [view](Core::PDFActionTree& actions) { view->RunActions(actions); });
}

Core::PDFActionTree* GUIWidgetAnnotation::WidgetTrigger(size_t index) const {
    return widget_ != nullptr ? widget_->GetAdditionalActions().GetTree(index).get() : nullptr;
}

// The raw pointer is good only while the field keeps that tree. Null means no field or no tree; a
// tree without a root action is the callers' second test for "nothing to run".
Core::PDFActionTree* GUIWidgetAnnotation::FieldTrigger(size_t index) const {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    return field != nullptr ? field->GetAdditionalActions().GetTree(index).get() : nullptr;
}

// Runs one trigger of the widget and, when withActivation is set, the widget's own action as well;
// only the release of the button asks for that.
void GUIWidgetAnnotation::RaiseMouse(const char16_t* name, size_t trigger, bool withActivation) {
    // The trees are held while they run: a script may change the widget's actions.
    const std::shared_ptr<Core::PDFActionTree> tree =
        widget_ != nullptr ? widget_->GetAdditionalActions().GetTree(trigger) : nullptr;
    const std::shared_ptr<Core::PDFActionTree> activation =
        withActivation && widget_ != nullptr ? widget_->GetAction() : nullptr;
    const std::unique_ptr<JSApi::FieldEvents> events = MakeEvents();
    if (events == nullptr) {
        // A document without scripts still runs the widget's other actions.
        if (view_ == nullptr || view_->GetDocument() == nullptr)
            return;
        // The trigger's actions run before the activation. Trees that are null or have no root
        // action are skipped.
        for (const std::shared_ptr<Core::PDFActionTree>& actions : {tree, activation})
            if (actions != nullptr && actions->GetRootAction() != nullptr)
                view_->RunActions(*actions);
        return;
    }
    // Control and Shift are read now, while the event is handled, so the script sees them as they
    // are at this moment.
    events->Mouse(name, GetFormField(), tree.get(), activation.get(), KeyDown(WXK_CONTROL),
                  KeyDown(WXK_SHIFT));
}

// Runs the Focus or Blur trigger with the modifier keys. Without a script context it returns
// before looking at the tree.
void GUIWidgetAnnotation::RaiseFocus(const char16_t* name, size_t trigger) {
    const std::unique_ptr<JSApi::FieldEvents> events = MakeEvents();
    if (events == nullptr)
        return;
    const std::shared_ptr<Core::PDFActionTree> tree =
        widget_ != nullptr ? widget_->GetAdditionalActions().GetTree(trigger) : nullptr;
    events->Focus(name, GetFormField(), tree.get(), KeyDown(WXK_CONTROL), KeyDown(WXK_SHIFT));
}

int32_t GUIWidgetAnnotation::OnMouseEnter(const Math::Point&) {
    if (view_ == nullptr || view_->GetDocument() == nullptr)
        return kHandCursor;
    // The trigger runs first, so while its script runs the flag still says that the mouse is
    // outside. Without a document both are skipped.
    RaiseMouse(u"Mouse Enter", kMouseEnter, false);
    mouseInside_ = true;
    return kHandCursor;
}

int32_t GUIWidgetAnnotation::OnMouseExit(const Math::Point&) {
    // Returns -1 on both paths, where the other mouse handlers return a cursor.
    if (view_ == nullptr || view_->GetDocument() == nullptr)
        return -1;
    RaiseMouse(u"Mouse Exit", kMouseExit, false);
    mouseInside_ = false;
    return -1;
}

// Raises no event, so moving over a field costs no script run.
int32_t GUIWidgetAnnotation::OnMouseMove(const Math::Point&, bool) {
    return kHandCursor;
}

int32_t GUIWidgetAnnotation::OnMouseDown(const Math::Point&) {
    RaiseMouse(u"Mouse Down", kMouseDown, false);
    return kHandCursor;
}

int32_t GUIWidgetAnnotation::OnMouseUp(const Math::Point&) {
    // The only mouse event that also runs the widget's own action, so a press alone never
    // activates it.
    RaiseMouse(u"Mouse Up", kMouseUp, true);
    return kHandCursor;
}

void GUIWidgetAnnotation::OnFocus() {
    // The script runs before the flag is set, and the frame drawn by DrawWidget appears only with
    // the flag.
    RaiseFocus(u"Focus", kFocus);
    focused_ = true;
    if (page_ != nullptr) {
        // Taking the focus already marks the page and its annotations as changed, before anything
        // is typed.
        page_->GetAnnotationsManager().SetChanged(true);
        page_->SetModified(true);
    }
}

void GUIWidgetAnnotation::OnBlur() {
    // The flag falls only after the trigger has run. Nothing is committed here, so a class with an
    // editable value has to do that itself.
    RaiseFocus(u"Blur", kBlur);
    focused_ = false;
}

// The change is passed by reference, so the script may rewrite it as well as refuse it. A field
// without a Keystroke action accepts, and so does a document without scripts.
bool GUIWidgetAnnotation::Keystroke(std::u16string& change, bool willCommit) {
    Core::PDFActionTree* trigger = FieldTrigger(Core::FormFieldActions::kKeystroke);
    if (trigger == nullptr || trigger->GetRootAction() == nullptr)
        return true;
    const std::unique_ptr<JSApi::FieldEvents> events = MakeEvents();
    return events == nullptr || events->Keystroke(GetFormField(), trigger, change, willCommit);
}

// Works like Keystroke, but on the whole value: what the script leaves in the reference is what
// CommitText goes on to store.
bool GUIWidgetAnnotation::Validate(std::u16string& value) {
    Core::PDFActionTree* trigger = FieldTrigger(Core::FormFieldActions::kValidate);
    if (trigger == nullptr || trigger->GetRootAction() == nullptr)
        return true;
    const std::unique_ptr<JSApi::FieldEvents> events = MakeEvents();
    return events == nullptr || events->Validate(GetFormField(), trigger, value);
}

// Returns the text to show and leaves the field's value alone. Without a script the value is shown
// as it is.
std::u16string GUIWidgetAnnotation::Format(const std::u16string& value) {
    Core::PDFActionTree* trigger = FieldTrigger(Core::FormFieldActions::kFormat);
    if (trigger == nullptr || trigger->GetRootAction() == nullptr)
        return value;
    const std::unique_ptr<JSApi::FieldEvents> events = MakeEvents();
    return events != nullptr ? events->Format(GetFormField(), trigger, value) : value;
}

void GUIWidgetAnnotation::Calculate() {
    // The calculations belong to the whole document, as one field's value may feed others; a
    // document of another type has none to run.
    if (view_ == nullptr)
        return;
    if (auto* document = dynamic_cast<PDFDocument*>(view_->GetEngineDocument()))
        document->RunCalculations();
}

// The order matters: consent first, then the undo step, the value, the calculations and the shown
// text. Returns false without a field or when Validate refuses, and then the field keeps its old
// value and the history gets no step.
bool GUIWidgetAnnotation::CommitText(std::u16string value) {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    if (field == nullptr)
        return false;
    std::u16string change;
    // At commit the script runs with an empty change, and its answer is ignored; only Validate can
    // stop the value.
    Keystroke(change, true);
    if (!Validate(value))
        return false;
    // The step is recorded before the value is stored, because only now does GetValue still return
    // the old one. Without a document the value is stored all the same, but cannot be undone.
    if (Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr) {
        document->GetUndoHistory().Add(std::make_unique<Core::FormFieldChangeAction>(
            field, value, field->GetValue(), GetPageIndex()));
    }
    JSApi::StoreFieldValue(*field, value);
    // The calculations come after the store, so that their scripts read the new value.
    Calculate();
    // The value is read from the field again instead of using the local one, so the shown text
    // matches what the field holds after the calculations.
    JSApi::ShowFieldText(*field, Format(field->GetValue()));
    // The value is an undo step: the history tells the document.
    MarkFieldChanged(false);
    return true;
}

// Works on the edit history of the engine widget. Committed values are steps of the document's
// history and are not reached from here.
void GUIWidgetAnnotation::Undo() {
    if (widget_ != nullptr)
        widget_->Undo();
}

bool GUIWidgetAnnotation::CanUndo() const {
    return widget_ != nullptr && widget_->CanUndo();
}

void GUIWidgetAnnotation::Redo() {
    if (widget_ != nullptr)
        widget_->Redo();
}

bool GUIWidgetAnnotation::CanRedo() const {
    return widget_ != nullptr && widget_->CanRedo();
}

// ---- Properties ---------------------------------------------------------------------------

void GUIWidgetAnnotation::MarkChanged() {
    // Without a view there is neither a window to repaint nor a way to the document, so nothing is
    // marked.
    if (view_ == nullptr)
        return;
    view_->Invalidate();
    if (Core::Document* document = view_->GetEngineDocument())
        document->SetModified();
}

void GUIWidgetAnnotation::UpdateSaveCommand() const {
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
}

// True is for a change that is no undo step: the document must then be marked here. False only
// repaints, as the history already marks the document. The Save command is refreshed either way.
void GUIWidgetAnnotation::MarkFieldChanged(bool besideHistory) {
    if (besideHistory) {
        MarkChanged();
    } else if (view_ != nullptr) {
        view_->Invalidate();
    }
    UpdateSaveCommand();
}

// Takes a Windows colour, red in the lowest byte: 0x0000FF gives red as 1, 0, 0. Equal channels
// make a gray colour with one component, so 0x808080 becomes gray 128/255, about 0.50.
std::shared_ptr<Core::Color> GUIWidgetAnnotation::MakeColor(uint32_t color) {
    const uint32_t red = color & 0xFF;
    const uint32_t green = (color >> 8) & 0xFF;
    const uint32_t blue = (color >> 16) & 0xFF;
    if (red == green && green == blue)
        return Core::Color::MakeGray(static_cast<float>(red) / 255.0f);
    return Core::Color::MakeRgb(static_cast<float>(red) / 255.0f,
                                static_cast<float>(green) / 255.0f,
                                static_cast<float>(blue) / 255.0f);
}

EnumList GUIWidgetAnnotation::GetTypeList() const {
    EnumList list;
    // The text ids run on from 6839 in the order of the kind constants, so a new kind needs its
    // text at the matching place.
    for (int32_t kind = 0; kind <= kSignatureKind; ++kind)
        list.choices.emplace(kind, Localization::LoadText(6839 + static_cast<uint32_t>(kind)));
    list.value = GetWidgetKind();
    return list;
}

// The full name, decoded from the PDF text string; empty without a field.
std::u16string GUIWidgetAnnotation::GetName() const {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    return field != nullptr ? Core::DecodeTextString(field->GetFullName()) : std::u16string();
}

// A free name renames the field, the name of a field of the same kind makes the widget join that
// field, and any other name is refused with a message. An empty name changes nothing.
void GUIWidgetAnnotation::SetName(std::u16string name) {
    if (!name.empty()) {
        Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
        const std::shared_ptr<Core::AcroForm> form =
            document != nullptr ? document->GetAcroForm() : nullptr;
        const std::shared_ptr<Core::FormField> own = GetFormField();
        if (form == nullptr || own == nullptr || widget_ == nullptr)
            return;
        // Names are PDF text strings: a name PDFDocEncoding cannot hold is written as UTF-16.
        const std::string bytes = FieldNameBytes(name);
        const std::shared_ptr<Core::FormField> found = form->FindField(bytes);
        // Nobody has the name, so the field itself is renamed and all its widgets follow.
        if (found == nullptr) {
            own->SetPartialName(bytes);
            MarkFieldChanged();
        } else if (found->IsSameKind(*own) && found->GetKind() != Core::FormField::kSignature) {
            // The widget joins the field of that name: both then share one value.
            const std::shared_ptr<Core::WidgetAnnotation> widget = widget_;
            // The widget leaves its old field before it enters the new one, so it does not belong
            // to two at once. When the name is the field's own, both are the same object and the
            // widget returns to where it was.
            own->RemoveWidget(widget.get());
            found->AddWidget(widget);
            found->MarkChanged(true);
            // The field left without widgets goes from the form.
            if (own != found && own->GetWidgetCount() == 0 && own->GetKids().empty())
                form->RemoveField(own.get());
            else
                own->MarkChanged(true);
            widget->SetModified(true);
            MarkFieldChanged();
        } else {
            // The name belongs to a field of another kind or to a signature field, which cannot be
            // shared; the old name stays.
            const std::u16string text = Localization::LoadText(kNameTakenText);
            if (CurrentShower())
                CurrentShower()(text);
            else
                Message::Show(u"" VORLA_PRODUCT_NAME, text, Message::kOk, Message::kIconWarning,
                              GetMainFrame());
        }
    }
    // Raised after a refusal or an empty name too, so that the row reads the name again and drops
    // the rejected input.
    nameChanged();
}

// Gives 0 for a widget without a border colour, the same value as for black.
uint32_t GUIWidgetAnnotation::GetBorderColor() const {
    return widget_ != nullptr ? ToWindowsColor(widget_->GetBorderColor()) : 0;
}

void GUIWidgetAnnotation::SetBorderColor(uint32_t color) {
    if (widget_ == nullptr)
        return;
    widget_->SetBorderColor(MakeColor(color));
    MarkChanged();
    // The signal comes last, after the engine holds the colour, because listeners answer it by
    // calling the getter.
    borderColorChanged();
}

float GUIWidgetAnnotation::GetBorderWidth() const {
    return widget_ != nullptr ? widget_->GetEffectiveBorderWidth() : 0.0f;
}

void GUIWidgetAnnotation::SetBorderWidth(float width) {
    if (widget_ == nullptr)
        return;
    // A wider border is cut to the maximum without a message, and the signal lets the row show the
    // width that was really set.
    widget_->SetBorderWidth(std::min(width, kMaxBorderWidth));
    // The border takes room from the inside of the box, so whatever is laid out there, such as a
    // scroll bar, must move before the repaint.
    UpdateLayout();
    MarkChanged();
    borderWidthChanged();
}

// In PDF a transparent widget is one without a background colour, so no separate flag is kept. A
// missing widget counts as transparent, which also locks the colour row.
bool GUIWidgetAnnotation::IsTransparentBackground() const {
    return widget_ == nullptr || widget_->GetBackgroundColor() == nullptr;
}

void GUIWidgetAnnotation::SetTransparentBackground(bool on) {
    if (widget_ == nullptr)
        return;
    // Transparency removes the engine's colour but leaves the memo alone; turning it off builds
    // the colour from the memo again.
    if (on)
        widget_->SetBackgroundColor(nullptr);
    else
        widget_->SetBackgroundColor(MakeColor(backgroundColorMemo_));
    MarkChanged();
    transparentBackgroundChanged();
    // The colour row depends on the same state, both for its value and for its lock, so it is told
    // as well.
    backgroundColorChanged();
}

bool GUIWidgetAnnotation::IsBackgroundColorPropertyLocked() const {
    return IsTransparentBackground();
}

void GUIWidgetAnnotation::SetBackgroundColor(uint32_t color) {
    if (widget_ == nullptr)
        return;
    // The memo follows each chosen colour, so a later switch to transparent and back returns this
    // colour and not the first one. Bits above the lowest 24 are dropped.
    backgroundColorMemo_ = color & 0xFFFFFF;
    widget_->SetBackgroundColor(MakeColor(backgroundColorMemo_));
    MarkChanged();
    backgroundColorChanged();
}

EnumList GUIWidgetAnnotation::GetBorderStyleList() const {
    EnumList list;
    // The five styles have consecutive texts, 6821 to 6825, so style 2 is named by 6823. Without a
    // widget the value is -1, which matches no choice.
    for (int32_t style = 0; style < 5; ++style)
        list.choices.emplace(style, Localization::LoadText(6821 + static_cast<uint32_t>(style)));
    list.value = widget_ != nullptr ? widget_->GetBorderStyleCode() : -1;
    return list;
}

void GUIWidgetAnnotation::SetBorderStyle(int32_t style) {
    // Codes outside 0 to 4 are dropped silently, and no signal is raised since nothing changed.
    if (widget_ == nullptr || style < 0 || style > 4)
        return;
    widget_->SetBorderStyleCode(style);
    MarkChanged();
    borderStyleChanged();
}

void GUIWidgetAnnotation::SetVisible(bool visible) {
    if (widget_ == nullptr)
        return;
    widget_->SetVisible(visible);
    widget_->SetModified(true);
    MarkChanged();
    visibleChanged();
}

EnumList GUIWidgetAnnotation::GetRotateList() const {
    EnumList list;
    // The angle itself is the choice's key, so no table is needed between row and engine. Its
    // digits are ASCII, so they can be widened to UTF-16 one by one.
    for (int32_t angle : {0, 90, 180, 270}) {
        const std::string text = std::to_string(angle);
        list.choices.emplace(angle, std::u16string(text.begin(), text.end()));
    }
    list.value = widget_ != nullptr ? widget_->GetRotation() : -1;
    return list;
}

void GUIWidgetAnnotation::SetRotate(EnumList choice) {
    // Lets through 0, 90, 180 and 270 only: 45 fails the remainder test, 360 the upper bound, and
    // -90 the sign test.
    if (widget_ == nullptr || choice.value < 0 || choice.value % 90 != 0 || choice.value >= 360)
        return;
    widget_->SetRotation(choice.value);
    // Turning the widget changes how its content lies in the box, so the layout is redone before
    // the repaint.
    UpdateLayout();
    MarkChanged();
    rotateChanged();
}

// The field's alternate name, the same text that ShowToolTip displays; all widgets of the field
// share it.
std::u16string GUIWidgetAnnotation::GetTooltip() const {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    return field != nullptr ? field->GetAlternateName() : std::u16string();
}

void GUIWidgetAnnotation::SetTooltip(std::u16string tooltip) {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    if (field == nullptr)
        return;
    field->SetAlternateName(tooltip);
    // Marks the document without a repaint, since the tooltip is no part of the drawn widget.
    if (view_ != nullptr)
        if (Core::Document* document = view_->GetEngineDocument())
            document->SetModified();
    UpdateSaveCommand();
    tooltipChanged();
}

EnumList GUIWidgetAnnotation::GetHighlightList() const {
    EnumList list;
    // The texts of the modes 0 to 4 are 6828 to 6832, in the engine's order of the modes.
    for (int32_t mode = 0; mode < 5; ++mode)
        list.choices.emplace(mode, Localization::LoadText(6828 + static_cast<uint32_t>(mode)));
    list.value = widget_ != nullptr ? widget_->GetHighlightMode() : -1;
    return list;
}

void GUIWidgetAnnotation::SetHighlightMode(int32_t mode) {
    if (widget_ == nullptr || mode < 0 || mode > 4)
        return;
    widget_->SetHighlightMode(mode);
    MarkChanged();
    highlightChanged();
}

// Needs the document's repository for the families and the widget's font for the current choice;
// if either is missing the list is empty.
FontList GUIWidgetAnnotation::GetFontList() const {
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (document == nullptr || document->GetRepository() == nullptr || widget_ == nullptr ||
        widget_->GetFont() == nullptr)
        return {};
    return AnnotationFontValues::ListFonts(*document->GetRepository(), *widget_->GetFont());
}

// Passes the style of the present font along, so that choosing another family need not lose bold
// or italic. A widget without a font starts from style 0. The result comes back through SetFont.
void GUIWidgetAnnotation::SetFontChoice(FontList choice) {
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (document == nullptr || document->GetRepository() == nullptr || widget_ == nullptr)
        return;
    const int32_t style = widget_->GetFont() != nullptr ? widget_->GetFont()->GetStyle() : 0;
    AnnotationFontValues::ApplyFontChoice(*document->GetRepository(), choice, style, true,
                                          [this](const Core::FontFamilyHandle& family,
                                                 int32_t chosen) { SetFont(family.name, chosen); });
}

// Finds a font for the family and style, sets it and tells both font rows. The document, its
// repository and the widget must exist, otherwise nothing happens.
void GUIWidgetAnnotation::SetFont(const std::string& family, int32_t style) {
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (document == nullptr || document->GetRepository() == nullptr || widget_ == nullptr)
        return;
    Core::Repository& repository = *document->GetRepository();
    // The family's outline kind is the repository's; an unknown name takes the default font.
    Core::FontFamilyHandle handle{family, Core::kFamilyKindTrueType};
    for (const auto& [known, styles] : repository.GetFontFamilies()) {
        // The name must match exactly; the first known family of that name supplies the handle,
        // which replaces the TrueType kind assumed above.
        if (known.name == family) {
            handle = known;
            break;
        }
    }
    // If the repository has no such font its default is tried, and if that is missing too the
    // widget keeps its font and no signal is raised.
    std::shared_ptr<Core::FontResource> font = repository.GetFontByFamily(handle, style);
    if (font == nullptr)
        font = repository.GetDefaultFont();
    if (font == nullptr)
        return;
    widget_->SetFont(std::move(font));
    MarkChanged();
    fontChanged();
    // One font stands for both family and style, so the style row has to be read again after each
    // change of font.
    fontModifierChanged();
}

// The row works in whole numbers, so a size of 9.5 in the file is shown as 9. In PDF a size of 0
// stands for automatic sizing.
NumberWithAuto GUIWidgetAnnotation::GetFontSizeValue() const {
    NumberWithAuto size;
    if (widget_ != nullptr)
        size.number = static_cast<int32_t>(std::trunc(widget_->GetFontSize()));
    return size;
}

void GUIWidgetAnnotation::SetFontSizeValue(NumberWithAuto size) {
    // A negative number becomes 0, the automatic size.
    SetFontSize(std::max(size.number, 0));
    fontSizeChanged();
}

// Lays the text out anew, as its size decides how much fits the box. It raises no signal;
// SetFontSizeValue does that for the row.
void GUIWidgetAnnotation::SetFontSize(int32_t size) {
    if (widget_ == nullptr)
        return;
    widget_->SetFontSize(static_cast<float>(size));
    UpdateLayout();
    MarkChanged();
}

// Lists the styles for the widget's present font, so the list can differ after a change of family.
// Empty without a document, repository or font.
EnumList GUIWidgetAnnotation::GetFontModifierList() const {
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (document == nullptr || document->GetRepository() == nullptr || widget_ == nullptr ||
        widget_->GetFont() == nullptr)
        return {};
    return AnnotationFontValues::ListStyles(*document->GetRepository(), *widget_->GetFont());
}

// The chosen style is turned into a family and style pair and goes through SetFont, so it gets the
// same fallbacks, marking and signals as a change of family.
void GUIWidgetAnnotation::SetFontModifier(EnumList choice) {
    if (widget_ == nullptr || widget_->GetFont() == nullptr)
        return;
    AnnotationFontValues::ApplyStyleChoice(
        *widget_->GetFont(), choice, [this](const Core::FontFamilyHandle& family, int32_t style) {
            SetFont(family.name, style);
        });
}

// Only reading swaps red and blue: an engine value of 0xFF0000 is returned as 0x0000FF, which is
// red to Windows. SetFontColor passes its value on unswapped.
uint32_t GUIWidgetAnnotation::GetFontColor() const {
    return widget_ != nullptr ? SwapRedBlue(widget_->GetTextColor() & 0xFFFFFF) : 0;
}

void GUIWidgetAnnotation::SetFontColor(uint32_t color) {
    if (widget_ == nullptr)
        return;
    // The engine takes the text colour as 0x00BBGGRR, which is the Windows colour value.
    widget_->SetTextColor(color & 0xFFFFFF);
    MarkChanged();
    fontColorChanged();
}

void GUIWidgetAnnotation::SetReadOnly(bool on) {
    if (widget_ == nullptr)
        return;
    widget_->SetReadOnly(on);
    MarkChanged();
    readOnlyChanged();
}

bool GUIWidgetAnnotation::GetNoExport() const {
    return widget_ != nullptr && widget_->IsNoExport();
}

void GUIWidgetAnnotation::SetNoExport(bool on) {
    if (widget_ == nullptr)
        return;
    widget_->SetNoExport(on);
    MarkChanged();
    noExportChanged();
}

bool GUIWidgetAnnotation::GetRequired() const {
    return widget_ != nullptr && widget_->IsRequired();
}

void GUIWidgetAnnotation::SetRequired(bool on) {
    if (widget_ == nullptr)
        return;
    widget_->SetRequired(on);
    MarkChanged();
    requiredChanged();
}

// Pairs a caption with the action tree of one widget trigger. Without a widget the caption is
// still there, but the action stays null.
EventDialog GUIWidgetAnnotation::WidgetEvent(uint32_t text, size_t index) const {
    EventDialog dialog;
    dialog.caption = Localization::LoadText(text);
    if (widget_ != nullptr)
        dialog.action = widget_->GetAdditionalActions().GetTree(index);
    return dialog;
}

// The same for the field's triggers, whose indexes come from Core::FormFieldActions and must not
// be mixed with the widget's.
EventDialog GUIWidgetAnnotation::FieldEvent(uint32_t text, size_t index) const {
    EventDialog dialog;
    dialog.caption = Localization::LoadText(text);
    if (const std::shared_ptr<Core::FormField> field = GetFormField())
        dialog.action = field->GetAdditionalActions().GetTree(index);
    return dialog;
}

// The text ids do not follow the trigger indexes (text 6856 goes with index 2), so each getter has
// to name both.
EventDialog GUIWidgetAnnotation::GetMouseDownAction() const {
    return WidgetEvent(6856, kMouseDown);
}
EventDialog GUIWidgetAnnotation::GetMouseUpAction() const {
    return WidgetEvent(6857, kMouseUp);
}
EventDialog GUIWidgetAnnotation::GetMouseEnterAction() const {
    return WidgetEvent(6858, kMouseEnter);
}
EventDialog GUIWidgetAnnotation::GetMouseExitAction() const {
    return WidgetEvent(6859, kMouseExit);
}
EventDialog GUIWidgetAnnotation::GetFocusAction() const {
    return WidgetEvent(6860, kFocus);
}
EventDialog GUIWidgetAnnotation::GetBlurAction() const {
    return WidgetEvent(6861, kBlur);
}
// This script and the three below belong to the field, so a change made through one widget holds
// for every widget of that field.
EventDialog GUIWidgetAnnotation::GetKeystrokeScript() const {
    return FieldEvent(6862, Core::FormFieldActions::kKeystroke);
}
EventDialog GUIWidgetAnnotation::GetValidateScript() const {
    return FieldEvent(6863, Core::FormFieldActions::kValidate);
}
EventDialog GUIWidgetAnnotation::GetCalculateScript() const {
    return FieldEvent(6864, Core::FormFieldActions::kCalculate);
}
EventDialog GUIWidgetAnnotation::GetFormatScript() const {
    return FieldEvent(6865, Core::FormFieldActions::kFormat);
}

// Keeps the form's calculation order in step with the script. The argument is not used: the
// field's own tree tells whether there is something to calculate.
void GUIWidgetAnnotation::NotifyCalculateScript(EventDialog) {
    const std::shared_ptr<Core::FormField> field = GetFormField();
    Core::AcroForm* form = field != nullptr ? field->GetAcroForm() : nullptr;
    if (form != nullptr) {
        // Taken out first in every case, so the field is not entered twice; it goes back only
        // while its Calculate tree has a root action. An emptied script therefore ends its part in
        // the calculations.
        form->RemoveFromCalculationOrder(field.get());
        Core::PDFActionTree* calculate = FieldTrigger(Core::FormFieldActions::kCalculate);
        if (calculate != nullptr && calculate->GetRootAction() != nullptr)
            form->AddToCalculationOrder(field);
    }
    calculateScriptChanged();
}

// Locked unless everything speaks for editing: a view with a document, the permission to modify
// its contents, and a DocumentView in a mode other than the hand.
bool GUIWidgetAnnotation::IsEventsLocked() const {
    if (view_ == nullptr)
        return true;
    const std::shared_ptr<DocumentController> controller = view_->GetDocument();
    // The false asks quietly. The pane may ask for the lock again and again, and a message each
    // time would be unusable.
    if (controller == nullptr || !controller->GetPermissions().IsAllowed(kModifyContents, false))
        return true;
    const auto* view = dynamic_cast<const DocumentView*>(view_);
    return view == nullptr || view->GetEditMode() == kHandMode;
}

std::shared_ptr<Properties> GUIWidgetAnnotation::GetProperties() {
    // Without a field the rows for names, values and scripts would have nothing to act on, so the
    // plain annotation's properties are used.
    if (GetFormField() == nullptr)
        return GUIAnnotation::GetProperties();
    return BuildProperties();
}

IconDialog GUIWidgetAnnotation::GetIconValue() const {
    IconDialog value;
    if (view_ != nullptr)
        value.document = view_->GetEngineDocument();
    if (widget_ == nullptr)
        return value;
    // One icon speaks for all, as SetIconValue gives the same icon to all three kinds.
    value.icon = widget_->GetIcon(0);
    value.whenToScale = static_cast<char>(widget_->GetIconFit().scaleWhen);
    value.scaleKind = static_cast<char>(widget_->GetIconFit().scaleType);
    value.layout = widget_->GetTextPosition();
    value.showOptions = true;
    return value;
}

void GUIWidgetAnnotation::SetIconValue(IconDialog value) {
    if (widget_ == nullptr)
        return;
    // The three kinds share the icon, so the button looks alike in each of its states.
    for (const int32_t kind : {0, 1, 2})
        widget_->SetIcon(kind, value.icon);
    MarkChanged();
    // The engine rebuilds the appearance on each change.
    widget_->SetScaleType(value.scaleKind);
    widget_->SetScaleWhen(value.whenToScale);
    widget_->SetTextPosition(value.layout);
    iconChanged();
}

// Builds a new set of rows at each call: list 0 with the general groups, list 1 with the events. A
// row ties together a title, a change signal, a getter, a setter and a lock; some have a second
// predicate that hides them. Rows and groups appear in the order in which they are added.
std::shared_ptr<Properties> GUIWidgetAnnotation::BuildProperties() {
    using W = GUIWidgetAnnotation;
    auto properties = std::make_shared<Properties>();
    // shared_from_this needs the widget to be owned by a shared_ptr already and throws otherwise,
    // so this cannot be called from a constructor.
    const WeakOwnerBinding<W> owner(std::static_pointer_cast<W>(shared_from_this()));
    const auto text = [](uint32_t id) { return Localization::LoadText(id); };

    auto general = std::make_shared<PropertyList>(0);
    auto type = std::make_shared<PropertyGroup>(text(kTypeText));
    // The type follows from the field and cannot be chosen, so this row has neither signal nor
    // setter.
    type->AddProperty(
        MakeReadOnlyProperty<EnumList>(text(kTypeText), owner.Getter(&W::GetTypeList)));
    type->AddProperty(CreateProperty<std::u16string>(
        text(kNameText), owner.Signal(&W::nameChanged), owner.Getter(&W::GetName),
        owner.Setter<std::u16string>(&W::SetName), owner.ReadOnly(&W::IsPropertyLocked)));
    general->AddGroup(type);

    auto appearance = std::make_shared<PropertyGroup>(text(kAppearanceText));
    appearance->AddProperty(CreateProperty<uint32_t>(
        text(6800), owner.Signal(&W::borderColorChanged), owner.Getter(&W::GetBorderColor),
        owner.Setter<uint32_t>(&W::SetBorderColor),
        owner.ReadOnly(&W::IsBorderColorPropertyLocked)));
    appearance->AddProperty(CreateProperty<float>(
        text(6801), owner.Signal(&W::borderWidthChanged), owner.Getter(&W::GetBorderWidth),
        owner.Setter<float>(&W::SetBorderWidth), owner.ReadOnly(&W::IsBorderWidthPropertyLocked)));
    appearance->AddProperty(CreateProperty<bool>(
        text(6802), owner.Signal(&W::transparentBackgroundChanged),
        owner.Getter(&W::IsTransparentBackground), owner.Setter<bool>(&W::SetTransparentBackground),
        owner.ReadOnly(&W::IsTransparentBackgroundPropertyLocked)));
    appearance->AddProperty(CreateProperty<uint32_t>(
        text(6803), owner.Signal(&W::backgroundColorChanged), owner.Getter(&W::GetBackgroundColor),
        owner.Setter<uint32_t>(&W::SetBackgroundColor),
        owner.ReadOnly(&W::IsBackgroundColorPropertyLocked)));
    appearance->AddProperty(CreateProperty<EnumList>(
        text(6804), owner.Signal(&W::borderStyleChanged), owner.Getter(&W::GetBorderStyleList),
        owner.Setter<EnumList>(&W::SetBorderStyleChoice),
        owner.ReadOnly(&W::IsBorderStylePropertyLocked)));
    appearance->AddProperty(CreateProperty<bool>(
        text(6805), owner.Signal(&W::visibleChanged), owner.Getter(&W::GetVisible),
        owner.Setter<bool>(&W::SetVisible), owner.ReadOnly(&W::IsVisiblePropertyLocked)));
    appearance->AddProperty(CreateProperty<EnumList>(
        text(2638), owner.Signal(&W::rotateChanged), owner.Getter(&W::GetRotateList),
        owner.Setter<EnumList>(&W::SetRotate), owner.ReadOnly(&W::IsRotatePropertyLocked)));
    appearance->AddProperty(CreateProperty<std::u16string>(
        text(6806), owner.Signal(&W::tooltipChanged), owner.Getter(&W::GetTooltip),
        owner.Setter<std::u16string>(&W::SetTooltip), owner.ReadOnly(&W::IsTooltipPropertyLocked)));
    // The last argument decides whether the row is hidden, not merely locked; the two rows for
    // font and font style below have one too.
    appearance->AddProperty(CreateProperty<EnumList>(
        text(6808), owner.Signal(&W::highlightChanged), owner.Getter(&W::GetHighlightList),
        owner.Setter<EnumList>(&W::SetHighlightChoice),
        owner.ReadOnly(&W::IsHighlightPropertyLocked),
        owner.ReadOnly(&W::IsHighlightPropertyHidden)));
    general->AddGroup(appearance);

    auto font = std::make_shared<PropertyGroup>(text(kFontCategoryText));
    font->AddProperty(CreateProperty<FontList>(
        text(6809), owner.Signal(&W::fontChanged), owner.Getter(&W::GetFontList),
        owner.Setter<FontList>(&W::SetFontChoice), owner.ReadOnly(&W::IsFontPropertyLocked),
        owner.ReadOnly(&W::IsFontPropertyHidden)));
    font->AddProperty(CreateProperty<NumberWithAuto>(
        text(6810), owner.Signal(&W::fontSizeChanged), owner.Getter(&W::GetFontSizeValue),
        owner.Setter<NumberWithAuto>(&W::SetFontSizeValue),
        owner.ReadOnly(&W::IsFontSizePropertyLocked)));
    font->AddProperty(CreateProperty<EnumList>(text(6838), owner.Signal(&W::fontModifierChanged),
                                               owner.Getter(&W::GetFontModifierList),
                                               owner.Setter<EnumList>(&W::SetFontModifier),
                                               owner.ReadOnly(&W::IsFontModifierPropertyLocked),
                                               owner.ReadOnly(&W::IsFontModifierPropertyHidden)));
    font->AddProperty(CreateProperty<uint32_t>(
        text(6811), owner.Signal(&W::fontColorChanged), owner.Getter(&W::GetFontColor),
        owner.Setter<uint32_t>(&W::SetFontColor), owner.ReadOnly(&W::IsFontColorPropertyLocked)));
    general->AddGroup(font);

    // The base contributes the three field flags; a derived class can add rows for its own value
    // to the group of this title.
    auto value = std::make_shared<PropertyGroup>(text(kValueText));
    value->AddProperty(CreateProperty<bool>(
        text(6814), owner.Signal(&W::readOnlyChanged), owner.Getter(&W::GetReadOnly),
        owner.Setter<bool>(&W::SetReadOnly), owner.ReadOnly(&W::IsReadOnlyPropertyLocked)));
    value->AddProperty(CreateProperty<bool>(
        text(6815), owner.Signal(&W::noExportChanged), owner.Getter(&W::GetNoExport),
        owner.Setter<bool>(&W::SetNoExport), owner.ReadOnly(&W::IsNoExportPropertyLocked)));
    value->AddProperty(CreateProperty<bool>(
        text(6816), owner.Signal(&W::requiredChanged), owner.Getter(&W::GetRequired),
        owner.Setter<bool>(&W::SetRequired), owner.ReadOnly(&W::IsRequiredPropertyLocked)));
    general->AddGroup(value);
    properties->AddList(general);

    auto events = std::make_shared<PropertyList>(1);
    // One predicate serves all ten event rows, so they are locked and released together.
    const BaseProperty::Predicate locked = owner.ReadOnly(&W::IsEventsLocked);
    using Getter = EventDialog (W::*)() const;
    using Notifier = void (W::*)(EventDialog);
    // Describes one event row by pointers to members. The tables thus hold nothing of this widget;
    // the owner binding supplies the object when the row is made.
    struct Row {
        uint32_t text;
        boost::signals2::signal<void()> W::*signal;
        Getter get;
        Notifier notify;
    };
    // Each text id is the one its getter uses for the dialog's caption, so row and dialog carry
    // the same title.
    const Row widgetRows[] = {
        {6856, &W::mouseDownActionChanged, &W::GetMouseDownAction, &W::NotifyMouseDownAction},
        {6857, &W::mouseUpActionChanged, &W::GetMouseUpAction, &W::NotifyMouseUpAction},
        {6858, &W::mouseEnterActionChanged, &W::GetMouseEnterAction, &W::NotifyMouseEnterAction},
        {6859, &W::mouseExitActionChanged, &W::GetMouseExitAction, &W::NotifyMouseExitAction},
        {6860, &W::focusActionChanged, &W::GetFocusAction, &W::NotifyFocusAction},
        {6861, &W::blurActionChanged, &W::GetBlurAction, &W::NotifyBlurAction}};
    // Scripts of the field, kept in a group apart from the widget's own events.
    const Row fieldRows[] = {
        {6862, &W::keystrokeScriptChanged, &W::GetKeystrokeScript, &W::NotifyKeystrokeScript},
        {6863, &W::validateScriptChanged, &W::GetValidateScript, &W::NotifyValidateScript},
        {6864, &W::calculateScriptChanged, &W::GetCalculateScript, &W::NotifyCalculateScript},
        {6865, &W::formatScriptChanged, &W::GetFormatScript, &W::NotifyFormatScript}};
    // Takes the table by reference to its array type, so the loop knows the length, six rows or
    // four, without a count being passed.
    const auto addGroup = [&](uint32_t title, const auto& rows) {
        auto group = std::make_shared<PropertyGroup>(FirstLine(text(title)));
        for (const Row& row : rows) {
            // The setter is the notify method: it runs after the dialog and raises the row's
            // signal, and for Calculate it also updates the calculation order.
            group->AddProperty(CreateProperty<EventDialog>(
                text(row.text), owner.Signal(row.signal), owner.Getter(row.get),
                owner.Setter<EventDialog>(row.notify), locked));
        }
        events->AddGroup(group);
    };
    addGroup(kWidgetEventsText, widgetRows);
    addGroup(kFieldEventsText, fieldRows);
    properties->AddList(events);
    return properties;
}
