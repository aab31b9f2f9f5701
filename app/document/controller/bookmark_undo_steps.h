#pragma once

#include <memory>

#include "engine/document/structure/pdf_outline_hierarchy.h"
#include "engine/edit/undo/rollable_action.h"

class BookmarkController;
class DocumentController;

// The steps that frame an outline edit in the undo history and put the bookmarks pane back as
// the edit left it: one runs on apply, or on revert only. They name their document weakly and
// ask it for its bookmark controller when they run, since the document replaces its controller
// when another view of it is made; without a document or a pane window they do nothing.
class BookmarkPaneStep : public Core::RollableAction {
public:
    using Node = Core::PDFOutlineHierarchy::Node;

    BookmarkPaneStep(bool onRevert, std::weak_ptr<DocumentController> document, Node* node)
        : Core::RollableAction(onRevert, Core::NoPage),
          document_(std::move(document)),
          node_(node) {}

    void Apply(Core::Document&) override {
        if (!OnRevert()) {
            RunWithController();
        }
    }
    void Revert(Core::Document&) override {
        if (OnRevert()) {
            RunWithController();
        }
    }
    // The flag is kept in the base's direction field.
    bool OnRevert() const noexcept { return forward_; }
    Node* GetNode() const noexcept { return node_; }

protected:
    virtual void Run(BookmarkController& controller) = 0;

private:
    void RunWithController();

    std::weak_ptr<DocumentController> document_;
    Node* node_;
};

// Selects its node in the pane and shows it in the properties pane.
class MarkedBookmarkAction final : public BookmarkPaneStep {
public:
    using BookmarkPaneStep::BookmarkPaneStep;

protected:
    void Run(BookmarkController& controller) override;
};

// Makes its node the pane's first row.
class FirstVisibleBookmarkAction final : public BookmarkPaneStep {
public:
    using BookmarkPaneStep::BookmarkPaneStep;

protected:
    void Run(BookmarkController& controller) override;
};
