#include "engine/fonts/system_font_list.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>
#include <system_error>

#include "engine/fonts/face_font_support.h"
#include "engine/fonts/font_family_handle.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/standard_fonts.h"
#include "platform/fonts/installed_fonts.h"

namespace Core {

namespace {

bool Exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

// A default family, the names its faces carry in each style, and the families of other makers
// drawn to the same metrics.
struct DefaultFamily {
    const char* family;
    std::array<const char*, 4> postScriptNames;
    std::array<const char*, 4> baseFontNames;
    std::array<const char*, 2> compatibleFamilies;
};

constexpr std::array<DefaultFamily, 2> kDefaultFamilies{{
    {"Times New Roman",
     {"TimesNewRomanPSMT", "TimesNewRomanPS-BoldMT", "TimesNewRomanPS-ItalicMT",
      "TimesNewRomanPS-BoldItalicMT"},
     {"TimesNewRoman", "TimesNewRoman,Bold", "TimesNewRoman,Italic", "TimesNewRoman,BoldItalic"},
     {"Liberation Serif", "Tinos"}},
    {"Arial",
     {"ArialMT", "Arial-BoldMT", "Arial-ItalicMT", "Arial-BoldItalicMT"},
     {"Arial", "Arial,Bold", "Arial,Italic", "Arial,BoldItalic"},
     {"Liberation Sans", "Arimo"}},
}};

}  // namespace

SystemFontList::SystemFontList() {
    entries_ = DescribeFiles(ReadRegisteredFontFiles(), GetFontsFolder());
    std::vector<SystemFontEntry> aliases = DefaultFamilyAliases(entries_);
    entries_.insert(entries_.end(), std::make_move_iterator(aliases.begin()),
                    std::make_move_iterator(aliases.end()));
}

SystemFontList::SystemFontList(std::vector<SystemFontEntry> entries)
    : entries_(std::move(entries)) {}

std::vector<SystemFontEntry> SystemFontList::DescribeFiles(const std::vector<std::string>& files,
                                                           const std::string& fontsFolder) {
    std::vector<SystemFontEntry> entries;
    CFree_Type library;
    for (const std::string& file : files) {
        std::string path = file;
        if (!Exists(path)) {
            path = fontsFolder + "/" + file;
            if (!Exists(path))
                continue;
        }
        const std::shared_ptr<FreeTypeFace> face = library.OpenFace(path);
        if (!face)
            continue;
        SystemFontEntry entry;
        entry.kind = face->FaceKind() == kFaceKindTrueType ? kFamilyKindTrueType : kFamilyKindType1;
        entry.postScriptName = face->PostScriptName();
        if (entry.kind == kFamilyKindType1) {
            // Documents name Type 1 and CFF faces by their PostScript names ("NimbusSans-Regular"),
            // which the full name ("Nimbus Sans") only resembles: nearest-name matching of one
            // with the other can land on another family. The full name stays the base font name.
            Locker lock(FreeTypeFace::FaceLock());
            if (const char* name = FT_Get_Postscript_Name(face->GetFace()); name != nullptr)
                entry.postScriptName = name;
        }
        entry.baseFontName = face->StyledName();
        entry.familyName = face->FamilyName();
        entry.path = std::move(path);
        entry.style = FaceFonts::StyleOfFlags(face->StyleFlags());
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<SystemFontEntry> SystemFontList::DefaultFamilyAliases(
    const std::vector<SystemFontEntry>& entries) {
    std::vector<SystemFontEntry> aliases;
    for (const DefaultFamily& family : kDefaultFamilies) {
        const bool installed = std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
            return e.kind == kFamilyKindTrueType && e.familyName == family.family;
        });
        if (installed)
            continue;
        for (int32_t style = kStyleRegular; style <= kStyleBoldItalic; ++style) {
            const bool bold = style == kStyleBold || style == kStyleBoldItalic;
            const bool italic = style == kStyleItalic || style == kStyleBoldItalic;
            const std::optional<Platform::InstalledFont> match =
                Platform::MatchFont(family.family, bold, italic);
            if (!match)
                continue;
            const auto& compatible = family.compatibleFamilies;
            if (std::find(compatible.begin(), compatible.end(), match->family) ==
                compatible.end()) {
                continue;
            }
            // Only the face of that very style stands in: a regular face is no bold one.
            const auto face = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
                return e.path == match->path && e.kind == kFamilyKindTrueType && e.style == style;
            });
            if (face == entries.end())
                continue;
            SystemFontEntry alias = *face;
            alias.postScriptName = family.postScriptNames[static_cast<size_t>(style)];
            alias.baseFontName = family.baseFontNames[static_cast<size_t>(style)];
            alias.familyName = family.family;
            aliases.push_back(std::move(alias));
        }
    }
    return aliases;
}

SystemFontList::const_iterator SystemFontList::Find(int32_t kind, std::string_view name) const {
    if (const auto found = FindByPostScriptName(kind, name); found != end())
        return found;
    if (const auto found = FindByBaseFontName(kind, name); found != end())
        return found;
    return FindNearest(name);
}

SystemFontList::const_iterator SystemFontList::FindByPostScriptName(int32_t kind,
                                                                    std::string_view name) const {
    return std::find_if(begin(), end(), [&](const SystemFontEntry& entry) {
        return entry.kind == kind && entry.postScriptName == name;
    });
}

SystemFontList::const_iterator SystemFontList::FindByBaseFontName(int32_t kind,
                                                                  std::string_view name) const {
    return std::find_if(begin(), end(), [&](const SystemFontEntry& entry) {
        return entry.kind == kind && entry.baseFontName == name;
    });
}

SystemFontList::const_iterator SystemFontList::FindByFamilyName(std::string_view family) const {
    const_iterator any = end();
    for (auto entry = begin(); entry != end(); ++entry) {
        if (entry->familyName != family)
            continue;
        if (entry->style == kStyleRegular)
            return entry;
        if (any == end())
            any = entry;
    }
    return any;
}

SystemFontList::const_iterator SystemFontList::FindNearest(std::string_view name) const {
    if (FindStandardFont(name) == kNoStandardFont)
        return SearchNearest(name);
    {
        std::lock_guard hold(nearest_->lock);
        if (const auto found = nearest_->found.find(name); found != nearest_->found.end())
            return begin() + static_cast<std::ptrdiff_t>(found->second);
    }
    const const_iterator entry = SearchNearest(name);
    std::lock_guard hold(nearest_->lock);
    nearest_->found.emplace(std::string(name), static_cast<size_t>(entry - begin()));
    return entry;
}

SystemFontList::const_iterator SystemFontList::SearchNearest(std::string_view name) const {
    int32_t best = std::numeric_limits<int32_t>::max();
    const_iterator candidate = end();
    // A candidate is accepted only when the name is at least three times as long as its
    // distance, and a distance is never below the difference of the lengths: names further
    // off than that cannot be the answer and are not compared. This keeps a name of absurd
    // length from costing the product of the lengths for every entry.
    const size_t acceptable = name.size() / 3;
    const auto offer = [&](const std::string& other, const_iterator entry) {
        const size_t gap =
            other.size() > name.size() ? other.size() - name.size() : name.size() - other.size();
        if (gap > acceptable || gap >= static_cast<size_t>(best))
            return false;
        const int32_t distance = EditDistance(name, other);
        if (distance >= best)
            return false;
        best = distance;
        candidate = entry;
        return distance == 0;
    };
    for (auto entry = begin(); entry != end(); ++entry) {
        if (offer(entry->postScriptName, entry) || offer(entry->baseFontName, entry))
            return entry;
    }
    if (candidate == end() || static_cast<int64_t>(name.size()) / best < 3)
        return end();
    return candidate;
}

int32_t EditDistance(std::string_view a, std::string_view b) {
    // Two rows of the table, indexed by positions in b: the distances to each prefix of b
    // from the prefix of a before the current byte and from the one that ends with it.
    std::vector<int32_t> previous(b.size() + 1);
    std::vector<int32_t> current(b.size() + 1);
    for (size_t i = 0; i <= b.size(); ++i)
        previous[i] = static_cast<int32_t>(i);
    for (size_t j = 1; j <= a.size(); ++j) {
        current[0] = static_cast<int32_t>(j);
        for (size_t i = 1; i <= b.size(); ++i) {
            if (a[j - 1] == b[i - 1])
                current[i] = previous[i - 1];
            else
                current[i] = 1 + std::min({current[i - 1], previous[i - 1], previous[i]});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

namespace {

// The list's one build: begun ahead on a thread of its own by PrepareSystemFonts, else run by
// the first use.
class SystemFontsBuild {
public:
    static SystemFontsBuild& Instance() {
        static SystemFontsBuild build;
        return build;
    }

    void Start(std::launch launch) {
        std::call_once(started_, [this, launch] {
            list_ =
                std::async(launch, [] { return std::make_unique<const SystemFontList>(); }).share();
        });
    }

    const SystemFontList& List() {
        Start(std::launch::deferred);
        return *list_.get();
    }

private:
    std::once_flag started_;
    std::shared_future<std::unique_ptr<const SystemFontList>> list_;
};

}  // namespace

const SystemFontList& SystemFonts() {
    return SystemFontsBuild::Instance().List();
}

void PrepareSystemFonts() {
    SystemFontsBuild::Instance().Start(std::launch::async);
}

std::string GetFontsFolder() {
    return Platform::FontsFolder().string();
}

std::vector<std::string> ReadRegisteredFontFiles() {
    std::vector<std::string> files;
    for (const Platform::InstalledFont& font : Platform::InstalledFonts()) {
        // Faces of other formats would be refused when opened.
        if (font.format == "TrueType" || font.format == "Type 1" || font.format == "CFF")
            files.push_back(font.path);
    }
    return files;
}

}  // namespace Core
