#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

class DocumentController;
class PDFDocument;

// The open documents of the program, each with its controller. Opening is guarded: the
// controller exists before the document is read (the document finds it while it loads), and
// only one open runs at a time.
class OpenDocumentList {
public:
    using Opener = std::function<PDFDocument*()>;
    using Map = std::map<PDFDocument*, std::shared_ptr<DocumentController>>;

    OpenDocumentList();
    ~OpenDocumentList();
    OpenDocumentList(const OpenDocumentList&) = delete;
    OpenDocumentList& operator=(const OpenDocumentList&) = delete;

    // Runs the opener with a new controller in progress. The controller of the opened document
    // (the one it had when it was open already), empty when the opener gave none. Throws
    // std::logic_error "The attempt to simultaneously open two documents." while an open runs,
    // std::bad_function_call for an empty opener, and whatever the opener throws; the open in
    // progress ends on every way out.
    std::shared_ptr<DocumentController> Open(const Opener& opener);

    // Without a document: the controller being opened (empty outside an open); else the
    // document's controller, empty when it has none.
    std::shared_ptr<DocumentController> Find(PDFDocument* document) const;

    void Remove(PDFDocument* document);

    // Walked on the GUI thread only.
    Map::const_iterator begin() const { return documents_.begin(); }
    Map::const_iterator end() const { return documents_.end(); }
    size_t size() const;

private:
    Map documents_;
    std::shared_ptr<DocumentController> opening_;  // GUI thread only.
    mutable std::mutex mutex_;
};
