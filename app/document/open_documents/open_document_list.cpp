/*
 * Keeps one controller per document, keyed by the document's address. Open holds the new
 * controller in opening_ while the opener runs, then files it in the map; Find looks in one place
 * or the other. The mutex guards the map, not opening_.
 */
#include "app/document/open_documents/open_document_list.h"

#include <stdexcept>

#include "app/document/controller/document_controller.h"

OpenDocumentList::OpenDocumentList() = default;
OpenDocumentList::~OpenDocumentList() = default;

std::shared_ptr<DocumentController> OpenDocumentList::Open(const Opener& opener) {
    // Thrown before endOpen exists, so a nested call leaves the outer open's controller in place.
    if (opening_) {
        throw std::logic_error("The attempt to simultaneously open two documents.");
    }
    opening_ = std::make_shared<DocumentController>();
    // An opener that throws must not leave the open in progress: every later open would fail.
    struct EndOpen {
        std::shared_ptr<DocumentController>& opening;
        ~EndOpen() { opening.reset(); }
    } endOpen{opening_};

    PDFDocument* document = opener();
    if (document == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    // A document already listed keeps its entry, and the new controller goes unused. SetDocument
    // runs under the lock, so it must not call back into methods that take it.
    auto [entry, inserted] = documents_.try_emplace(document, opening_);
    if (inserted) {
        entry->second->SetDocument(document);
    }
    return entry->second;
}

std::shared_ptr<DocumentController> OpenDocumentList::Find(PDFDocument* document) const {
    if (document == nullptr) {
        return opening_;
    }
    std::lock_guard lock(mutex_);
    auto entry = documents_.find(document);
    return entry == documents_.end() ? nullptr : entry->second;
}

void OpenDocumentList::Remove(PDFDocument* document) {
    std::lock_guard lock(mutex_);
    documents_.erase(document);
}

size_t OpenDocumentList::size() const {
    std::lock_guard lock(mutex_);
    return documents_.size();
}
