#include "app/panes/search_pane/search_hit_store.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

template <typename Narrow>
bool Fits(int32_t value) {
    return value >= 0 && value <= std::numeric_limits<Narrow>::max();
}

}  // namespace

std::optional<SearchHitStore::Packed> SearchHitStore::Pack(const Place& place) {
    const Core::TextPosition& start = place.start;
    const Core::TextPosition& end = place.end;
    const int32_t endWords = end.word - start.word;
    if (start.page < 0 || end.page != start.page || end.block != start.block ||
        end.paragraph != start.paragraph || !Fits<uint16_t>(start.block) ||
        !Fits<uint16_t>(start.paragraph) || !Fits<uint16_t>(start.word) ||
        !Fits<uint8_t>(start.part) || !Fits<uint8_t>(start.symbol) || !Fits<uint8_t>(endWords) ||
        !Fits<uint8_t>(end.part) || !Fits<uint8_t>(end.symbol)) {
        return std::nullopt;
    }
    return Packed{start.page,
                  static_cast<uint16_t>(start.block),
                  static_cast<uint16_t>(start.paragraph),
                  static_cast<uint16_t>(start.word),
                  static_cast<uint8_t>(start.part),
                  static_cast<uint8_t>(start.symbol),
                  static_cast<uint8_t>(endWords),
                  static_cast<uint8_t>(end.part),
                  static_cast<uint8_t>(end.symbol)};
}

void SearchHitStore::Add(const Core::SearchResult& hit) {
    if (count_ == blocks_.size() * kBlock)
        blocks_.push_back(std::make_unique<Packed[]>(kBlock));
    const Place place{hit.start.GetPosition(), hit.end.GetPosition()};
    std::optional<Packed> packed = Pack(place);
    if (!packed) {
        packed = Packed{};
        packed->page = -1 - static_cast<int32_t>(whole_.size());
        whole_.push_back(place);
    }
    blocks_[count_ / kBlock][count_ % kBlock] = *packed;
    ++count_;
    if (keepsLabels_) {
        labels_ += LabelOf(hit);
        labelEnds_.push_back(labels_.size());
    }
}

SearchHitStore::Place SearchHitStore::GetPlace(size_t index) const {
    if (index >= count_)
        throw std::out_of_range("no such search hit");
    const Packed& packed = blocks_[index / kBlock][index % kBlock];
    if (packed.page < 0)
        return whole_[static_cast<size_t>(-1 - packed.page)];
    Place place;
    place.start = {packed.page, packed.block, packed.paragraph,
                   packed.word, packed.part,  packed.symbol};
    place.end = {packed.page,    packed.block,    packed.paragraph, packed.word + packed.endWords,
                 packed.endPart, packed.endSymbol};
    return place;
}

std::optional<std::u16string> SearchHitStore::GetKeptLabel(size_t index) const {
    if (!keepsLabels_ || index >= labelEnds_.size())
        return std::nullopt;
    const size_t from = index == 0 ? 0 : labelEnds_[index - 1];
    return labels_.substr(from, labelEnds_[index] - from);
}

void SearchHitStore::DropLabels() {
    keepsLabels_ = false;
    std::u16string().swap(labels_);
    std::vector<size_t>().swap(labelEnds_);
}

void SearchHitStore::KeepFirst(size_t count) {
    if (count >= count_)
        return;
    // The hits kept whole stand in the order of theirs among all.
    size_t whole = 0;
    for (size_t index = 0; index < count; ++index)
        whole += blocks_[index / kBlock][index % kBlock].page < 0 ? 1 : 0;
    whole_.resize(whole);
    count_ = count;
    blocks_.resize((count_ + kBlock - 1) / kBlock);
    if (keepsLabels_ && labelEnds_.size() > count_) {
        labelEnds_.resize(count_);
        labels_.resize(labelEnds_.empty() ? 0 : labelEnds_.back());
    }
}

size_t SearchHitStore::CountUpToPage(int32_t lastPage) const {
    size_t low = 0;
    size_t high = count_;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (GetPlace(middle).start.page <= lastPage)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

size_t SearchHitStore::GetHeldBytes() const noexcept {
    return blocks_.size() * kBlock * sizeof(Packed) + blocks_.capacity() * sizeof(blocks_[0]) +
           whole_.capacity() * sizeof(Place) + labels_.capacity() * sizeof(char16_t) +
           labelEnds_.capacity() * sizeof(size_t);
}

std::u16string SearchHitStore::LabelOf(const Core::SearchResult& hit) {
    std::u16string label;
    label.reserve(hit.textBefore.size() + hit.matchText.size() + hit.textAfter.size() + 5);
    label += hit.textBefore;
    label += u"{\\b ";
    label += hit.matchText;
    label += u"}";
    label += hit.textAfter;
    return label;
}
