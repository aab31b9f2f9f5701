/*
 * Keeps search hits in little memory: a hit's place is normally packed into one 64-bit word, and
 * one that does not fit is kept whole in a side list. Words live in fixed-size blocks, and the
 * page, which is not packed, comes from runs of consecutive hits on one page. Add appends to all
 * of these together, GetPlace reverses the packing, and KeepFirst has to cut them back in step.
 * Labels are optional and share one long string, divided by their end offsets.
 */
#include "app/panes/search_pane/search_hit_store.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The widths of a packed hit's fields, from the lowest bit up; 62 bits in all, the top bit marks
// a hit kept whole.
constexpr int kBlockBits = 12;
constexpr int kParagraphBits = 12;
constexpr int kWordBits = 14;
constexpr int kPartBits = 4;
constexpr int kSymbolBits = 6;
constexpr int kEndWordsBits = 4;
constexpr int kEndPartBits = 4;
constexpr int kEndSymbolBits = 6;
// With this bit set, the low 32 bits of the word are an index into the list of whole places.
constexpr uint64_t kWhole = uint64_t{1} << 63;
// A sum of 64 would let the last field reach the marking bit, and a packed hit could then pass for
// a whole one.
static_assert(kBlockBits + kParagraphBits + kWordBits + kPartBits + kSymbolBits + kEndWordsBits +
                  kEndPartBits + kEndSymbolBits <=
              63);

// Four bits take 0 to 15. Negative values are refused because Put would widen their sign bits over
// all the higher fields.
bool Fits(int32_t value, int bits) {
    return value >= 0 && value < (int32_t{1} << bits);
}

// Appends the value's bits above those already packed.
void Put(uint64_t& packed, int& shift, int32_t value, int bits) {
    packed |= static_cast<uint64_t>(value) << shift;
    shift += bits;
}

// Must be called in the order and with the widths used for Put, as nothing in the word tells the
// fields apart.
int32_t Take(uint64_t packed, int& shift, int bits) {
    const auto value = static_cast<int32_t>((packed >> shift) & ((uint64_t{1} << bits) - 1));
    shift += bits;
    return value;
}

}  // namespace

std::optional<SearchHitStore::Packed> SearchHitStore::Pack(const Place& place) {
    const Core::TextPosition& start = place.start;
    const Core::TextPosition& end = place.end;
    // The end word is stored as its distance from the start word, so a hit may span up to 15 words
    // further. An end before its start gives a negative distance and does not fit.
    const int32_t endWords = end.word - start.word;
    if (end.page != start.page || end.block != start.block || end.paragraph != start.paragraph ||
        !Fits(start.block, kBlockBits) || !Fits(start.paragraph, kParagraphBits) ||
        !Fits(start.word, kWordBits) || !Fits(start.part, kPartBits) ||
        !Fits(start.symbol, kSymbolBits) || !Fits(endWords, kEndWordsBits) ||
        !Fits(end.part, kEndPartBits) || !Fits(end.symbol, kEndSymbolBits)) {
        return std::nullopt;
    }
    uint64_t packed = 0;
    int shift = 0;
    // Block 1, paragraph 2, word 3 with zeros for the rest gives 1 + (2 << 12) + (3 << 24) =
    // 50339841.
    Put(packed, shift, start.block, kBlockBits);
    Put(packed, shift, start.paragraph, kParagraphBits);
    Put(packed, shift, start.word, kWordBits);
    Put(packed, shift, start.part, kPartBits);
    Put(packed, shift, start.symbol, kSymbolBits);
    Put(packed, shift, endWords, kEndWordsBits);
    Put(packed, shift, end.part, kEndPartBits);
    Put(packed, shift, end.symbol, kEndSymbolBits);
    return packed;
}

SearchHitStore::Place SearchHitStore::Unpack(int32_t page, Packed packed) {
    int shift = 0;
    Place place;
    place.start.page = page;
    place.start.block = Take(packed, shift, kBlockBits);
    place.start.paragraph = Take(packed, shift, kParagraphBits);
    place.start.word = Take(packed, shift, kWordBits);
    place.start.part = Take(packed, shift, kPartBits);
    place.start.symbol = Take(packed, shift, kSymbolBits);
    // The copy gives the end its page, block and paragraph, which Pack required to be equal, and
    // the word to which the distance is added.
    place.end = place.start;
    place.end.word += Take(packed, shift, kEndWordsBits);
    place.end.part = Take(packed, shift, kEndPartBits);
    place.end.symbol = Take(packed, shift, kEndSymbolBits);
    return place;
}

void SearchHitStore::Add(const Core::SearchResult& hit) {
    // True also for the empty store. Full blocks are never moved, so growing copies block pointers
    // and no hits.
    if (count_ == blocks_.size() * kBlock)
        blocks_.push_back(std::make_unique<Packed[]>(kBlock));
    const Place place{hit.start.GetPosition(), hit.end.GetPosition()};
    std::optional<Packed> packed = Pack(place);
    if (!packed) {
        // The index is taken before the push, so it is that of the place about to be added.
        packed = kWhole | static_cast<uint32_t>(whole_.size());
        whole_.push_back(place);
    }
    // A run starts whenever the page differs from that of the previous hit.
    if (runs_.empty() || runs_.back().page != place.start.page)
        runs_.push_back({count_, place.start.page});
    blocks_[count_ / kBlock][count_ % kBlock] = *packed;
    ++count_;
    if (keepsLabels_) {
        labels_ += LabelOf(hit);
        labelEnds_.push_back(labels_.size());
    }
}

// The index must be that of a stored hit. The first run starts at 0, so there is always one before
// `after`: with runs starting at 0, 5 and 9, hit 7 finds 9 and gets the run at 5.
const SearchHitStore::PageRun& SearchHitStore::RunOf(size_t index) const {
    // The last run that starts at or before the hit.
    auto after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                  [](size_t at, const PageRun& run) { return at < run.first; });
    return *(after - 1);
}

SearchHitStore::Place SearchHitStore::GetPlace(size_t index) const {
    if (index >= count_)
        throw std::out_of_range("no such search hit");
    const Packed packed = blocks_[index / kBlock][index % kBlock];
    if ((packed & kWhole) != 0)
        return whole_[static_cast<uint32_t>(packed)];
    return Unpack(RunOf(index).page, packed);
}

std::optional<std::u16string> SearchHitStore::GetKeptLabel(size_t index) const {
    if (!keepsLabels_ || index >= labelEnds_.size())
        return std::nullopt;
    // A label begins where the previous one ends: with ends 4 and 9, hit 1 has the five characters
    // from offset 4.
    const size_t from = index == 0 ? 0 : labelEnds_[index - 1];
    return labels_.substr(from, labelEnds_[index] - from);
}

void SearchHitStore::DropLabels() {
    keepsLabels_ = false;
    // Swapping with an empty string gives the memory back, which clear() need not do.
    std::u16string().swap(labels_);
    std::vector<size_t>().swap(labelEnds_);
}

void SearchHitStore::KeepFirst(size_t count) {
    if (count >= count_)
        return;
    // The hits kept whole stand in the order of theirs among all.
    size_t whole = 0;
    // Counts the whole places among the hits that stay. It must run before the blocks are cut, and
    // it is enough because Add appends whole places in hit order.
    for (size_t index = 0; index < count; ++index)
        whole += (blocks_[index / kBlock][index % kBlock] & kWhole) != 0 ? 1 : 0;
    whole_.resize(whole);
    count_ = count;
    // Rounds up: with blocks of 100, 250 hits need (250 + 99) / 100 = 3.
    blocks_.resize((count_ + kBlock - 1) / kBlock);
    // A run that starts before the cut stays, even if some of its hits have gone.
    while (!runs_.empty() && runs_.back().first >= count_)
        runs_.pop_back();
    if (keepsLabels_ && labelEnds_.size() > count_) {
        labelEnds_.resize(count_);
        labels_.resize(labelEnds_.empty() ? 0 : labelEnds_.back());
    }
}

// The search needs runs in ascending page order. With runs at hits 0, 4 and 6 for pages 1, 3 and
// 7, a last page of 3 gives 6.
size_t SearchHitStore::CountUpToPage(int32_t lastPage) const {
    // The first run past the page starts the hits that are not counted.
    auto past = std::partition_point(runs_.begin(), runs_.end(),
                                     [&](const PageRun& run) { return run.page <= lastPage; });
    return past == runs_.end() ? count_ : past->first;
}

// Counts reserved room and not just used room, so a partly filled last block weighs as much as a
// full one.
size_t SearchHitStore::GetHeldBytes() const noexcept {
    return blocks_.size() * kBlock * sizeof(Packed) + blocks_.capacity() * sizeof(blocks_[0]) +
           runs_.capacity() * sizeof(PageRun) + whole_.capacity() * sizeof(Place) +
           labels_.capacity() * sizeof(char16_t) + labelEnds_.capacity() * sizeof(size_t);
}

std::u16string SearchHitStore::LabelOf(const Core::SearchResult& hit) {
    std::u16string label;
    // The 5 covers the four characters that open the bold group and the one that closes it.
    label.reserve(hit.textBefore.size() + hit.matchText.size() + hit.textAfter.size() + 5);
    label += hit.textBefore;
    label += u"{\\b ";
    label += hit.matchText;
    label += u"}";
    label += hit.textAfter;
    return label;
}
