#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/document/model/search_result.h"
#include "engine/document/model/text_location.h"

// The hits of one search, as the search pane keeps them: where each starts and ends in the text,
// in the order found, in blocks of a few thousand. The pages are kept once for each run of hits
// on the same page; a hit whose indexes are small and whose end lies in the paragraph of its
// start (nearly every hit) costs 8 bytes beside that, any other keeps its two places whole
// beside the blocks. While its search runs the
// label of each hit is kept too (its texts come with the hit, and the pages cannot be read on
// the GUI thread then); once the search has ended the labels go, and a row's label is made again
// from its places when it is shown.
class SearchHitStore {
public:
    struct Place {
        Core::TextPosition start;
        Core::TextPosition end;
    };

    SearchHitStore() = default;
    SearchHitStore(const SearchHitStore&) = delete;
    SearchHitStore& operator=(const SearchHitStore&) = delete;

    // Appends the hit; its label is kept while the store keeps labels.
    void Add(const Core::SearchResult& hit);
    size_t GetCount() const noexcept { return count_; }
    bool IsEmpty() const noexcept { return count_ == 0; }
    // Index below GetCount; std::out_of_range beyond.
    Place GetPlace(size_t index) const;
    // The label kept for the hit, while the store keeps labels.
    std::optional<std::u16string> GetKeptLabel(size_t index) const;
    bool KeepsLabels() const noexcept { return keepsLabels_; }
    // No labels are kept from here on; their room is given back.
    void DropLabels();
    // Keeps the first `count` hits only.
    void KeepFirst(size_t count);
    // The number of hits that start on pages up to `lastPage` (from 0): the hits stand in page
    // order.
    size_t CountUpToPage(int32_t lastPage) const;
    // The bytes the store holds for its hits.
    size_t GetHeldBytes() const noexcept;

    // A hit's label as the pane shows it: the text before, "{\b ", the found text, "}" and the
    // text after.
    static std::u16string LabelOf(const Core::SearchResult& hit);

private:
    static constexpr size_t kBlock = 4096;

    // A hit in 64 bits, its page aside: its start's indexes and its end's, counted from the
    // start's word, in the start's paragraph, in fields of the widths below. With the top bit
    // set, the low 32 bits are its index in `whole_`.
    using Packed = uint64_t;
    static std::optional<Packed> Pack(const Place& place);
    static Place Unpack(int32_t page, Packed packed);
    // The hits from `first` on, up to the next run's first, start on `page`.
    struct PageRun {
        size_t first;
        int32_t page;
    };
    const PageRun& RunOf(size_t index) const;

    std::vector<std::unique_ptr<Packed[]>> blocks_;
    std::vector<PageRun> runs_;
    std::vector<Place> whole_;
    size_t count_ = 0;
    bool keepsLabels_ = true;
    // The labels one after another, and where each ends.
    std::u16string labels_;
    std::vector<size_t> labelEnds_;
};
