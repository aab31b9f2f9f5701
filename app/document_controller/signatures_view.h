#pragma once

#include <memory>

#include "app/document_controller/stubbed_document_view.h"

class DocumentController;

// The signatures pane's view of one document. The pane that shows it is not built yet; the view
// keeps its controller and counts how often it was brought up to date.
class SignaturesView : public StubbedDocumentView {
public:
    using StubbedDocumentView::StubbedDocumentView;

    // Reloads its list.
    void Refresh() override { ++refreshes_; }

    int GetRefreshCount() const { return refreshes_; }

private:
    int refreshes_ = 0;
};
