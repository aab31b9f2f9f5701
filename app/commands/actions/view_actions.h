#pragma once

#include <cstdint>
#include <string>

#include "app/commands/actions/action.h"

// The commands that move through the active document, search it, open the navigation panes and
// lay out, zoom and turn its pages. Without an active document view they do nothing and stand
// disabled.

// Find, Bookmarks and Page Preview: each shows or hides its pane.
class PaneToggleAction : public Action {
public:
    explicit PaneToggleAction(int pane) : pane_(pane) {}
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

private:
    int pane_;
};

class FindAction : public PaneToggleAction {
public:
    FindAction() : PaneToggleAction(5) {}
};
class BookmarksAction : public PaneToggleAction {
public:
    BookmarksAction() : PaneToggleAction(6) {}
};
class PagePreviewAction : public PaneToggleAction {
public:
    PagePreviewAction() : PaneToggleAction(7) {}
};

// The quick find of the status bar and the search commands: a text given searches for it and
// is kept; without one the text kept searches again. Each registration keeps its own text.
class QuickFindActionBase : public Action {
public:
    explicit QuickFindActionBase(bool backward);
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
    const std::u16string& GetSearchText() const noexcept { return text_; }

private:
    bool backward_;
    std::u16string text_;
};

class QuickFindNextAction : public QuickFindActionBase {
public:
    QuickFindNextAction() : QuickFindActionBase(false) {}
};
class QuickFindPrevAction : public QuickFindActionBase {
public:
    QuickFindPrevAction() : QuickFindActionBase(true) {}
};

// Previous and next page; Home and End go to the first and last page. Their buttons show no
// value.
class GoToPrevPageAction : public Action {
public:
    // `self` is the command the dependents leave out.
    explicit GoToPrevPageAction(uint32_t self = 2313);
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
    void SetValue(const ActionParams&) override {}

protected:
    // After the move: enabled unless at the first page; the dependents refreshed with the page.
    void Moved();
};

class GoToNextPageAction : public Action {
public:
    explicit GoToNextPageAction(uint32_t self = 2312);
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
    void SetValue(const ActionParams&) override {}

protected:
    void Moved();
};

class GoToHomePageAction : public GoToPrevPageAction {
public:
    GoToHomePageAction();
    void Execute(const ActionParams& parameters) override;
};

class GoToEndPageAction : public GoToNextPageAction {
public:
    GoToEndPageAction();
    void Execute(const ActionParams& parameters) override;
};

// The page box: a page number typed or given goes to that page; the box shows the page at the
// centre and the page count.
class GoToPageAction : public Action {
public:
    GoToPageAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
    // The number a typed text stands for: leading blanks, a sign and the leading digits; 0 when
    // there are none.
    static int32_t ParseNumber(const wxString& text);
};

// The zoom of the slider and the zoom menu: a percentage given as a float or an integer.
class ZoomAction : public Action {
public:
    ZoomAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Actual Size (1), Fit Page (4), Fit Width (2): checked while the view's zoom mode is theirs.
class ZoomModeAction : public Action {
public:
    explicit ZoomModeAction(int32_t mode);
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

private:
    int32_t mode_;
};

class ActualSizeAction : public ZoomModeAction {
public:
    ActualSizeAction() : ZoomModeAction(1) {}
};
class FitPageAction : public ZoomModeAction {
public:
    FitPageAction() : ZoomModeAction(4) {}
};
class FitWidthAction : public ZoomModeAction {
public:
    FitWidthAction() : ZoomModeAction(2) {}
};

// The page layouts: Single (0), Continuous (1), Facing (2), Facing Continuous (3); checked while
// the view's layout is theirs.
class LayoutAction : public Action {
public:
    explicit LayoutAction(int32_t kind);
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

private:
    int32_t kind_;
};

class SingleAction : public LayoutAction {
public:
    SingleAction() : LayoutAction(0) {}
};
class ContinuousAction : public LayoutAction {
public:
    ContinuousAction() : LayoutAction(1) {}
};
class FacingAction : public LayoutAction {
public:
    FacingAction() : LayoutAction(2) {}
};
class FacingContinuousAction : public LayoutAction {
public:
    FacingContinuousAction() : LayoutAction(3) {}
};

// The page-flip reader on and off: checked while it is shown; turned off, the view takes back
// the layout it had at the reader's current page.
class PageFlipAction : public Action {
public:
    PageFlipAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class FullscreenAction : public Action {
public:
    FullscreenAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Rotate the view a quarter turn, counterclockwise (left) or clockwise (right).
class RotateAction : public Action {
public:
    explicit RotateAction(bool left);
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

private:
    bool left_;
};

class LeftRotateAction : public RotateAction {
public:
    LeftRotateAction() : RotateAction(true) {}
};
class RightRotateAction : public RotateAction {
public:
    RightRotateAction() : RotateAction(false) {}
};
