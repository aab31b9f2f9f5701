#pragma once

#include <cstdint>

#include "app/commands/actions/action.h"

class DocumentView;
class wxWindow;

// The page commands of the Pages group: each runs its dialog (or takes a gallery's value) and
// its page edit; a change marks the document modified and lays the pages out again, and sets
// the view's annotation managers on or off as the command says. Without an active document
// view they do nothing and stand disabled.
class PagesAction : public Action {
public:
    // `annotationManagersActive`: the state the view's annotation managers take after a change.
    // `kind`: the permission kind the command asks for.
    PagesAction(bool annotationManagersActive, uint32_t kind, bool movesPages);

    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

protected:
    // True when the document was changed. `activePage` counts from 1.
    virtual bool RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                                  DocumentView& view, const ActionParams& parameters) = 0;
    // The enabled rule shared by every page command.
    bool IsOffered() const;
    // The permission check with the owner-password offer.
    bool IsAllowed() const;

private:
    bool annotationManagersActive_;
    uint32_t kind_;
};

class InsertPageAction : public PagesAction {
public:
    InsertPageAction() : PagesAction(true, 2, true) {}

protected:
    bool RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                          DocumentView& view, const ActionParams& parameters) override;
};

class MovePageAction : public PagesAction {
public:
    MovePageAction() : PagesAction(true, 5, true) {}

protected:
    bool RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                          DocumentView& view, const ActionParams& parameters) override;
};

class DeletePageAction : public PagesAction {
public:
    DeletePageAction() : PagesAction(true, 4, true) {}

protected:
    bool RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                          DocumentView& view, const ActionParams& parameters) override;
};

class RotatePageAction : public PagesAction {
public:
    RotatePageAction() : PagesAction(false, 3, true) {}

protected:
    bool RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                          DocumentView& view, const ActionParams& parameters) override;
};

class PageBackgroundAction : public PagesAction {
public:
    PageBackgroundAction() : PagesAction(false, 8, false) {}

protected:
    bool RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                          DocumentView& view, const ActionParams& parameters) override;
};

class PageSizeSetupAction : public PagesAction {
public:
    PageSizeSetupAction() : PagesAction(false, 8, false) {}

protected:
    bool RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                          DocumentView& view, const ActionParams& parameters) override;
};

// The page-size gallery's entry: a Params<int> paper-size id, for the active page only.
class PageSizeChangeAction : public PagesAction {
public:
    PageSizeChangeAction() : PagesAction(false, 8, false) {}

protected:
    bool RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                          DocumentView& view, const ActionParams& parameters) override;
};

class PageMarginSetupAction : public PagesAction {
public:
    PageMarginSetupAction() : PagesAction(false, 8, false) {}

protected:
    bool RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                          DocumentView& view, const ActionParams& parameters) override;
};

// The margin gallery's entry: a Params<int> preset command id, for the active page only.
class PageMarginChangeAction : public PagesAction {
public:
    PageMarginChangeAction() : PagesAction(false, 8, false) {}

protected:
    bool RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                          DocumentView& view, const ActionParams& parameters) override;
};

// Besides, not offered while the document's caret holds a search.
class PageNumberAction : public PagesAction {
public:
    PageNumberAction() : PagesAction(false, 8, false) {}
    void Update(const ActionParams& parameters) override;

protected:
    bool RunPageOperation(int32_t pageCount, int32_t activePage, wxWindow* mainWindow,
                          DocumentView& view, const ActionParams& parameters) override;
};
