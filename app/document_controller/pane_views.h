#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/document_controller/pages_preview.h"
#include "app/document_controller/stubbed_document_view.h"
#include "app/panes/pane_manager.h"

class BookmarkController;
class GUIAnnotation;
class DocumentController;

// The pane views that the controller feeds, without windows until the side panes exist: each
// keeps its controller weakly and counts what it was asked to do.

// The attachments pane: reads the document's attachments again.
class AttachmentPaneView : public StubbedDocumentView {
public:
    using StubbedDocumentView::StubbedDocumentView;
    void ReloadAttachments() { ++reloads_; }
    int GetReloadCount() const noexcept { return reloads_; }

private:
    int reloads_ = 0;
};

// The bookmarks pane: shows the outline through the document's bookmark controller.
class BookmarksPaneView : public StubbedDocumentView {
public:
    using StubbedDocumentView::StubbedDocumentView;
    void SetBookmarkController(std::shared_ptr<BookmarkController> controller) {
        bookmarks_ = std::move(controller);
    }
    const std::shared_ptr<BookmarkController>& GetBookmarkController() const noexcept {
        return bookmarks_;
    }

private:
    std::shared_ptr<BookmarkController> bookmarks_;
};

// The properties pane: shows the properties of the object chosen in the view.
class PropertiesView : public StubbedDocumentView {
public:
    using StubbedDocumentView::StubbedDocumentView;
    // Shows no object.
    void ClearObject() { ++clearings_; }
    int GetClearCount() const noexcept { return clearings_; }
    // Shows the annotation's properties; null shows none. The pane itself is to come: the
    // request is counted.
    void ShowAnnotation(GUIAnnotation* annotation) {
        shown_ = annotation;
        ++annotationRequests_;
    }
    GUIAnnotation* GetShownAnnotation() const noexcept { return shown_; }
    int GetAnnotationRequestCount() const noexcept { return annotationRequests_; }

private:
    int clearings_ = 0;
    GUIAnnotation* shown_ = nullptr;
    int annotationRequests_ = 0;
};

// The outline of one document as the bookmarks pane shows it.
class BookmarkController {
public:
    explicit BookmarkController(std::weak_ptr<DocumentController> controller)
        : controller_(std::move(controller)) {}
    std::shared_ptr<DocumentController> GetController() const { return controller_.lock(); }

private:
    std::weak_ptr<DocumentController> controller_;
};

// The recent-documents pane: told which documents were opened and which were left for another
// file by a save.
class RecentDocumentsView {
public:
    virtual ~RecentDocumentsView() = default;
    virtual void MarkOpen(const std::filesystem::path& path) = 0;
    virtual void MarkClosed(const std::filesystem::path& path) = 0;
    // The document's picture is about to be written anew: the pane drops the one it holds.
    virtual void DropPicture(const std::filesystem::path& path) = 0;
};
