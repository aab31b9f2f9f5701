#pragma once

#include <cstdint>

#include "app/commands/actions/action.h"

// The tools of the mouse in the active document view: the three modes (view, select text,
// edit) and the rectangle and oval comments, each checked while its tool is the view's; and the
// commands on the selected shape comment. After any of them the other tools' commands refresh,
// so that exactly the current one shows checked.
class ModeAction : public Action {
public:
    ModeAction(uint32_t command, int32_t tool);
    void Update(const ActionParams& parameters) override;

protected:
    int32_t Tool() const noexcept { return tool_; }

private:
    int32_t tool_;
};

class HandModeAction : public ModeAction {
public:
    HandModeAction() : ModeAction(2306, 0) {}
    void Execute(const ActionParams& parameters) override;
};

class CopyModeAction : public ModeAction {
public:
    CopyModeAction() : ModeAction(2307, 2) {}
    void Execute(const ActionParams& parameters) override;
};

class EditModeAction : public ModeAction {
public:
    EditModeAction() : ModeAction(2308, 3) {}
    void Execute(const ActionParams& parameters) override;
};

// The rectangle (21) and oval (22) tools: allowed only where the document lets its comments
// change, and shown only while comments are.
class ShapeAction : public ModeAction {
public:
    ShapeAction(uint32_t command, int32_t tool) : ModeAction(command, tool) {}
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class SquareAction : public ShapeAction {
public:
    SquareAction() : ShapeAction(2382, 21) {}
};

class CircleAction : public ShapeAction {
public:
    CircleAction() : ShapeAction(2383, 22) {}
};

// Show/Hide Popup and Delete on the view's current shape comment.
class ShapeCommentAction : public Action {
public:
    explicit ShapeCommentAction(bool remove) : remove_(remove) {}
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

private:
    bool remove_;
};

class SquarePopupAction : public ShapeCommentAction {
public:
    SquarePopupAction() : ShapeCommentAction(false) {}
};
class CirclePopupAction : public ShapeCommentAction {
public:
    CirclePopupAction() : ShapeCommentAction(false) {}
};
class SquareDeleteAction : public ShapeCommentAction {
public:
    SquareDeleteAction() : ShapeCommentAction(true) {}
};
class CircleDeleteAction : public ShapeCommentAction {
public:
    CircleDeleteAction() : ShapeCommentAction(true) {}
};
