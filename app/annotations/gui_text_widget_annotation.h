#pragma once

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/scroll_bar.h"
#include "app/panes/properties/property_values.h"
#include "engine/base/geometry/rectangle.h"

namespace Core {
class FormField;
class TextWidgetAnnotation;
}  // namespace Core

// The widget of a text field, filled in as in any editor: typed characters, editing keys, mouse
// selection, the clipboard, the wheel and undo go into the engine widget's editable text, each
// change offered to the field's Keystroke script first. Focus shows the raw value for editing;
// blur commits the edited text through Keystroke, Validate, an undoable field change, the
// calculations and Format. A multi-line text that overflows its box gets a vertical scroll bar
// at its right inside the border. GUI thread only.
class GUITextWidgetAnnotation : public GUIWidgetAnnotation {
public:
    // Field flags of text fields.
    static constexpr int32_t kMultilineFlag = 0x1000;
    static constexpr int32_t kPasswordFlag = 1 << 13;
    static constexpr int32_t kCombFlag = 0x1000000;
    // The scroll bar's width in page units, at most.
    static constexpr float kScrollBarWidth = 12.0f;
    // Windows key codes of the editing keys, as the view passes them.
    enum Key : int32_t {
        kBackKey = 8,
        kEndKey = 35,
        kHomeKey = 36,
        kLeftKey = 37,
        kUpKey = 38,
        kRightKey = 39,
        kDownKey = 40,
        kDeleteKey = 46,
        kAKey = 65,
    };
    // The I-beam over the text.
    static constexpr int32_t kTextCursor = 2;

    GUITextWidgetAnnotation(std::shared_ptr<Core::WidgetAnnotation> widget, Core::Page* page,
                            std::shared_ptr<PageView> pageView, BaseDocumentView* view);
    ~GUITextWidgetAnnotation() override;

    // The base's set 0 with Multiline, Password and Text Alignment under "Appearance" and
    // Length Limit, Value and Default Value under "Value".
    std::shared_ptr<Properties> GetProperties() override;
    // The edited text committed; a successful commit empties the widget's own edit history.
    void CommitValue() override;
    // Places the scroll bar while the text overflows, hides it otherwise.
    void UpdateLayout() override;
    int32_t GetLineCount() const override;
    // The caret line on the page, clipped to the inside of the border.
    Math::Segment GetCaretSegment() const override;
    int32_t OnMouseEnter(const Math::Point& pagePoint) override;
    int32_t OnMouseExit(const Math::Point& pagePoint) override;
    // A drag selects from the press.
    int32_t OnMouseMove(const Math::Point& pagePoint, bool buttonDown) override;
    // Places anchor and caret at the point.
    int32_t OnMouseDown(const Math::Point& pagePoint) override;
    int32_t OnMouseUp(const Math::Point& pagePoint) override;
    // Scrolls the overflowing text a line per notch; false (the page scrolls) otherwise.
    bool OnMouseWheel(float delta, const Math::Point& pagePoint) override;
    // The field's raw value replaces the shown (formatted) text.
    void OnFocus() override;
    // The selection collapses and the text is committed.
    void OnBlur() override;
    // A character typed; throws AbsentProperSystemFontException 87, inserting nothing, when the
    // field's font has no glyph for it.
    void OnChar(char16_t character) override;
    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t) override {}
    // Line breaks become CR LF; nothing in a password field.
    void Copy() override;
    // The selection goes to the clipboard as it is, then is deleted when Keystroke accepts;
    // nothing in a password field.
    void Cut() override;
    // Throws AbsentProperSystemFontException 87 for a character the font lacks.
    void OnPaste() override;
    bool HasSelection() const override;
    bool IsPointInSelection(const Math::Point& pagePoint) const override;
    void Undo() override;
    void Redo() override;
    // The first line shown; clamped to the last, always 0 in a comb field.
    void ScrollTo(int32_t line) override;
    // A value set from outside is shown formatted first.
    void DrawWidget(Graphics::Surface& surface) override;

    // The scroll bar shows exactly while the text overflows.
    void UpdateScrollBar();
    void HideScrollBar();
    const ScrollBar& GetScrollBar() const noexcept { return scrollBar_; }
    bool IsScrollBarVisible() const noexcept { return scrollBar_.IsVisible(); }

    // Whether the widget's field is a password field; false for a widget without a field.
    bool IsPassword() const;
    // The same rule on a field; false for none.
    static bool IsPasswordField(const Core::FormField* field);

    // The rows' values and setters.
    bool GetMultiline() const;
    void SetMultiline(bool on);
    bool IsMultilineLocked() const;
    bool GetPassword() const { return IsPassword(); }
    void SetPassword(bool on);
    bool IsPasswordLocked() const;
    EnumList GetAlignmentList() const;
    void SetAlignment(EnumList choice);
    int32_t GetLengthLimit() const;
    // Cuts the text to a new, lower limit (never restores it); 0 removes the limit.
    void SetLengthLimit(int32_t limit);
    Password GetValue() const;
    // Through Keystroke, then committed.
    void SetValue(Password value);
    Password GetDefaultValue() const;
    void SetDefaultValue(Password value);

    boost::signals2::signal<void()> multilineChanged;
    boost::signals2::signal<void()> passwordChanged;
    boost::signals2::signal<void()> alignmentChanged;
    boost::signals2::signal<void()> lengthLimitChanged;
    boost::signals2::signal<void()> valueChanged;
    boost::signals2::signal<void()> defaultValueChanged;

private:
    // The engine widget as a text widget; null for a widget of another kind.
    Core::TextWidgetAnnotation* Text() const;
    bool HasFieldFlag(int32_t flag) const;
    // The next paint lays the text out anew.
    void DropAppearanceCache();
    void RefreshAfterEdit();
    // Throws for the first character (line breaks aside) the widget's font cannot encode.
    void CheckEncodable(const std::u16string& text, const char* function) const;
    // The text written and the Paste command refreshed; false when the clipboard is busy.
    static bool PutOnClipboard(const std::u16string& text);
    static std::u16string ReadClipboard();

    ScrollBar scrollBar_;
};
