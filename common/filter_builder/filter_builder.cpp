/*
 * Turns a table of file-type flags into dialog filter text, splits such text again, and completes
 * a chosen file name with an extension. Two switches feed this separately: PatternOf gives the
 * dialog patterns, and NameCheckExtensions gives the dotted extensions that ApplyExtension
 * compares through a map built for each call. A flag may have a pattern but no extensions, as
 * PowerPoint does, so a change to one switch does not reach the other.
 */
#include "common/filter_builder/filter_builder.h"

#include <algorithm>

#include "common/office/office_detection.h"
#include "common/office/office_extensions.h"

namespace Common {

namespace {

// Upper bound of the bit loop in PatternsOf and of the single-flag check; both would pass over a
// flag above it.
constexpr uint32_t kLastFlag = FilterBuilder::kNoExtension;

bool HasGeneration(int application, int generation) {
    return OfficeDetection::IsApplicationInstalled(application, generation);
}

// Either generation is enough. PatternOf asks for this before Office2003, so a machine with old
// and new versions gets the wider pattern.
bool HasCurrent(int application) {
    return HasGeneration(application, OfficeDetection::Office2007) ||
           HasGeneration(application, OfficeDetection::Office2010);
}

// The dialog pattern of one flag bit; empty for none.
std::u16string PatternOf(uint32_t flag, bool fallbacksAllowed) {
    switch (flag) {
        case FilterBuilder::kPdf:
        case FilterBuilder::kPdfSecond:
            return u"*.pdf";
        case FilterBuilder::kWord:
            if (HasCurrent(OfficeDetection::Word))
                return u"*.docx;*.doc";
            if (HasGeneration(OfficeDetection::Word, OfficeDetection::Office2003))
                return u"*.doc";
            return fallbacksAllowed ? u"*.docx" : u"";
        case FilterBuilder::kExcel:
            if (HasCurrent(OfficeDetection::Excel))
                return u"*.xlsx;*.xls";
            if (HasGeneration(OfficeDetection::Excel, OfficeDetection::Office2003))
                return u"*.xls";
            return fallbacksAllowed ? u"*.xml" : u"";
        case FilterBuilder::kPowerPoint:
            if (HasCurrent(OfficeDetection::PowerPoint))
                return u"*.ppt;*.pptx";
            if (HasGeneration(OfficeDetection::PowerPoint, OfficeDetection::Office2003))
                return u"*.ppt";
            // PowerPoint has no fallback: without an installed version its pattern is empty even
            // when fallbacks are allowed.
            return u"";
        case FilterBuilder::kPng:
            return u"*.png";
        case FilterBuilder::kJpeg:
            return u"*.jpg;*.jpeg";
        case FilterBuilder::kGif:
            return u"*.gif";
        case FilterBuilder::kBitmap:
            return u"*.bmp";
        case FilterBuilder::kText:
            return u"*.txt";
        case FilterBuilder::kZad:
            return u"*.zad";
        case FilterBuilder::kAllFiles:
            return u"*.*";
        case FilterBuilder::kNoExtension:
            return fallbacksAllowed ? u"*." : u"";
        default:
            return u"";
    }
}

// ExtensionOf returns an extension with its dot and whole strings are compared, so the lists need
// the dot too.
std::vector<std::u16string> WithDots(const std::vector<std::u16string>& extensions) {
    std::vector<std::u16string> dotted;
    for (const std::u16string& extension : extensions)
        dotted.push_back(u"." + extension);
    return dotted;
}

// The extensions of the name check of one flag, in order.
std::vector<std::u16string> NameCheckExtensions(uint32_t flag) {
    switch (flag) {
        case FilterBuilder::kPdf:
        case FilterBuilder::kPdfSecond:
            return {u".pdf"};
        case FilterBuilder::kWord:
            return WithDots(SystemHelpers::GetWordExtensions());
        case FilterBuilder::kExcel:
            return WithDots(SystemHelpers::GetExcelExtensions());
        case FilterBuilder::kPng:
            return {u".png"};
        case FilterBuilder::kJpeg:
            // Order matters, because the first one is what gets appended: "a" becomes "a.jpg",
            // while "a.jpeg" is kept.
            return {u".jpg", u".jpeg"};
        case FilterBuilder::kGif:
            return {u".gif"};
        case FilterBuilder::kBitmap:
            return {u".bmp"};
        case FilterBuilder::kText:
            return {u".txt"};
        case FilterBuilder::kZad:
            return {u".zad"};
        case FilterBuilder::kAllFiles:
            return {u"*.*"};
        // PowerPoint ends here, and its empty list is what leads ApplyExtension to the PDF branch.
        default:
            return {};
    }
}

bool IsSingleKnownFlag(uint32_t value) {
    // A power of two shares no bit with the number below it: 2048 & 2047 is 0, but 2049 & 2048 is
    // 2048, so a combined value fails. Zero would pass that test and is ruled out first.
    return value != 0 && (value & (value - 1)) == 0 && value <= kLastFlag;
}

// Works on a copy, so "X.PDF" can match ".pdf" while the caller's name keeps its capitals.
std::u16string AsciiLower(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

// From the last dot of the last path element, with the dot; empty without one.
std::u16string ExtensionOf(const std::u16string& name) {
    const size_t slash = name.find_last_of(u'/');
    const size_t start = slash == std::u16string::npos ? 0 : slash + 1;
    const size_t dot = name.find_last_of(u'.');
    // A dot before the last slash belongs to a folder: in "/home/u/v1.2/report" the dot is at 10
    // and the last element starts at 13, so there is no extension.
    if (dot == std::u16string::npos || dot < start)
        return {};
    return name.substr(dot);
}

}  // namespace

std::u16string FilterBuilder::ExtensionToFilterMap::SelectExtensionFromExtensionListPolicy::Select(
    const std::vector<std::u16string>& extensions) const {
    // front() of an empty vector is undefined, hence the check.
    return extensions.empty() ? std::u16string() : extensions.front();
}

FilterBuilder::ExtensionToFilterMap::ExtensionToFilterMap(const FilterTable& table)
    : policy_(std::make_unique<SelectExtensionFromExtensionListPolicy>()) {
    for (const auto& entry : table) {
        if (!IsSingleKnownFlag(entry.first))
            continue;
        for (const std::u16string& extension : NameCheckExtensions(entry.first))
            entries_.emplace_back(extension, entry.first);
    }
}

std::vector<std::u16string> FilterBuilder::ExtensionToFilterMap::ExtensionsOf(uint32_t flag) const {
    std::vector<std::u16string> extensions;
    for (const auto& [extension, owner] : entries_) {
        if (owner == flag)
            extensions.push_back(extension);
    }
    return extensions;
}

int64_t FilterBuilder::ExtensionToFilterMap::FlagOf(const std::u16string& extension) const {
    // With kPdf and kPdfSecond both in the table, ".pdf" is held twice; the table's ascending
    // order puts kPdf first, so 1 is returned. The comparison is exact, case and dot included.
    for (const auto& [known, owner] : entries_) {
        if (known == extension)
            return owner;
    }
    return -1;
}

std::u16string FilterBuilder::ExtensionToFilterMap::ChosenExtension(uint32_t flag) const {
    return policy_->Select(ExtensionsOf(flag));
}

std::u16string FilterBuilder::PatternsOf(uint32_t value, uint32_t combined, bool fallbacksAllowed) {
    const uint32_t bits = value == 0 ? combined : value;
    std::u16string patterns;
    // Running from the low bit up makes 2048 | 1 give "*.pdf;*.zad". The test for zero would
    // matter only if the last flag were bit 31, where the shift leaves 0.
    for (uint32_t flag = 1; flag != 0 && flag <= kLastFlag; flag <<= 1) {
        if ((bits & flag) == 0)
            continue;
        const std::u16string pattern = PatternOf(flag, fallbacksAllowed);
        // Skipped before the separator is added, so a type without a pattern leaves no stray
        // semicolon.
        if (pattern.empty())
            continue;
        if (!patterns.empty())
            patterns += u';';
        patterns += pattern;
    }
    return patterns;
}

std::u16string FilterBuilder::BuildFilterString(const FilterTable& table, bool fallbacksAllowed) {
    if (table.empty())
        return {};
    uint32_t combined = 0;
    // The union must be complete before any text is written: the entry of value 0 comes first in
    // the map and needs the bits of those after it.
    for (const auto& entry : table)
        combined |= entry.first;
    std::u16string text;
    for (const auto& [value, description] : table) {
        text += description;
        // Added as a character, since a plain literal holding just a zero would append nothing.
        text += u'\0';
        text += PatternsOf(value, combined, fallbacksAllowed);
        text += u'\0';
    }
    text += u'\0';
    return text;
}

void FilterBuilder::ApplyExtension(std::u16string& name, uint32_t flag, const FilterTable& table) {
    // An empty name would otherwise become a bare extension such as ".pdf".
    if (flag == kNoExtension || name.empty())
        return;
    // Every name is one of all files: "*.*" is a pattern, never a name's extension.
    if (flag == kAllFiles)
        return;
    const ExtensionToFilterMap map(table);
    const std::u16string extension = AsciiLower(ExtensionOf(name));
    // Also empty for a flag the table holds only inside a combined entry, because the map takes in
    // single flags alone.
    const std::vector<std::u16string> own = map.ExtensionsOf(flag);
    if (!own.empty()) {
        // A foreign extension is kept and the chosen one follows it: "a.png" saved as JPEG becomes
        // "a.png.jpg".
        if (extension.empty() || std::find(own.begin(), own.end(), extension) == own.end())
            name += map.ChosenExtension(flag);
        return;
    }
    // A type without extensions of its own saves as PDF when the table offers PDF.
    const std::u16string pdf = map.ChosenExtension(kPdf);
    if (!pdf.empty())
        name += pdf;
}

std::vector<std::pair<std::u16string, std::u16string>> FilterBuilder::SplitFilterString(
    const std::u16string& filter) {
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    size_t at = 0;
    // An empty description looks the same as the zero that closes the whole text, so reading stops
    // there.
    while (at < filter.size() && filter[at] != u'\0') {
        const size_t descriptionEnd = filter.find(u'\0', at);
        if (descriptionEnd == std::u16string::npos)
            break;
        const size_t patternEnd = filter.find(u'\0', descriptionEnd + 1);
        // A pair whose closing zero is missing is dropped; the pairs before it are still returned.
        if (patternEnd == std::u16string::npos)
            break;
        // An empty pattern survives: for "Word" at 0 the zeros are at 4 and 5, and 5 - 4 - 1 takes
        // 0 characters.
        pairs.emplace_back(filter.substr(at, descriptionEnd - at),
                           filter.substr(descriptionEnd + 1, patternEnd - descriptionEnd - 1));
        at = patternEnd + 1;
    }
    return pairs;
}

}  // namespace Common
