#pragma once

class DocumentController;

// The document-view side of a pane view: the operations the controller sends to every view of
// its document. A pane view has no document view of its own to act on, so it takes only those it
// shows.
class StubbedDocumentView {
public:
    virtual ~StubbedDocumentView() = default;
    // Brings the view in line with its document.
    virtual void Refresh() = 0;
};
