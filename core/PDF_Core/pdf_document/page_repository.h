#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Core {

class Page;

// The ordered pages of a document; it owns them.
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
    // Without asking for a load; null out of range.
    Page* Find(int64_t index) const;
    // The position of the page by identity, -1 when it is not here.
    int64_t IndexOf(const Page* page) const;

    size_t GetCount() const noexcept { return pages_.size(); }
    bool IsEmpty() const noexcept { return pages_.empty(); }
    void Append(std::unique_ptr<Page> page);
    // Inserts the page before the one at the index; an index at or beyond the count appends.
    void Insert(size_t index, std::unique_ptr<Page> page);
    // Takes the page at the index out; std::out_of_range outside the list.
    std::unique_ptr<Page> Remove(size_t index);
    // Deletes every page.
    void Clear();

private:
    std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace Core
