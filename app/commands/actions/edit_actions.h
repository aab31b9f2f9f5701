#pragma once

#include <cstdint>

#include "app/commands/actions/action.h"

// The edit commands of the view: copy, paste (also at the context-menu place), cut, undo, redo,
// the drawing-order steps of the selected image and copying text laid out as a table. They
// decide when a command is offered and leave the clipboard, the permission checks and the
// edits to the view (EditView).

class CopyAction : public Action {
public:
    CopyAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class PasteAction : public Action {
public:
    PasteAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class PopupPasteAction : public PasteAction {
public:
    PopupPasteAction();
    void Execute(const ActionParams& parameters) override;
};

class CutAction : public Action {
public:
    CutAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class UndoAction : public Action {
public:
    UndoAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class RedoAction : public Action {
public:
    RedoAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Bring to front and send to back, told apart by the direction.
class ZOrderAction : public Action {
public:
    ZOrderAction(bool towardsFront, uint32_t other);
    void Update(const ActionParams& parameters) override;

protected:
    bool towardsFront_;
};

class MoveFrontAction : public ZOrderAction {
public:
    MoveFrontAction() : ZOrderAction(true, 2406) {}
    void Execute(const ActionParams& parameters) override;
};

class MoveBackAction : public ZOrderAction {
public:
    MoveBackAction() : ZOrderAction(false, 2405) {}
    void Execute(const ActionParams& parameters) override;
};

class CopyTextAsTableAction : public Action {
public:
    CopyTextAsTableAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};
