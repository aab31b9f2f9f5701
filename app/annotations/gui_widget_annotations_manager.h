#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/annotations/gui_annotations_manager.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/size.h"

class CCaret_View;
class GUIWidgetAnnotation;
class PageView;

namespace Core {
class FormField;
class Page;
class WidgetAnnotation;
}  // namespace Core

// Form fields' widgets of a view. It makes the on-screen widgets of the pages laid out (by
// field type), owns the input focus among them and moves it with the mouse and with Tab and
// Shift+Tab through the pages' tab order, passes the view's mouse, wheel, keys, clipboard and
// undo to the focused widget, draws the focused widget last with the view's caret on it,
// switches field highlighting and, in form design, places new fields. Answers to the mouse
// are cursor kinds, -1 when not taken; the key, clipboard and undo requests answer whether
// they were taken. GUI thread only.
class GUIWidgetAnnotationsManager : public GUIAnnotationsManager {
public:
    // What a field tool asks: the page, the page point and optionally the field's size (width,
    // height) in page units.
    struct FieldRequest {
        std::shared_ptr<PageView> pageView;
        Math::Point point;
        std::optional<Math::Size> size;
    };

    GUIWidgetAnnotationsManager();
    ~GUIWidgetAnnotationsManager() override;

    void LoadAnnotations(PageManager& pages, BaseDocumentView& view) override;
    int32_t OnLButtonDown(const Math::Point& pagePoint, int32_t pageIndex) override;
    int32_t OnLButtonUp(const Math::Point& pagePoint, int32_t pageIndex) override;
    int32_t OnMouseMove(const Math::Point& pagePoint, int32_t pageIndex, bool buttonHeld) override;
    // Dropping the objects commits and clears the focus first.
    void Refresh(bool dropObjects) override;
    // Every widget but the focused one, then the focused one with the caret on its caret line.
    void Draw(Graphics::Surface& surface) override;
    // The base's undoable addition; a widget takes the highlight setting.
    bool AddAnnotation(std::shared_ptr<GUIAnnotation> object) override;
    int32_t HoverCursor(const Math::Point& pagePoint, int32_t pageIndex) override;
    int32_t OnMouseAction(const Math::Point&, int32_t) { return -1; }

    bool OnChar(char16_t character);
    // Tab and Shift+Tab move the focus; other keys go to the focused widget.
    bool OnKeyDown(int32_t key);
    bool OnKeyUp(int32_t key);
    bool OnMouseWheel(float delta, const Math::Point& pagePoint);
    bool Copy();
    bool Cut();
    bool Paste();
    // Only text fields, list boxes and combo boxes have an edit history of their own.
    bool Undo();
    bool CanUndo() const;
    bool Redo();
    bool CanRedo() const;
    bool HasSelection() const;
    bool IsTextEditable() const;
    // Before the view's editing menu: focuses an editable text widget under the point (placing
    // its caret unless the point is in its selection); whether one is there.
    bool PrepareContextMenu(const Math::Point& pagePoint, int32_t pageIndex);

    // Moves the input focus: the widget that had it is told first (it commits its value);
    // null clears the focus.
    void SetFocusedWidget(GUIAnnotation* widget);
    GUIWidgetAnnotation* GetFocusedWidget() const noexcept { return focused_; }
    // The first shown, undeleted widget under the pointer at the point; null for none.
    GUIWidgetAnnotation* FindWidgetAt(const Math::Point& pagePoint) const;
    // The on-screen widget of an engine widget; null for none.
    GUIWidgetAnnotation* FindWidget(const Core::WidgetAnnotation* widget) const;

    void ToggleFieldHighlight();
    bool IsFieldHighlightOn() const noexcept { return highlightFields_; }
    // The widgets in list order.
    Objects GetWidgets() const { return objects_; }

    // Tab order: the page's widget list, pages in index order wrapping at both ends. A walk
    // over pages stops after one full pass.
    GUIWidgetAnnotation* GetNextWidget(GUIWidgetAnnotation* widget);
    GUIWidgetAnnotation* GetPreviousWidget(GUIWidgetAnnotation* widget);
    GUIWidgetAnnotation* GetFirstWidgetOnNextPage(GUIWidgetAnnotation* widget);
    GUIWidgetAnnotation* GetLastWidgetOnPreviousPage(GUIWidgetAnnotation* widget);
    void FocusNextWidget();
    void FocusPreviousWidget();

    // New fields of the design tools; false, creating nothing, without a document, page or
    // form.
    bool AddTextField(const FieldRequest& request);
    bool AddPushButtonField(const FieldRequest& request);
    bool AddCheckBoxField(const FieldRequest& request);
    bool AddRadioButtonField(const FieldRequest& request);
    bool AddListBoxField(const FieldRequest& request);
    bool AddComboBoxField(const FieldRequest& request);
    bool AddSignatureField(const FieldRequest& request);
    // The radio buttons placed after one choice of the radio tool form one field.
    void StartRadioGroup();
    void EndRadioGroup();
    bool IsRadioGroupOpen() const noexcept { return radioGroup_ != nullptr; }

private:
    enum class FieldKind {
        kText,
        kPushButton,
        kCheckBox,
        kRadioButton,
        kListBox,
        kComboBox,
        kSignature
    };
    bool AddField(FieldKind kind, const FieldRequest& request);
    // The on-screen widget for an engine widget, by its field's type.
    std::shared_ptr<GUIWidgetAnnotation> MakeWidget(std::shared_ptr<Core::WidgetAnnotation> widget,
                                                    Core::Page* page,
                                                    std::shared_ptr<PageView> pageView);
    // The focused widget unless it is deleted.
    GUIWidgetAnnotation* LiveFocused() const;
    // Steps from the widget's page to the next (or previous) page with a widget that has an
    // on-screen object, laying that page out; null after one full pass.
    GUIWidgetAnnotation* WalkPages(GUIWidgetAnnotation* widget, bool forward);
    // A widget that Tab may stop at: shown, not deleted, not read-only.
    static bool IsTabStop(const GUIWidgetAnnotation* widget);
    void FocusWalk(bool forward);
    void Repaint() const;

    BaseDocumentView* view_ = nullptr;
    GUIWidgetAnnotation* focused_ = nullptr;
    std::unique_ptr<CCaret_View> caret_;
    bool highlightFields_ = false;
    bool pressed_ = false;
    std::shared_ptr<Core::FormField> radioGroup_;
    int32_t radioCounter_ = 0;
};
