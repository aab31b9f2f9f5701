#pragma once

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "app/annotations/gui_widget_annotation.h"

namespace Core {
class ButtonWidgetAnnotation;
}

// The widget of a button field: a push button, a check box or a radio button (by the field's
// flags, asked each time). The pointer and Space or Enter switch the engine widget between its
// normal, rollover and down looks; a release toggles a check box or radio button and commits the
// new state as one undoable change of the field, which brings the field's other widgets in line.
class GUIButtonWidgetAnnotation : public GUIWidgetAnnotation {
public:
    // The engine's appearance modes.
    static constexpr int32_t kNormalLook = 0;
    static constexpr int32_t kRolloverLook = 1;
    static constexpr int32_t kDownLook = 2;

    using GUIWidgetAnnotation::GUIWidgetAnnotation;
    ~GUIButtonWidgetAnnotation() override;

    // The base's two sets with Caption, Icon (push buttons), Value (check boxes and radio
    // buttons) and Action.
    std::shared_ptr<Properties> GetProperties() override;
    // The widget's state becomes the field's value; recorded also when it did not change.
    void CommitValue() override;
    int32_t OnMouseEnter(const Math::Point& pagePoint) override;
    int32_t OnMouseExit(const Math::Point& pagePoint) override;
    int32_t OnMouseDown(const Math::Point& pagePoint) override;
    // Toggles wherever the release is: the manager chose the widget at the press.
    int32_t OnMouseUp(const Math::Point& pagePoint) override;
    // Space and Enter: down look while held, the activation and a toggle on release.
    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t key) override;
    bool IsFontPropertyHidden() const override { return !IsPushButton(); }
    bool IsFontModifierPropertyHidden() const override { return !IsPushButton(); }

    bool IsPushButton() const;
    Core::ButtonWidgetAnnotation* GetButton() const;

    std::u16string GetCaption() const;
    void SetCaption(std::u16string caption);
    // The on-state name; empty when the widget has none.
    std::u16string GetOnStateValue() const;
    // Renames the on-state (an on widget stays on); not a change of the document.
    void SetOnStateValue(std::u16string value);
    EventDialog GetActivation() const;
    // The event editor changed the tree in place: only the pane is told.
    void NotifyActivation(EventDialog) { actionChanged(); }

    boost::signals2::signal<void()> captionChanged;
    boost::signals2::signal<void()> valueChanged;
    boost::signals2::signal<void()> actionChanged;

private:
    void SetLook(int32_t mode);
    void ToggleAndCommit();
};
