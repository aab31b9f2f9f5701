#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Core {

class Document;
class Page;
class PdfPage;

// The ordered pages of a document; it owns them. A page appended as its page-tree leaf is made
// when it is first asked for, so that opening a document of many pages makes only the pages it
// shows.
class PageRepository {
public:
    PageRepository();
    ~PageRepository();
    PageRepository(const PageRepository&) = delete;
    PageRepository& operator=(const PageRepository&) = delete;

    // The page at the index, after asking for it to be loaded; null out of range.
    Page* GetPage(int64_t index) const;
    // The page at the index, loaded; null out of range.
    Page* GetLoadedPage(int64_t index) const;
    // The same for a reader of its text: a page not loaded yet loads its content alone, and its
    // annotations are read when first asked for. A search through a document of many links
    // would otherwise read and keep every page's annotations.
    Page* GetTextPage(int64_t index) const;
    // Without asking for a load; null out of range.
    Page* Find(int64_t index) const;
    // The position of the page by identity, -1 when it is not here.
    int64_t IndexOf(const Page* page) const;

    size_t GetCount() const noexcept { return pages_.size(); }
    bool IsEmpty() const noexcept { return pages_.empty(); }
    void Append(std::unique_ptr<Page> page);
    // Room for the count of pages without moving them again.
    void Reserve(size_t count) { pages_.reserve(count); }
    // A page of the leaf in the document, made on first use.
    void AppendLeaf(PdfPage* leaf, Document* document);
    // The page at the index when it was made (asked for before); null otherwise.
    Page* FindMade(int64_t index) const;
    // The page-tree leaf of the page at the index, without making the page; null out of range.
    PdfPage* FindLeaf(int64_t index) const;
    // Inserts the page before the one at the index; an index at or beyond the count appends.
    void Insert(size_t index, std::unique_ptr<Page> page);
    // Takes the page at the index out; std::out_of_range outside the list.
    std::unique_ptr<Page> Remove(size_t index);
    // Lets the page at the index go when it was made from its leaf and holds no change, so that
    // a reader going through a long document page by page keeps no page it has done with; it is
    // made anew when next asked for. Only for a caller that alone uses the document's pages (no
    // other thread, no pointer to the page kept). False when the page stays: not made, not made
    // from a leaf, modified, or out of range.
    bool Release(int64_t index);
    // Deletes every page.
    void Clear();

private:
    // A page, or the leaf and document to make it from. Made pages are published through
    // `page` so that readers on other threads see a page whole.
    struct Slot {
        Slot(std::unique_ptr<Page> made, PdfPage* leaf, Document* document);
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&& other) noexcept;
        ~Slot();

        mutable std::unique_ptr<Page> owned;
        mutable std::atomic<Page*> page;
        PdfPage* leaf;
        Document* document;
    };

    Page* Made(const Slot& slot) const;

    std::vector<Slot> pages_;
    // Serialises the making of pages.
    mutable std::mutex making_;
};

}  // namespace Core
