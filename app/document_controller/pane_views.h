#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/document_controller/attachment_pane_view.h"
#include "app/document_controller/bookmark_controller.h"
#include "app/document_controller/bookmarks_pane_view.h"
#include "app/document_controller/links_view.h"
#include "app/document_controller/pages_preview.h"
#include "app/document_controller/recent_documents_view.h"
#include "app/document_controller/stubbed_document_view.h"
#include "app/panes/pane_manager.h"

class GUIAnnotation;
class DocumentController;

// The pane views that the controller feeds. Those below have no windows until their panes
// come: each keeps its controller weakly and counts what it was asked to do.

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
        shownBookmarks_ = nullptr;
        ++annotationRequests_;
    }
    GUIAnnotation* GetShownAnnotation() const noexcept { return shown_; }
    // Shows the selected bookmark's attributes; null shows none. Counted like an annotation.
    void ShowBookmark(BookmarkController* bookmarks) {
        shownBookmarks_ = bookmarks;
        shown_ = nullptr;
        ++annotationRequests_;
    }
    BookmarkController* GetShownBookmark() const noexcept { return shownBookmarks_; }
    int GetAnnotationRequestCount() const noexcept { return annotationRequests_; }

private:
    int clearings_ = 0;
    GUIAnnotation* shown_ = nullptr;
    BookmarkController* shownBookmarks_ = nullptr;
    int annotationRequests_ = 0;
};

// The comments list's view of one document, window-less until its pane comes.
class CommentsListView : public StubbedDocumentView {
public:
    using StubbedDocumentView::StubbedDocumentView;
    void Refresh() override { ++refreshes_; }
    int GetRefreshCount() const noexcept { return refreshes_; }

private:
    int refreshes_ = 0;
};
