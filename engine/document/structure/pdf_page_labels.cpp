/*
 * Expands the page label ranges of a document into one text per page and looks pages up by label.
 * The constructor flattens the number tree with CollectNums, turns the pairs into range starts and
 * lets LoadRange append the labels in page order. A damaged tree leaves loaded_ unset, and then
 * GetLabel returns nothing and FindPage reads its text as a page number. Range keys count pages
 * from 0, while GetLabel and FindPage count from 1.
 */
#include "engine/document/structure/pdf_page_labels.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <unordered_set>
#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/object_cast.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

// Number trees nest only a few levels; anything deeper is damage, not data.
constexpr int kMaxNumberTreeDepth = 64;
// Longest Roman numeral we write, and longest letter label (a label of 256 "A"s is page 6631).
constexpr size_t kMaxRomanLength = 19;
constexpr int64_t kMaxLetterRepeat = 256;

std::u16string Decimal(int64_t number) {
    const std::string digits = std::to_string(number);
    // The digits and a minus sign are ASCII, so each char widens to one char16_t. A start of -2
    // therefore gives the label "-2".
    return {digits.begin(), digits.end()};
}

// Works greedily from the largest value down. The subtractive pairs are in the table, so no
// special case is needed: 1994 gives M, CM, XC, IV. An empty result means the number has no
// numeral here.
std::u16string Roman(int64_t number) {
    static constexpr std::array<std::pair<int, const char*>, 13> kPairs = {{{1000, "M"},
                                                                            {900, "CM"},
                                                                            {500, "D"},
                                                                            {400, "CD"},
                                                                            {100, "C"},
                                                                            {90, "XC"},
                                                                            {50, "L"},
                                                                            {40, "XL"},
                                                                            {10, "X"},
                                                                            {9, "IX"},
                                                                            {5, "V"},
                                                                            {4, "IV"},
                                                                            {1, "I"}}};
    // Checked before the greedy loop so that a huge /St cannot make it run for long.
    if (number <= 0 || number / 1000 > static_cast<int64_t>(kMaxRomanLength)) {
        return {};
    }
    std::u16string numeral;
    for (const auto& [value, letters] : kPairs) {
        while (number >= value) {
            for (const char* c = letters; *c != '\0'; ++c) {
                numeral.push_back(static_cast<char16_t>(*c));
            }
            number -= value;
        }
    }
    // The check above counts only the thousands. 19000 is nineteen letters and passes, while 19999
    // passes the first check but needs 25 letters and is refused here.
    if (numeral.size() > kMaxRomanLength) {
        return {};
    }
    return numeral;
}

// 1..26 give A..Z, 27..52 AA..ZZ, and so on.
std::u16string Letters(int64_t number, char16_t first) {
    if (number <= 0) {
        return {};
    }
    // Taking 1 off first keeps 26 in the first round: 25 / 26 + 1 is one letter, Z. For 28 it
    // gives 27 / 26 + 1 = 2 letters with offset 1, so BB. The last number with a label is 6656.
    const int64_t repeat = (number - 1) / 26 + 1;
    if (repeat > kMaxLetterRepeat) {
        return {};
    }
    return std::u16string(static_cast<size_t>(repeat),
                          static_cast<char16_t>(first + (number - 1) % 26));
}

std::u16string Lowered(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return text;
}

// Appends the /Nums pairs of the tree below `node` in order. False when a /Nums is not an array
// of pairs or a node has neither /Nums nor /Kids: the labels are then not loaded at all. A
// node met twice (a /Kids cycle) adds nothing the second time.
bool CollectNums(const PDFObjectDictionary& node, PDFObjectResolver& file,
                 std::unordered_set<uint32_t>& visited, int depth,
                 std::vector<const PDFObject*>& pairs) {
    // A node with /Nums counts as a leaf, and its /Kids are not looked at. The collected pointers
    // are not owned, so they hold only as long as the arrays they come from.
    if (const PDFObject* nums = node.GetObject("Nums")) {
        const auto* array = DirectAs<PDFObjectArray>(ResolvedOrNull(nums, file));
        if (array == nullptr || array->GetCount() % 2 != 0) {
            return false;
        }
        for (size_t i = 0; i < array->GetCount(); ++i) {
            pairs.push_back(array->Get(i));
        }
        return true;
    }
    const auto* kids = DirectAs<PDFObjectArray>(ResolvedOrNull(node.GetObject("Kids"), file));
    // The root has depth 0. The limit applies only to nodes that go on to /Kids, so a leaf at
    // depth 64 is still read.
    if (kids == nullptr || depth >= kMaxNumberTreeDepth) {
        return false;
    }
    for (size_t i = 0; i < kids->GetCount(); ++i) {
        const PDFObject* kid = kids->Get(i);
        // Only a kid given by reference can lead back to a node above it, so a direct kid needs no
        // entry in the set.
        if (kid->GetType() == EPOT_Reference &&
            !visited.insert(static_cast<const PDFObjectReference*>(kid)->GetObjectNumber())
                 .second) {
            continue;
        }
        const auto* dictionary = DirectAs<PDFObjectDictionary>(kid->Resolve(file));
        // A kid that is no dictionary is passed over, but a damaged dictionary fails the whole
        // tree, and the constructor then drops the pairs gathered so far.
        if (dictionary != nullptr && !CollectNums(*dictionary, file, visited, depth + 1, pairs)) {
            return false;
        }
    }
    return true;
}

}  // namespace

PDFPageLabels::PDFPageLabels(PDFObjectResolver& file) : file_(file) {}

PDFPageLabels::PDFPageLabels(PDFObjectResolver& file, const PDFObjectDictionary* pageLabels,
                             int32_t pageCount)
    : file_(file) {
    if (pageLabels == nullptr || pageLabels->GetCount() == 0) {
        return;
    }
    std::vector<const PDFObject*> pairs;
    std::unordered_set<uint32_t> visited;
    // Returning before loaded_ is set is what makes a damaged tree count as no labels at all.
    if (!CollectNums(*pageLabels, file, visited, 0, pairs)) {
        return;
    }
    // Where a range begins; it ends at the next start. A null dictionary stands for plain page
    // numbers.
    struct RangeStart {
        int32_t first;
        const PDFObjectDictionary* dictionary;
    };
    std::vector<RangeStart> starts;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const auto* key = DirectAs<PDFObjectInt>(pairs[i]);
        // A skipped key starts no range, so the range before it runs on over those pages. A key
        // equal to pageCount is let through but covers no page.
        if (key == nullptr || key->GetInteger() < 0 || key->GetInteger() > pageCount) {
            continue;
        }
        const PDFObject* value = pairs[i + 1];
        const PDFObjectDictionary* dictionary = nullptr;
        // A reference that leads to no dictionary still starts a range, one with plain page
        // numbers. A direct value of any other kind drops the pair.
        if (value->GetType() == EPOT_Reference) {
            dictionary = DirectAs<PDFObjectDictionary>(value->Resolve(file));
        } else if (value->GetType() == EPOT_Dictionary) {
            dictionary = static_cast<const PDFObjectDictionary*>(value);
        } else {
            continue;
        }
        starts.push_back({static_cast<int32_t>(key->GetInteger()), dictionary});
    }
    // Closes the last range at the end of the document. It also keeps starts from being empty, so
    // front() below is valid even without a single usable pair.
    starts.push_back({pageCount, nullptr});
    // Unsorted ranges can add more labels than there are pages; those past the last page could
    // never be shown, and without a cap a hostile /Nums could make millions of them.
    labelLimit_ = pageCount < 0 ? 0 : static_cast<size_t>(pageCount);
    // Pages before the first range get their plain numbers: with a first key of 4, pages 1 to 4
    // become "1" to "4". The label limit must be set by now, as LoadRange stops at it.
    LoadRange(nullptr, 0, starts.front().first);
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        LoadRange(starts[i].dictionary, starts[i].first, starts[i + 1].first);
    }
    loaded_ = true;
}

std::u16string PDFPageLabels::GetLabel(int32_t pageNumber) const {
    if (!loaded_ || pageNumber < 1) {
        return {};
    }
    // A page beyond the stored labels is shown by its number.
    if (static_cast<size_t>(pageNumber) > labels_.size()) {
        return Decimal(pageNumber);
    }
    return labels_[static_cast<size_t>(pageNumber) - 1];
}

// With labels loaded, the text must match exactly and the first page wins when several share a
// label; 0 means none matched. Otherwise the text is read as a number, so " 12abc" gives 12 and
// "abc" gives 0, and the result is not checked against the page count.
int32_t PDFPageLabels::FindPage(std::u16string_view text) const {
    if (loaded_) {
        for (size_t i = 0; i < labels_.size(); ++i) {
            if (labels_[i] == text) {
                return static_cast<int32_t>(i + 1);
            }
        }
        return 0;
    }
    // Leading white space, an optional sign and the digits that follow, as a C library would.
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == u' ' || (text[pos] >= u'\t' && text[pos] <= u'\r'))) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    int64_t value = 0;
    for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos) {
        value = value * 10 + (text[pos] - u'0');
        // Holding the value one above INT32_MAX keeps a long run of digits from overflowing
        // int64_t and still marks it as too large. Negated, it is exactly INT32_MIN, which fits.
        if (value > INT32_MAX) {
            value = static_cast<int64_t>(INT32_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value);
}

std::u16string PDFPageLabels::MakeNumberingStyledString(const PDFObject* style, int64_t number) {
    const auto* name = DirectAs<PDFObjectName>(style);
    if (name == nullptr) {
        CORE_THROW(CObjects_Exception, 15, "Page Labels: Object type isn't name");
    }
    const std::string& value = name->GetValue();
    if (value == "D") {
        return Decimal(number);
    }
    if (value == "R") {
        return Roman(number);
    }
    if (value == "r") {
        return Lowered(Roman(number));
    }
    if (value == "A") {
        return Letters(number, u'A');
    }
    if (value == "a") {
        return Letters(number, u'a');
    }
    // An unknown style adds no number, so the label is the prefix alone.
    return {};
}

// Appends labels for the zero-based pages from first up to, but not including, end. With prefix
// "A-", style D, start 8 and first 4, page index 4 gets "A-8" and index 5 gets "A-9". A /Type, /S
// or /P of the wrong kind throws out of the constructor, unlike a damaged tree, which is just not
// loaded.
void PDFPageLabels::LoadRange(const PDFObjectDictionary* labelDictionary, int32_t first,
                              int32_t end) {
    const PDFObject* style = nullptr;
    std::u16string prefix;
    int64_t start = 1;
    if (labelDictionary != nullptr) {
        if (const PDFObject* type = ResolvedOrNull(labelDictionary->GetObject("Type"), file_)) {
            const auto* name = DirectAs<PDFObjectName>(type);
            if (name == nullptr) {
                CORE_THROW(CObjects_Exception, 15, "Page Labels: Object type isn't name");
            }
            if (name->GetValue() != "PageLabel") {
                CORE_THROW(CObjects_Exception, 16, "Page Labels: Object value is not PageLabel");
            }
        }
        // Without /S there is no numeric part, and the pages of the range all share the prefix.
        style = ResolvedOrNull(labelDictionary->GetObject("S"), file_);
        if (const PDFObject* p = ResolvedOrNull(labelDictionary->GetObject("P"), file_)) {
            const auto* string = DirectAs<PDFObjectString>(p);
            if (string == nullptr) {
                CORE_THROW(CObjects_Exception, 15,
                           "Page Labels: Object type isn't Literal or Hex_String");
            }
            prefix = string->GetText();
        }
        // A real /St counts by its integer part; any other kind is ignored.
        if (const auto* st = DirectAs<PDFObjectNumber>(
                ResolvedOrNull(labelDictionary->GetObject("St"), file_))) {
            // The clamp keeps start plus the offset within the range far below the limits of
            // int64_t.
            start = std::clamp<int64_t>(st->GetInteger(), INT32_MIN, INT32_MAX);
        }
    }
    // The wide counter cannot overflow at the top of the int32_t range. An end at or before first
    // adds nothing.
    for (int64_t i = first; i < end && labels_.size() < labelLimit_; ++i) {
        std::u16string label;
        if (labelDictionary != nullptr) {
            label = prefix;
            if (style != nullptr) {
                label += MakeNumberingStyledString(style, start + (i - first));
            }
        }
        // Reached without a dictionary, or when prefix and number are both empty, as for style R
        // with a start of 0: the first page of that range then shows its own page number, counted
        // from 1.
        if (label.empty()) {
            label = Decimal(i + 1);
        }
        labels_.push_back(std::move(label));
    }
}

}  // namespace Core
