#pragma once

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/scroll_bar.h"

namespace Core {
class ChoiceFormField;
class ChoiceWidgetAnnotation;
}  // namespace Core

// The widget of a choice field: a list box, or a combo box (field flag Combo) whose list drops
// down below it as a second engine widget on the same field; an editable combo box (flag Edit)
// takes typed and pasted text. Items are chosen with the mouse, the wheel and the keys, each
// choice a step of the widget's own history and first offered to the field's Keystroke script;
// the chosen value reaches the field when the widget commits (losing the focus), as one
// undoable change of the document. Lists longer than they show scroll with an in-widget bar.
// The kinds are read from the field's flags each time. GUI thread only.
class GUIChoiceWidgetAnnotation : public GUIWidgetAnnotation {
public:
    // The I-beam over the text of an editable combo box.
    static constexpr int32_t kTextCursor = 2;
    static constexpr int32_t kComboFlag = 0x20000;
    static constexpr int32_t kEditFlag = 0x40000;
    // The engine exception code of a character the field's font cannot encode.
    static constexpr int32_t kUnencodableCode = 87;

    // The desktop clipboard's text, read and written; the toolkit's clipboard unless replaced
    // (tests).
    struct ClipboardAccess {
        std::function<std::u16string()> read;
        std::function<void(const std::u16string&)> write;
    };
    static void SetClipboardAccess(ClipboardAccess access);

    GUIChoiceWidgetAnnotation(std::shared_ptr<Core::WidgetAnnotation> widget, Core::Page* page,
                              std::shared_ptr<PageView> pageView, BaseDocumentView* view);
    ~GUIChoiceWidgetAnnotation() override;

    std::shared_ptr<Properties> GetProperties() override;
    // The widget, or the open drop-down list.
    bool HitTest(const Math::Point& pagePoint) const override;
    // The value text becomes the field's value: the option showing it gives the export value, a
    // text no option shows is its own; nothing is recorded when the value stays.
    void CommitValue() override;
    // The scroll bar's place, range and position.
    void UpdateLayout() override;
    int32_t GetLineCount() const override;
    Math::Segment GetCaretSegment() const override;
    void SetRect(const Math::Rectangle& rect) override;
    int32_t OnMouseEnter(const Math::Point& pagePoint) override;
    int32_t OnMouseExit(const Math::Point& pagePoint) override;
    int32_t OnMouseMove(const Math::Point& pagePoint, bool buttonDown) override;
    int32_t OnMouseDown(const Math::Point& pagePoint) override;
    int32_t OnMouseUp(const Math::Point& pagePoint) override;
    // One line per call, whatever the delta.
    bool OnMouseWheel(float delta, const Math::Point& pagePoint) override;
    void OnFocus() override;
    void OnBlur() override;
    // Typing into an editable combo box; a character the font cannot encode throws
    // Core::AbsentProperSystemFontException (87) before anything changes.
    void OnChar(char16_t character) override;
    // Virtual-key codes: item selection in every kind, caret keys in an editable combo box.
    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t) override {}
    void Copy() override;
    void Cut() override;
    void OnPaste() override;
    bool HasSelection() const override;
    bool IsPointInSelection(const Math::Point& pagePoint) const override;
    void ScrollTo(int32_t index) override;
    void SetFont(const std::string& family, int32_t style) override;
    void SetFontSize(int32_t size) override;
    void SetFontColor(uint32_t color) override;
    void DrawWidget(Graphics::Surface& surface) override;

    // A combo box's list is made anew from the box (its place below the box, font and
    // colours); for both kinds the scroll bar takes the list's range.
    void UpdateDropDown();
    int32_t GetCursorKind(const Math::Point& pagePoint) const;
    void ShowScrollBarIfNeeded();
    void HideScrollBar();
    bool IsCombo() const;
    bool IsEditable() const;
    bool IsOpen() const noexcept { return open_; }
    Core::ChoiceWidgetAnnotation* GetChoice() const;
    const std::shared_ptr<Core::ChoiceWidgetAnnotation>& GetDropDown() const noexcept {
        return dropDown_;
    }
    ScrollBar& GetScrollBar() noexcept { return scrollBar_; }
    // The drop-down list of a combo box, else the widget itself.
    Core::ChoiceWidgetAnnotation* GetScrolledList() const;

    // Items as (display text, export value).
    int32_t GetItemCount() const;
    std::pair<std::u16string, std::u16string> GetItem(int32_t index) const;
    void AddItem(const std::u16string& displayText, const std::u16string& exportValue);
    void InsertItem(int32_t index, const std::u16string& displayText,
                    const std::u16string& exportValue);
    void RemoveItem(int32_t index);
    void RemoveAllItems();
    // A combo box's edit text; a list box's value text.
    std::u16string GetText() const;
    // Offered to Keystroke; accepted, it becomes the edit text and is committed.
    void SetText(const std::u16string& text);

    // The rows' values and setters.
    EnumList GetAlignment() const;
    void SetAlignment(EnumList choice);
    bool GetEditable() const { return IsEditable(); }
    // Only a combo box changes; the pane is told in every case.
    void SetEditable(bool editable);
    bool IsEditableHidden() const { return !IsCombo(); }
    std::u16string GetDefaultValue() const;
    void SetDefaultValue(std::u16string value);
    StringPairList GetValueList() const;
    void SetValueList(StringPairList list);

    boost::signals2::signal<void()> alignmentChanged;
    boost::signals2::signal<void()> editableChanged;
    boost::signals2::signal<void()> defaultValueChanged;
    boost::signals2::signal<void()> valueListChanged;

private:
    std::shared_ptr<Core::ChoiceFormField> GetChoiceField() const;
    // Runs the work with the field's Combo bit cleared, so that the engine treats the
    // drop-down list as a list box; the flags and the field's changed mark are restored.
    void WithoutCombo(const std::function<void()>& work) const;
    bool NeedsScrollBar() const;
    // The selected item's text, or the edit text without one.
    static std::u16string ValueText(const Core::ChoiceWidgetAnnotation& list);
    // Offers the text to Keystroke; the change text as the script left it when accepted.
    bool Offer(std::u16string& text);
    // The field's current index taken into the widget without an undo step.
    void TakeFieldSelection();
    // After an item operation: rebuilt, the list made anew, repainted and the document marked.
    void ItemsChanged();
    void SelectByKey(int32_t index);
    void MoveDropDown(bool up);
    void EditKey(int32_t key, bool ctrl, bool shift);
    void ListKey(int32_t key);
    // Throws for the first character the font cannot encode (carriage returns and line feeds
    // are never tested).
    void CheckEncodable(const std::u16string& text, const char* function) const;
    void Repaint() const;

    std::shared_ptr<Core::ChoiceWidgetAnnotation> dropDown_;
    bool open_ = false;
    ScrollBar scrollBar_;
    // A press on an unfocused list made its choice before the focus arrived.
    bool pressChose_ = false;
};
