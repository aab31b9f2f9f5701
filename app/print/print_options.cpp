/*
 * Turns the dialog's range choice into a page list and its paper choice into device settings.
 * ChooseRange and SetRangeText both end in BuildPageList, which rebuilds the list and passes it to
 * the preview only when it is valid; CheckPrint reads the resulting state. The paper functions are
 * static and linked by the paper code: AssignPaperCodes gives it, SetPaper copies it into the
 * settings, and FillPaperTable keys the sizes that ComputePaperMillimetres looks up. Codes
 * therefore have to be assigned before the table is filled, or papers would overwrite each other.
 */
#include "app/print/print_options.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <numeric>

#include "common/localization/localization.h"
#include "common/pagerange/page_range_parser.h"
#include "engine/document/paper_sizes/paper_size.h"

namespace {

constexpr uint32_t kPageText = 45;
constexpr uint32_t kOfText = 42;
constexpr uint32_t kInvalidRangeText = 60418;
constexpr uint32_t kCopiesText = 5185;
constexpr uint32_t kMultipleCopiesText = 5187;
constexpr const char* kVirtualPrinter = "Vorla PDF";

std::u16string Decimal(int32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// The whole text as a signed decimal number that fits 32 bits.
std::optional<int64_t> ReadWhole(const std::u16string& text) {
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    // Empty text and a lone sign are not numbers.
    if (at == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < u'0' || text[at] > u'9')
            return std::nullopt;
        value = value * 10 + (text[at] - u'0');
        // Checked after every digit, so the 64-bit value cannot overflow however long the text is.
        // The sign is applied later, so -2147483648 is refused as well.
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return negative ? -value : value;
}

// "iso_a4_210x297mm" -> "a4": the name between the class and the size of a self-describing
// PWG keyword (CUPS may add a suffix such as "_borderless" after the size).
std::string PwgName(const std::string& media) {
    const size_t first = media.find('_');
    const size_t second = first == std::string::npos ? first : media.find('_', first + 1);
    // A keyword with fewer than two underscores yields an empty name, which AssignPaperCodes
    // treats as no match.
    if (second == std::string::npos)
        return {};
    std::string name = media.substr(first + 1, second - first - 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace

// The page lists stay empty until ChooseRange or another call builds them.
PrintOptions::PrintOptions(int32_t pageCount, std::optional<int32_t> currentPage)
    : pageCount_(pageCount), currentPage_(currentPage) {}

bool PrintOptions::ChooseRange(Range range) {
    // Without a view there is no current page to print, so both of these choices fall back to the
    // whole document.
    if ((range == kCurrentView || range == kCurrentPage) && !currentPage_)
        range = kAll;
    range_ = range;
    if (range == kPages) {
        reverseEnabled_ = previewList_.size() != 1;
        // A text already typed is kept; otherwise the edit starts with the full range, such as
        // "1-12" for 12 pages.
        if (rangeText_.empty())
            rangeText_ = u"1-" + Decimal(std::max(pageCount_, 0));
    } else {
        reverseEnabled_ = range == kAll && pageCount_ != 1;
        // Cleared so that a later return to the pages choice starts from the full range again.
        rangeText_.clear();
    }
    return BuildPageList();
}

bool PrintOptions::SetRangeText(const std::u16string& text) {
    rangeText_ = text;
    return BuildPageList();
}

bool PrintOptions::BuildPageList() {
    // Without a document both lists are left as they were.
    if (pageCount_ < 0)
        return false;
    pageList_.clear();
    currentViewChosen_ = range_ == kCurrentView;
    currentPageChosen_ = range_ == kCurrentPage;
    bool valid = true;
    if (range_ == kAll) {
        pageList_.resize(static_cast<size_t>(pageCount_));
        std::iota(pageList_.begin(), pageList_.end(), 0);
    } else if (range_ != kPages) {
        // The current page counts from 1 and the list from 0: page 12 of a 10-page document is
        // clamped to 10 and stored as 9. The inner max keeps the upper bound from falling below
        // the lower one, which std::clamp requires.
        pageList_.push_back(std::clamp(currentPage_.value_or(1), 1, std::max(pageCount_, 1)) - 1);
    } else {
        PageRangeParser parser;
        parser.Parse(rangeText_, static_cast<uint32_t>(pageCount_) + 1);
        for (const uint32_t page : parser.GetPages())
            pageList_.push_back(static_cast<int32_t>(page) - 1);
        valid = parser.IsValid(true);
    }
    // After an invalid range the preview keeps the last valid list, while pageList_ already holds
    // whatever the parser returned.
    if (valid)
        previewList_ = pageList_;
    return valid;
}

// The flags overlap: fitting with rotation gives 0x500 | 0x300 = 0x700, while no scaling with
// rotation gives 0x300, which already contains 0x100.
int32_t PrintOptions::PreviewMode() const noexcept {
    int32_t mode = scaling == kNoScaling ? 0x100 : scaling == kFitToPrintableArea ? 0x500 : 0;
    if (autoRotate)
        mode |= 0x300;
    return mode;
}

// Signs are kept, so "-3" gives -3; "abc" and numbers too large for 32 bits give 1. The cast loses
// nothing because ReadWhole limits the magnitude.
int32_t PrintOptions::ReadCopies(const std::u16string& text) {
    const std::optional<int64_t> value = ReadWhole(text);
    return value ? static_cast<int32_t>(*value) : 1;
}

// This looks only for a character other than zero and does not check for a number: "abc" passes,
// and ReadCopies then reads it as 1.
bool PrintOptions::IsCopiesValid(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c != u'0'; });
}

bool PrintOptions::IsCopyCountSupported(const std::string& printer, const std::u16string& text) {
    if (printer != kVirtualPrinter)
        return true;
    // The value is compared, not the text, so "01" and "+1" also count as one copy.
    const std::optional<int64_t> value = ReadWhole(text);
    return value && *value == 1;
}

// The first reason found is returned, so "0" copies on the virtual printer reports the copies text
// rather than the multiple-copies one. An empty list is refused only for a typed range.
uint32_t PrintOptions::CheckPrint(const std::string& printer, const std::u16string& copies) const {
    if (range_ == kPages && pageList_.empty())
        return kInvalidRangeText;
    if (!IsCopiesValid(copies))
        return kCopiesText;
    if (!IsCopyCountSupported(printer, copies))
        return kMultipleCopiesText;
    return 0;
}

void PrintOptions::AssignPaperCodes(std::vector<Platform::PrinterPaper>& papers) {
    int16_t next = Platform::DeviceMode::kFirstPrinterPaperCode;
    for (Platform::PrinterPaper& paper : papers) {
        // Zero marks a paper as not yet matched; any code it had before is discarded.
        paper.code = 0;
        const std::string name = PwgName(paper.media);
        if (!name.empty()) {
            for (const Core::PaperSize& row : Core::GetPaperSizeTable()) {
                std::string rowName(row.name.begin(), row.name.end());
                std::transform(rowName.begin(), rowName.end(), rowName.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                if (rowName == name) {
                    // Codes are one above the table's ids, and ComputePaperMillimetres subtracts
                    // that one again. Papers whose keywords share a name, such as a size and its
                    // borderless variant, get the same code.
                    paper.code = static_cast<int16_t>(row.id + 1);
                    break;
                }
            }
        }
        // The counter moves only for papers without a match, so their codes are consecutive.
        if (paper.code == 0)
            paper.code = next++;
    }
}

std::vector<Platform::PrinterPaper> PrintOptions::PapersOf(const Platform::PrinterInfo* printer) {
    // The printer's own papers come back with the codes they already carry; only the built-in list
    // is numbered here.
    if (printer != nullptr && !printer->papers.empty())
        return printer->papers;
    // A printer that names no papers (a raw queue) is offered the common ones.
    std::vector<Platform::PrinterPaper> papers = {{"iso_a4_210x297mm", "A4", 2100, 2970},
                                                  {"na_letter_8.5x11in", "US Letter", 2159, 2794},
                                                  {"na_legal_8.5x14in", "US Legal", 2159, 3556},
                                                  {"iso_a3_297x420mm", "A3", 2970, 4200},
                                                  {"iso_a5_148x210mm", "A5", 1480, 2100}};
    AssignPaperCodes(papers);
    return papers;
}

size_t PrintOptions::DefaultPaperIndex(const std::vector<Platform::PrinterPaper>& papers,
                                       const Platform::PrinterInfo* printer) {
    const std::string wanted = printer != nullptr && !printer->defaultMedia.empty()
                                   ? printer->defaultMedia
                                   : std::string("iso_a4_210x297mm");
    // Of the entries that name the same medium, the last.
    const auto found = std::find_if(
        papers.rbegin(), papers.rend(),
        [&wanted](const Platform::PrinterPaper& paper) { return paper.media == wanted; });
    // Converts the reverse position to a forward index: in a list of 5, a match on the last entry
    // gives 5 - 0 - 1 = 4. An empty list also gives 0, so the caller must check for entries before
    // indexing.
    return found != papers.rend() ? static_cast<size_t>(papers.rend() - found - 1) : 0;
}

// Sizes go in as tenths of a millimetre in portrait order. The orientation is not touched;
// ComputePaperMillimetres applies it.
void PrintOptions::SetPaper(Platform::DeviceMode& mode, const Platform::PrinterPaper& paper) {
    mode.paperCode = paper.code;
    mode.formName = paper.media;
    mode.formNameSet = true;
    mode.paperWidth = paper.width;
    mode.paperLength = paper.length;
}

void PrintOptions::FillPaperTable(PaperTable& table,
                                  const std::vector<Platform::PrinterPaper>& papers) {
    // When several papers share a code the last one wins, in line with DefaultPaperIndex, which
    // also takes the last of equal media.
    for (const Platform::PrinterPaper& paper : papers)
        table[paper.code] = Math::Size(static_cast<float>(paper.width) * 0.1f,
                                       static_cast<float>(paper.length) * 0.1f);
}

Math::Size PrintOptions::ComputePaperMillimetres(const PaperTable& table,
                                                 Platform::DeviceMode& mode) {
    Math::Size size;
    if (const auto found = table.find(mode.paperCode); found != table.end()) {
        size = found->second;
    } else if (mode.paperCode >= 1 && mode.paperCode <= 118) {
        const Core::PaperSize paper = Core::FindPaperById(mode.paperCode - 1);
        size = Math::Size(paper.width, paper.height);
    } else {
        size = Math::Size(static_cast<float>(mode.paperWidth) * 0.1f,
                          static_cast<float>(mode.paperLength) * 0.1f);
    }
    // Written back before the landscape swap, so the settings stay in portrait order and repeated
    // calls do not flip them. For A4 in landscape the settings keep 2100 x 2970 while 297 x 210 is
    // returned.
    mode.paperWidth = static_cast<int32_t>(size.width * 10.0f);
    mode.paperLength = static_cast<int32_t>(size.height * 10.0f);
    if (mode.orientation == Platform::DeviceMode::kLandscape)
        std::swap(size.width, size.height);
    return size;
}

std::u16string PrintOptions::Caption(const std::u16string& label, int32_t pageNumber,
                                     int32_t position, int32_t count) {
    // A label is shown as it stands; only the substitute page number gets quotes, unlike the
    // caption of PrintManager, which quotes every label.
    const std::u16string shown = label.empty() ? u"\"" + Decimal(pageNumber) + u"\"" : label;
    return shown + u" (" + Localization::LoadText(kPageText) + Decimal(position) +
           Localization::LoadText(kOfText) + Decimal(count) + u")";
}
