#pragma once

#include <cstdint>

#include "app/commands/actions/action.h"

class DocumentView;

// The commands of the Comment and Tools groups: the annotation tools (highlight, sticky note,
// link, stamp, pencil), the pop-up and delete commands on the current annotation of each kind,
// hiding the comments, the snapshot tool, the attachments pane, saving a dynamic stamp and
// retaining content as header. While comments are hidden every tool, pop-up and delete command
// is disabled.
//
// Each command that changes the document asks the document's permission guard for its
// operation kind when it runs (a refusal skips the work, not the refresh) and enables itself
// by the kind's switch.
class CommentAction : public Action {
protected:
    // `kind` 0: the command takes no permission.
    explicit CommentAction(uint32_t kind) : kind_(kind) {}
    // Whether the document lets the kind happen, asking for the owner password when not.
    bool Allowed() const;
    // Whether the kind is switched on.
    bool KindEnabled() const;
    // Enabled while comments show and the kind is on; the tools also outside the page-flip
    // reader. False (and disabled) without a view.
    bool UpdateCommentState(DocumentView* view, bool tool, bool needsKind = true);
    // The view ends its work on the on-screen annotations and lays its pages out again.
    static void EndAnnotationWork(DocumentView& view);

private:
    uint32_t kind_;
};

// A tool of the mouse, checked while it is the view's mode.
class CommentToolAction : public CommentAction {
public:
    void Update(const ActionParams& parameters) override;

protected:
    CommentToolAction(uint32_t command, uint32_t kind, int32_t mode);
    int32_t Mode() const noexcept { return mode_; }

private:
    int32_t mode_;
};

class HighlightAction : public CommentToolAction {
public:
    explicit HighlightAction(uint32_t command = 2336);
    void Execute(const ActionParams& parameters) override;
};

class StickerAction : public CommentToolAction {
public:
    StickerAction();
    void Execute(const ActionParams& parameters) override;
};

class LinkAction : public CommentToolAction {
public:
    LinkAction();
    void Execute(const ActionParams& parameters) override;
};

class StampAction : public CommentToolAction {
public:
    StampAction();
    void Execute(const ActionParams& parameters) override;
};

class PencilAction : public CommentToolAction {
public:
    PencilAction();
    void Execute(const ActionParams& parameters) override;
};

// The pop-up and delete commands on the current annotation of one kind.
class AnnotationCommandAction : public CommentAction {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

protected:
    AnnotationCommandAction(uint32_t kind, bool endsWork, bool refreshes)
        : CommentAction(kind), endsWork_(endsWork), refreshes_(refreshes) {}
    virtual void Work(DocumentView& view) = 0;

private:
    bool endsWork_;
    bool refreshes_;
};

class HighlightPopupAction : public AnnotationCommandAction {
public:
    HighlightPopupAction();

protected:
    void Work(DocumentView& view) override;
};

class HighlightDeleteAction : public AnnotationCommandAction {
public:
    HighlightDeleteAction();

protected:
    void Work(DocumentView& view) override;
};

class StickerPopupAction : public AnnotationCommandAction {
public:
    StickerPopupAction() : AnnotationCommandAction(16, true, true) {}

protected:
    void Work(DocumentView& view) override;
};

class StickerDeleteAction : public AnnotationCommandAction {
public:
    StickerDeleteAction() : AnnotationCommandAction(16, true, true) {}

protected:
    void Work(DocumentView& view) override;
};

class LinkDeleteAction : public AnnotationCommandAction {
public:
    LinkDeleteAction();

protected:
    void Work(DocumentView& view) override;
};

class StampShowPopupAction : public AnnotationCommandAction {
public:
    StampShowPopupAction() : AnnotationCommandAction(22, true, true) {}

protected:
    void Work(DocumentView& view) override;
};

class StampDeleteAction : public AnnotationCommandAction {
public:
    StampDeleteAction() : AnnotationCommandAction(22, true, true) {}

protected:
    void Work(DocumentView& view) override;
};

class PencilPopupAction : public AnnotationCommandAction {
public:
    PencilPopupAction() : AnnotationCommandAction(25, true, true) {}

protected:
    void Work(DocumentView& view) override;
};

class PencilDeleteAction : public AnnotationCommandAction {
public:
    PencilDeleteAction() : AnnotationCommandAction(25, true, true) {}

protected:
    void Work(DocumentView& view) override;
};

// A link over the selected text, object or multi-selection of the current frame.
class LinkObjectAction : public CommentAction {
public:
    LinkObjectAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Saves the current dynamic stamp as a dynamic stamp of the gallery.
class StampSaveDynamicAction : public CommentAction {
public:
    StampSaveDynamicAction() : CommentAction(22) {}
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

class HideCommentsAction : public CommentAction {
public:
    HideCommentsAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Toggles between the snapshot tool and editing.
class SnapshotAction : public CommentAction {
public:
    SnapshotAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Shows or hides the attachments pane.
class AttachmentAction : public CommentAction {
public:
    AttachmentAction() : CommentAction(0) {}
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};

// Makes the selected page content header content repeated on the pages.
class HeaderRetainAction : public CommentAction {
public:
    HeaderRetainAction();
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;
};
