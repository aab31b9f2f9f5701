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
#include "app/properties_pane/properties_view.h"

class GUIAnnotation;
class DocumentController;

// The pane views that the controller feeds. Those below have no windows until their panes
// come: each keeps its controller weakly and counts what it was asked to do.

// The comments list's view of one document, window-less until its pane comes.
class CommentsListView : public StubbedDocumentView {
public:
    using StubbedDocumentView::StubbedDocumentView;
    void Refresh() override { ++refreshes_; }
    int GetRefreshCount() const noexcept { return refreshes_; }

private:
    int refreshes_ = 0;
};
