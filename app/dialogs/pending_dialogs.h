#pragma once

#include <string>

class PDFDocument;
class DocumentView;
class wxWindow;

// The document properties, the optimised save and the problem report. Their windows are still
// to come: each answers Cancel (2) and writes a line to the process log.
class DocumentPropertiesDialog {
public:
    DocumentPropertiesDialog(bool changesAllowed, PDFDocument* document, wxWindow* parent)
        : changesAllowed_(changesAllowed), document_(document), parent_(parent) {}
    int ShowModal();
    bool ChangesAllowed() const noexcept { return changesAllowed_; }

private:
    bool changesAllowed_;
    PDFDocument* document_;
    wxWindow* parent_;
};

class OptimizedSaveDialog {
public:
    explicit OptimizedSaveDialog(DocumentView* view) : view_(view) {}
    int ShowModal();

private:
    DocumentView* view_;
};

class BugReportDialog {
public:
    explicit BugReportDialog(wxWindow* parent) : parent_(parent) {}
    int ShowModal();

private:
    wxWindow* parent_;
};
