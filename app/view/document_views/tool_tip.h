#pragma once

#include <memory>
#include <string>

#include "engine/base/geometry/win_structs.h"

class wxPoint;
class wxWindow;
class TipPopup;
class TipDialogWatch;

// The tip of the view: a small window with a bold title over its text, shown at the pointer
// while it stays inside the rectangle the tip is about and the view is on the screen and takes
// input. A click on the tip hides it and goes on, as the same click, to the window under it, so
// that the tip never swallows a click.
class ToolTip {
public:
    ToolTip();
    ~ToolTip();
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    // The tip window belongs to the view it is made for.
    void Create(wxWindow* parent);
    bool IsCreated() const noexcept { return parent_ != nullptr; }
    void SetTitle(const std::u16string& title) { title_ = title; }
    void SetText(const std::u16string& text) { text_ = text; }
    const std::u16string& GetTitle() const noexcept { return title_; }
    const std::u16string& GetText() const noexcept { return text_; }
    // Shows the tip below the point, both in the parent's client pixels, for the rectangle.
    void Show(const RECT& rectangle, const POINT& point);
    void Hide();
    bool IsShown() const;
    // The pointer moved over the parent: the tip goes when it left the rectangle.
    void OnParentMouseMove(const POINT& point);
    // The tip's window, for tests; null before Create.
    wxWindow* GetWindow() const;

private:
    // Whether the shown tip still stands over its rectangle in a view the user can reach.
    bool Belongs() const;

    wxWindow* parent_ = nullptr;
    TipPopup* popup_ = nullptr;
    std::unique_ptr<TipDialogWatch> dialogWatch_;
    RECT rectangle_{0, 0, 0, 0};
    std::u16string title_;
    std::u16string text_;
};
