// The page operations of the engine document: new pages from page dictionaries of the file,
// pages taken out and put back (the undo history drives these), moves, pages copied from
// another document, and the copying of objects between documents.

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/critical_section.h"
#include "engine/document/model/document.h"
#include "engine/document/model/insert_page_context.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/external_object_cloner.h"
#include "engine/document/structure/object_cast.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/document/structure/pdf_page_tree.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// Entries a page takes from the nodes above it when it has none of its own.
constexpr const char* kInheritedKeys[] = {"Resources", "MediaBox", "CropBox", "Rotate"};

PDFPageNode* ParentOf(const Page* page) {
    PdfPage* leaf = page->GetPdfPage();
    if (leaf == nullptr || leaf->GetParentNode() == nullptr) {
        throw std::logic_error("page outside the page tree");
    }
    return leaf->GetParentNode();
}

size_t ChildIndex(const PDFPageNode& node, const PdfPageTreeElement* element) {
    for (size_t i = 0; i < node.GetChildCount(); ++i) {
        if (node.GetChild(i) == element) {
            return i;
        }
    }
    throw std::logic_error("page outside its parent node");
}

// The node a leaf goes into so that the tree keeps the order of the page list: the node of the
// page it will follow, or of the page it will precede when it becomes the first page, or the
// root when there is no other page.
PDFPageNode* NodeFor(const Page* previous, const Page* next, PDFPageTree& tree) {
    if (previous != nullptr) {
        return ParentOf(previous);
    }
    if (next != nullptr) {
        return ParentOf(next);
    }
    if (tree.GetRoot() == nullptr) {
        throw std::logic_error("document without a page tree");
    }
    return tree.GetRoot();
}

// Puts the leaf into `node` right after `previous`, or right before `next`, or first.
void PlaceLeaf(PDFPageNode& node, std::unique_ptr<PdfPageTreeElement> leaf, const Page* previous,
               const Page* next) {
    PdfPageTreeElement* element = leaf.get();
    if (previous != nullptr) {
        node.InsertPage(previous->GetPdfPage(), std::move(leaf));
    } else if (next != nullptr) {
        const size_t index = ChildIndex(node, next->GetPdfPage());
        node.InsertAt(static_cast<int64_t>(index) - 1, std::move(leaf));
    } else {
        node.InsertAt(-1, std::move(leaf));
    }
    element->SetParentNode(&node);
}

}  // namespace

void Document::InsertNewPage(Document* /*source*/, const PDFObjectReference& page,
                             int32_t position) {
    const int32_t count = GetPageCount();
    if (position >= count || (position >= 0 && count == 0)) {
        throw std::out_of_range("page position out of range");
    }
    const Page* previous = position >= 0 ? pages_.Find(position) : nullptr;
    const Page* next = position < 0 ? pages_.Find(0) : nullptr;
    const auto* dictionary = DirectAs<PDFObjectDictionary>(file_->LoadObjByRef(page));
    if (dictionary == nullptr) {
        CORE_THROW(CPages_Tree_Element_Exception, 48, "Must be a dictionary");
    }
    PDFPageNode* node = NodeFor(previous, next, *pageTree_);
    auto leaf = std::make_unique<PdfPage>(*file_, page, *dictionary, node);
    PdfPage* created = leaf.get();
    PlaceLeaf(*node, std::move(leaf), previous, next);
    auto newPage = std::make_unique<Page>(created, this);
    newPage->SetModified(true);
    pages_.Insert(static_cast<size_t>(position + 1), std::move(newPage));
    NotifyPagesChanged();
}

void Document::InsertPage(std::unique_ptr<Page> page, int32_t position) {
    caret_.ClearSearchResults();
    const int32_t count = GetPageCount();
    if (position >= count || (position >= 0 && count == 0)) {
        throw std::out_of_range("page position out of range");
    }
    if (page == nullptr || page->GetDocument() != this) {
        throw std::invalid_argument("not a page of this document");
    }
    const auto detached =
        std::find_if(detachedPages_.begin(), detachedPages_.end(),
                     [&](const auto& leaf) { return leaf.get() == page->GetPdfPage(); });
    if (detached == detachedPages_.end()) {
        throw std::invalid_argument("page not taken out of this document");
    }
    caret_.ResetSelection();
    caret_.Detach();
    const Page* previous = position >= 0 ? pages_.Find(position) : nullptr;
    const Page* next = position < 0 ? pages_.Find(0) : nullptr;
    PDFPageNode* node = NodeFor(previous, next, *pageTree_);
    std::unique_ptr<PdfPageTreeElement> leaf = std::move(*detached);
    detachedPages_.erase(detached);
    PlaceLeaf(*node, std::move(leaf), previous, next);
    // Its /Parent may name another node now.
    page->SetModified(true);
    pages_.Insert(static_cast<size_t>(position + 1), std::move(page));
    caret_.Detach();
    NotifyPagesChanged();
}

std::unique_ptr<Page> Document::RemovePage(int32_t index) {
    caret_.ClearSearchResults();
    Page* page = pages_.Find(index);
    if (page == nullptr) {
        throw std::out_of_range("page index out of range");
    }
    caret_.ResetSelection();
    caret_.Detach();
    PdfPage* leaf = page->GetPdfPage();
    detachedPages_.push_back(ParentOf(page)->RemovePage(leaf));
    std::unique_ptr<Page> removed = pages_.Remove(static_cast<size_t>(index));
    caret_.Detach();
    NotifyPagesChanged();
    return removed;
}

void Document::DiscardRemovedPage(std::unique_ptr<Page> page) {
    if (page == nullptr) {
        return;
    }
    if (page->GetDocument() != this) {
        throw std::invalid_argument("not a page of this document");
    }
    const PdfPageTreeElement* leaf = page->GetPdfPage();
    // The page points to its leaf to the end.
    page.reset();
    std::erase_if(detachedPages_, [leaf](const auto& kept) { return kept.get() == leaf; });
}

void Document::MovePage(int32_t from, int32_t to) {
    caret_.ClearSearchResults();
    const int32_t count = GetPageCount();
    if (count == 0 || from < 0 || from >= count || from == to) {
        return;
    }
    if (to >= count) {
        throw std::out_of_range("page position out of range");
    }
    caret_.ResetSelection();
    caret_.Detach();
    Page* moving = pages_.Find(from);
    // The page ends up after the page now at `to`, or first.
    const Page* previous = to >= 0 ? pages_.Find(to) : nullptr;
    const Page* next = to < 0 ? pages_.Find(from == 0 ? 1 : 0) : nullptr;
    if (previous != nullptr || next != nullptr) {
        PdfPage* leaf = moving->GetPdfPage();
        std::unique_ptr<PdfPageTreeElement> element = ParentOf(moving)->RemovePage(leaf);
        // The node is looked up after the removal, which may have taken an emptied node out.
        PlaceLeaf(*NodeFor(previous, next, *pageTree_), std::move(element), previous, next);
        std::unique_ptr<Page> page = pages_.Remove(static_cast<size_t>(from));
        pages_.Insert(static_cast<size_t>(to >= from ? to : to + 1), std::move(page));
    }
    moving->SetModified(true);
    caret_.Detach();
    NotifyPagesChanged();
}

bool Document::InsertPages(Document& source, int32_t position, const std::vector<uint32_t>& pages,
                           InsertPageContext& progress) {
    // Done on every way out, also a refused position or page: a display waiting for the
    // insertion to end would wait for ever.
    struct FinishOnExit {
        InsertPageContext& progress;
        ~FinishOnExit() { progress.Finish(); }
    } finishOnExit{progress};
    const int32_t count = GetPageCount();
    if (position >= count || (position >= 0 && count == 0)) {
        throw std::out_of_range("page position out of range");
    }
    const auto sourceCount = static_cast<uint32_t>(source.GetPageCount());
    for (uint32_t index : pages) {
        if (index >= sourceCount) {
            throw std::out_of_range("source page index out of range");
        }
    }
    RefuseUncopiablePages(source, pages);
    // Copying reads the source's streams and frees what it read: the source's workers, which
    // decode the same streams in place, stay out meanwhile.
    const Locker sourceWorkersOut(source.GetFileLock());
    caret_.ResetSelection();
    caret_.Detach();
    if (position < 0) {
        position = -1;
    }
    const Page* reference = pages_.Find(position >= 0 ? position : 0);
    const PDFObjectReference parent = reference != nullptr
                                          ? ParentOf(reference)->GetOwnReference()
                                          : pageTree_->GetRoot()->GetOwnReference();
    const std::shared_ptr<PDFObjectReference> null =
        file_->AddIndirectObject(std::make_shared<PDFObjectNull>());

    // References to source pages that are not inserted end at the one Null object; the copies'
    // /Parent names this document's node.
    const std::set<uint32_t> listed(pages.begin(), pages.end());
    CloneMap initial;
    auto key = [](const PDFObjectReference& r) {
        return std::make_shared<PDFObjectReference>(r.GetObjectNumber(), r.GetGeneration());
    };
    auto target = std::make_shared<PDFObjectReference>(parent);
    for (uint32_t i = 0; i < sourceCount; ++i) {
        const PdfPage* leaf = source.GetPageRepository().Find(i)->GetPdfPage();
        if (!listed.contains(i)) {
            initial.emplace(key(leaf->GetOwnReference()), null);
        } else if (leaf->GetParentNode() != nullptr) {
            initial.insert_or_assign(key(leaf->GetParentNode()->GetOwnReference()), target);
        }
    }

    CloneMap map = initial;
    std::set<uint32_t> inserted;
    int32_t k = 0;
    for (uint32_t index : pages) {
        if (inserted.contains(index)) {
            // A page listed again is copied afresh; the Null and parent entries stay, so the
            // new copy too points to the Null object and to this document's node.
            map = initial;
        }
        const PdfPage* leaf = source.GetPageRepository().Find(index)->GetPdfPage();
        const std::shared_ptr<PDFObjectReference> copy =
            CloneExternalObject(source, leaf->GetOwnReference(), map);
        CompleteInheritedEntries(source, *leaf, *copy, map);
        progress.PageInserted();
        InsertNewPage(&source, *copy, position + k);
        inserted.insert(index);
        ++k;
    }
    caret_.Detach();
    return true;
}

void Document::RefuseUncopiablePages(Document& source, const std::vector<uint32_t>& pages) {
    // A page whose object is gone has nothing to copy: inserting the others would leave it out
    // without a word.
    for (uint32_t index : pages) {
        const PdfPage* leaf = source.GetPageRepository().Find(index)->GetPdfPage();
        if (leaf == nullptr || leaf->HasDictionary()) {
            continue;
        }
        std::string reason = "its object cannot be read";
        try {
            std::rethrow_exception(leaf->GetLoadFailure());
        } catch (const std::exception& failure) {
            reason = PDFFile::FailureReason(failure);
        } catch (...) {
        }
        throw CPages_Tree_Element_Exception(
            48, "Page " + std::to_string(index + 1) + " cannot be copied: " + reason);
    }
}

void Document::CompleteInheritedEntries(Document& source, const PdfPage& leaf,
                                        const PDFObjectReference& copy, CloneMap& map) {
    auto* dictionary = DirectAs<PDFObjectDictionary>(file_->LoadObjByRef(copy));
    if (dictionary == nullptr) {
        return;
    }
    PDFFile& sourceFile = source.GetFile();
    ExternalObjectCloner cloner(sourceFile, *file_, map);
    for (const char* key : kInheritedKeys) {
        if (dictionary->GetObject(key) != nullptr) {
            continue;
        }
        // The nearest node above the page that has the entry; the tree has no loops.
        for (const PDFPageNode* node = leaf.GetParentNode(); node != nullptr;
             node = node->GetParentNode()) {
            const auto* nodeDictionary =
                DirectAs<PDFObjectDictionary>(sourceFile.LoadObjByRef(node->GetOwnReference()));
            const PDFObject* value =
                nodeDictionary != nullptr ? nodeDictionary->GetObject(key) : nullptr;
            if (value != nullptr) {
                std::unique_ptr<PDFObject> inherited = value->Clone();
                cloner.Rewrite(*inherited);
                dictionary->SetObject(key, std::move(inherited));
                break;
            }
        }
    }
}

std::shared_ptr<PDFObjectReference> Document::CloneExternalObject(
    Document& source, const PDFObjectReference& reference, CloneMap& map) {
    const Locker sourceWorkersOut(source.GetFileLock());
    ExternalObjectCloner cloner(source.GetFile(), *file_, map);
    return cloner.Clone(reference);
}

ActionLocation Document::Undo() {
    caret_.StopSearch();
    return undoHistory_.Undo(*this);
}

ActionLocation Document::Redo() {
    caret_.StopSearch();
    return undoHistory_.Redo(*this);
}

}  // namespace Core
