#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// A list of page numbers as a user types them in page-range fields ("1-3, 7, 9-"), with the
// few list operations the page dialogs and the document need. The numbers are taken as written
// and bounded by the caller's limit; the list keeps their order and their duplicates.
class PageRangeParser {
public:
    using PageList = std::vector<uint32_t>;

    PageRangeParser() = default;
    explicit PageRangeParser(PageList pages) : pages_(std::move(pages)) {}

    // Replaces the list by the pages of `text`: ranges "A", "A-B" or "A-" (A to limit - 1)
    // separated by commas, with ASCII blanks around every number, hyphen and comma. Every range
    // must have A <= B <= limit - 1. Any fault in the text, or a limit of 0, leaves the list
    // empty.
    void Parse(std::u16string_view text, uint32_t limit);

    // Appends first, first + 1, ..., last; nothing when first > last.
    void AppendRange(uint32_t first, uint32_t last) { AppendRange(pages_, first, last); }
    void Add(uint32_t page) { pages_.push_back(page); }
    void Clear() noexcept { pages_.clear(); }

    // False for an empty list, and for a list with a number twice unless duplicates are allowed.
    bool IsValid(bool duplicatesAllowed) const { return IsValid(pages_, duplicatesAllowed); }
    // True for an empty list, or when a number between the smallest and the largest is missing.
    bool HasGaps() const { return HasGaps(pages_); }
    bool Contains(uint32_t page) const { return Contains(pages_, page); }
    // Every number from the smallest to the largest of this list, ascending, that `excluded`
    // does not hold; empty for an empty list.
    PageRangeParser Complement(const PageRangeParser& excluded) const {
        return PageRangeParser(Complement(pages_, excluded.pages_));
    }

    const PageList& GetPages() const noexcept { return pages_; }

    // The same operations on a plain page list.
    static void AppendRange(PageList& pages, uint32_t first, uint32_t last);
    static bool IsValid(const PageList& pages, bool duplicatesAllowed);
    static bool HasGaps(const PageList& pages);
    static bool Contains(const PageList& pages, uint32_t page);
    static PageList Complement(const PageList& pages, const PageList& excluded);

private:
    PageList pages_;
};
