#pragma once

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/annotations/gui_annotation.h"
#include "app/panes/properties/property_values.h"
#include "engine/base/geometry/segment.h"

namespace Core {
class Color;
class FormField;
class PDFActionTree;
class WidgetAnnotation;
}  // namespace Core

namespace JSApi {
class FieldEvents;
}

// A form field's widget on screen, over the engine's widget: drawn with its focus rectangle and
// the optional field highlight, told of the pointer and of the input focus (each raising its
// field event in the document's scripts), committing edited values in the order the form
// scripts expect and publishing the field's attributes to the properties pane. The widget
// kinds' own editing (text, lists, buttons) lives in the subclasses. GUI thread only.
class GUIWidgetAnnotation : public GUIAnnotation {
public:
    enum Kind : int32_t {
        kNoKind = 0,
        kTextKind = 1,
        kPushButtonKind = 2,
        kRadioButtonKind = 3,
        kCheckBoxKind = 4,
        kListBoxKind = 5,
        kComboBoxKind = 6,
        kSignatureKind = 7,
    };
    // The pointing hand over a widget.
    static constexpr int32_t kHandCursor = 7;
    // Light blue at alpha 100 over the field's appearance.
    static constexpr uint32_t kHighlightColour = 0x649696C8u;
    static constexpr uint32_t kFocusColour = 0xFF000000u;
    // The remembered background of a widget that never had one (grey 120).
    static constexpr uint32_t kDefaultBackground = 0x787878u;
    static constexpr float kMaxBorderWidth = 10.0f;

    GUIWidgetAnnotation(std::shared_ptr<Core::WidgetAnnotation> widget, Core::Page* page,
                        std::shared_ptr<PageView> pageView, BaseDocumentView* view);
    ~GUIWidgetAnnotation() override;

    // A widget of a form field publishes the list of BuildProperties; one without a field
    // publishes none.
    std::shared_ptr<Properties> GetProperties() override;
    void SetPageView(std::shared_ptr<PageView> pageView) override;
    // DrawWidget through the page-to-view matrix, then the highlight of a field that can be
    // filled in and is shown.
    void Draw(Graphics::Surface& surface) override;
    // Marks the engine widget deleted on its page; false without a document, widget or page.
    bool Delete() override;
    void Activate() override {}
    // Inside the widget's rectangle, edges included, either vertical orientation.
    bool HitTest(const Math::Point& pagePoint) const override;

    virtual void CommitValue() {}
    virtual void UpdateLayout() {}
    virtual int32_t GetLineCount() const { return 0; }
    // The caret line in page space; both ends at the origin for a widget without text.
    virtual Math::Segment GetCaretSegment() const { return {}; }
    virtual void SetRect(const Math::Rectangle& rect);
    // Pointer events: each raises its field event; the answers are cursor kinds.
    virtual int32_t OnMouseEnter(const Math::Point& pagePoint);
    virtual int32_t OnMouseExit(const Math::Point& pagePoint);
    virtual int32_t OnMouseMove(const Math::Point& pagePoint, bool buttonDown);
    virtual int32_t OnMouseDown(const Math::Point& pagePoint);
    // The Mouse Up trigger, then the widget's activation action.
    virtual int32_t OnMouseUp(const Math::Point& pagePoint);
    virtual bool OnMouseWheel(float, const Math::Point&) { return false; }
    // Focus marks the page changed (its annotations are written at the next save).
    virtual void OnFocus();
    virtual void OnBlur();
    virtual void OnChar(char16_t) {}
    virtual void OnKeyDown(int32_t) {}
    virtual void OnKeyUp(int32_t) {}
    // The field's Keystroke script: answers "rc"; `change` becomes the script's "change".
    virtual bool Keystroke(std::u16string& change, bool willCommit);
    // The field's Validate script: answers "rc"; when true `value` becomes the script's "value".
    virtual bool Validate(std::u16string& value);
    // The field's Format script: the text to show.
    virtual std::u16string Format(const std::u16string& value);
    // The document's calculations.
    virtual void Calculate();
    virtual void Copy() {}
    virtual void Cut() {}
    virtual void OnPaste() {}
    virtual bool HasSelection() const { return false; }
    virtual bool IsPointInSelection(const Math::Point&) const { return false; }
    // The engine widget's own edit history.
    virtual void Undo();
    virtual bool CanUndo() const;
    virtual void Redo();
    virtual bool CanRedo() const;
    virtual void ScrollTo(int32_t) {}
    // The font of the family (8-bit name) at style 0 regular, 1 bold, 2 italic, 3 bold italic.
    virtual void SetFont(const std::string& family, int32_t style);

    // Locks and hidings of the published rows; a subclass locks what does not apply to it.
    virtual bool IsPropertyLocked() const { return false; }
    virtual bool IsBorderColorPropertyLocked() const { return false; }
    virtual bool IsBorderWidthPropertyLocked() const { return false; }
    virtual bool IsTransparentBackgroundPropertyLocked() const { return false; }
    // Locked while the background is transparent.
    virtual bool IsBackgroundColorPropertyLocked() const;
    virtual bool IsBorderStylePropertyLocked() const { return false; }
    virtual bool IsVisiblePropertyLocked() const { return false; }
    virtual bool IsRotatePropertyLocked() const { return false; }
    virtual bool IsTooltipPropertyLocked() const { return false; }
    virtual bool IsHighlightPropertyLocked() const { return false; }
    virtual bool IsHighlightPropertyHidden() const { return false; }
    virtual bool IsFontPropertyLocked() const { return false; }
    virtual bool IsFontPropertyHidden() const { return false; }
    virtual bool IsFontModifierPropertyLocked() const { return false; }
    virtual bool IsFontModifierPropertyHidden() const { return false; }
    // 0 is the automatic size.
    virtual void SetFontSize(int32_t size);
    virtual bool IsFontSizePropertyLocked() const { return false; }
    virtual void SetFontColor(uint32_t color);
    virtual bool IsFontColorPropertyLocked() const { return false; }
    virtual bool IsReadOnlyPropertyLocked() const { return false; }
    virtual bool IsNoExportPropertyLocked() const { return false; }
    virtual bool IsRequiredPropertyLocked() const { return false; }
    // The engine widget (every state drawn in the Edit tool), then the focus rectangle.
    virtual void DrawWidget(Graphics::Surface& surface);

    bool IsMouseInside() const noexcept { return mouseInside_; }
    bool IsFocused() const noexcept { return focused_; }
    bool IsHighlightFields() const noexcept { return highlightFields_; }
    void SetHighlightFields(bool on) noexcept { highlightFields_ = on; }
    uint32_t GetBackgroundColorMemo() const noexcept { return backgroundColorMemo_; }
    int32_t GetWidgetKind() const;
    // True without an engine widget or form field, or for a field marked ReadOnly.
    bool IsReadOnly() const;
    // The field's tooltip (its alternate name) at the point, when it has one.
    void ShowToolTip(const Math::Point& pagePoint);
    void DrawHighlight(Graphics::Surface& surface);

    const std::shared_ptr<Core::WidgetAnnotation>& GetWidget() const noexcept { return widget_; }
    std::shared_ptr<Core::FormField> GetFormField() const;

    // The two published sets: 0 with Type, Appearance, Font and Value, 1 with the events.
    std::shared_ptr<Properties> BuildProperties();

    // The rows' values and setters. Colours are Windows colour values.
    EnumList GetTypeList() const;
    std::u16string GetName() const;
    // A new full name: the field is renamed, or the widget moves into the field of that name
    // when that field can take it; another kind of field refuses with a message.
    void SetName(std::u16string name);
    uint32_t GetBorderColor() const;
    void SetBorderColor(uint32_t color);
    float GetBorderWidth() const;
    // Above 10 is 10.
    void SetBorderWidth(float width);
    bool IsTransparentBackground() const;
    void SetTransparentBackground(bool on);
    uint32_t GetBackgroundColor() const { return backgroundColorMemo_; }
    void SetBackgroundColor(uint32_t color);
    EnumList GetBorderStyleList() const;
    void SetBorderStyleChoice(EnumList choice) { SetBorderStyle(choice.value); }
    // 0 Solid, 1 Dashed, 2 Beveled, 3 Inset, 4 Underline.
    void SetBorderStyle(int32_t style);
    bool GetVisible() const { return IsAnnotationVisible(); }
    // Off sets Hidden only; on clears Hidden and NoView.
    void SetVisible(bool visible);
    EnumList GetRotateList() const;
    void SetRotate(EnumList choice);
    std::u16string GetTooltip() const;
    void SetTooltip(std::u16string tooltip);
    EnumList GetHighlightList() const;
    void SetHighlightChoice(EnumList choice) { SetHighlightMode(choice.value); }
    // 0 None, 1 Invert, 2 Outline, 3 Push, 4 Toggle.
    void SetHighlightMode(int32_t mode);
    FontList GetFontList() const;
    void SetFontChoice(FontList choice);
    NumberWithAuto GetFontSizeValue() const;
    void SetFontSizeValue(NumberWithAuto size);
    EnumList GetFontModifierList() const;
    void SetFontModifier(EnumList choice);
    uint32_t GetFontColor() const;
    bool GetReadOnly() const { return IsReadOnly(); }
    void SetReadOnly(bool on);
    bool GetNoExport() const;
    void SetNoExport(bool on);
    bool GetRequired() const;
    void SetRequired(bool on);
    // The ten event rows: the trigger's tree with its caption; the setters only tell the pane,
    // the editor having changed the tree in place (Calculate also keeps the form's order).
    EventDialog GetMouseDownAction() const;
    EventDialog GetMouseUpAction() const;
    EventDialog GetMouseEnterAction() const;
    EventDialog GetMouseExitAction() const;
    EventDialog GetFocusAction() const;
    EventDialog GetBlurAction() const;
    EventDialog GetKeystrokeScript() const;
    EventDialog GetValidateScript() const;
    EventDialog GetCalculateScript() const;
    EventDialog GetFormatScript() const;
    void NotifyMouseDownAction(EventDialog) { mouseDownActionChanged(); }
    void NotifyMouseUpAction(EventDialog) { mouseUpActionChanged(); }
    void NotifyMouseEnterAction(EventDialog) { mouseEnterActionChanged(); }
    void NotifyMouseExitAction(EventDialog) { mouseExitActionChanged(); }
    void NotifyFocusAction(EventDialog) { focusActionChanged(); }
    void NotifyBlurAction(EventDialog) { blurActionChanged(); }
    void NotifyKeystrokeScript(EventDialog) { keystrokeScriptChanged(); }
    void NotifyValidateScript(EventDialog) { validateScriptChanged(); }
    // Takes the field out of the calculation order and appends it again when its Calculate
    // trigger has an action.
    void NotifyCalculateScript(EventDialog);
    void NotifyFormatScript(EventDialog) { formatScriptChanged(); }
    // The events are editable only where the document may be changed and outside the view's
    // default (hand) mode.
    bool IsEventsLocked() const;
    // A push button's icon and its fit; the setter makes the icon the normal, rollover and down
    // icon, then sets the scaling and the caption position.
    IconDialog GetIconValue() const;
    void SetIconValue(IconDialog value);

    // Whether a key (a toolkit key code: Ctrl, Shift, Space, Enter) was held at the input being
    // handled; read from the toolkit unless replaced (tests).
    using KeyStateReader = std::function<bool(int key)>;
    static void SetKeyStateReader(KeyStateReader reader);
    static bool IsKeyDown(int key);

    // What the refused rename shows; the program's message box unless replaced (tests).
    using MessageShower = std::function<void(const std::u16string& text)>;
    static void SetMessageShower(MessageShower shower);

    boost::signals2::signal<void()> nameChanged;
    boost::signals2::signal<void()> borderColorChanged;
    boost::signals2::signal<void()> borderWidthChanged;
    boost::signals2::signal<void()> transparentBackgroundChanged;
    boost::signals2::signal<void()> backgroundColorChanged;
    boost::signals2::signal<void()> borderStyleChanged;
    boost::signals2::signal<void()> visibleChanged;
    boost::signals2::signal<void()> rotateChanged;
    boost::signals2::signal<void()> tooltipChanged;
    boost::signals2::signal<void()> highlightChanged;
    boost::signals2::signal<void()> fontChanged;
    boost::signals2::signal<void()> fontSizeChanged;
    boost::signals2::signal<void()> fontModifierChanged;
    boost::signals2::signal<void()> fontColorChanged;
    boost::signals2::signal<void()> readOnlyChanged;
    boost::signals2::signal<void()> noExportChanged;
    boost::signals2::signal<void()> requiredChanged;
    boost::signals2::signal<void()> mouseDownActionChanged;
    boost::signals2::signal<void()> mouseUpActionChanged;
    boost::signals2::signal<void()> mouseEnterActionChanged;
    boost::signals2::signal<void()> mouseExitActionChanged;
    boost::signals2::signal<void()> focusActionChanged;
    boost::signals2::signal<void()> blurActionChanged;
    boost::signals2::signal<void()> keystrokeScriptChanged;
    boost::signals2::signal<void()> validateScriptChanged;
    boost::signals2::signal<void()> calculateScriptChanged;
    boost::signals2::signal<void()> formatScriptChanged;
    boost::signals2::signal<void()> iconChanged;

protected:
    // The commit of an edited value, in the order the form scripts expect: Keystroke with
    // willCommit (its answer does not stop the commit), Validate (a refusal stops it), the
    // value recorded as an undo step and set, the calculations, the formatted text shown and
    // the view repainted. Whether the value was set.
    bool CommitText(std::u16string value);
    // Repaint and the document's change notice.
    void MarkChanged();
    // MarkChanged, and the Save command's state refreshed; for a change the undo history
    // records (`besideHistory` false) only the repaint, as the history tells the document.
    void MarkFieldChanged(bool besideHistory = true);

private:
    // The document's field events, run through this widget's view; null when the view has
    // no document or the document has no script context.
    std::unique_ptr<JSApi::FieldEvents> MakeEvents() const;
    void RaiseMouse(const char16_t* name, size_t trigger, bool withActivation);
    void RaiseFocus(const char16_t* name, size_t trigger);
    Core::PDFActionTree* FieldTrigger(size_t index) const;
    Core::PDFActionTree* WidgetTrigger(size_t index) const;
    EventDialog WidgetEvent(uint32_t text, size_t index) const;
    EventDialog FieldEvent(uint32_t text, size_t index) const;
    // The grey/RGB rule for a Windows colour value.
    static std::shared_ptr<Core::Color> MakeColor(uint32_t color);
    void UpdateSaveCommand() const;

    std::shared_ptr<Core::WidgetAnnotation> widget_;
    bool mouseInside_ = false;
    bool focused_ = false;
    bool highlightFields_ = false;
    uint32_t backgroundColorMemo_ = kDefaultBackground;
};
