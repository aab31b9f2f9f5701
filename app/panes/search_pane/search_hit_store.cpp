#include "app/panes/search_pane/search_hit_store.h"

#include <algorithm>
#include <stdexcept>

void SearchHitStore::Add(const Core::SearchResult& hit) {
    if (count_ == blocks_.size() * kBlock)
        blocks_.push_back(std::make_unique<Place[]>(kBlock));
    blocks_[count_ / kBlock][count_ % kBlock] =
        Place{hit.start.GetPosition(), hit.end.GetPosition()};
    ++count_;
    if (keepsLabels_) {
        labels_ += LabelOf(hit);
        labelEnds_.push_back(labels_.size());
    }
}

const SearchHitStore::Place& SearchHitStore::GetPlace(size_t index) const {
    if (index >= count_)
        throw std::out_of_range("no such search hit");
    return blocks_[index / kBlock][index % kBlock];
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
    return blocks_.size() * kBlock * sizeof(Place) + blocks_.capacity() * sizeof(blocks_[0]) +
           labels_.capacity() * sizeof(char16_t) + labelEnds_.capacity() * sizeof(size_t);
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
