#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

// One installed font face.
struct SystemFontEntry {
    // kFamilyKindTrueType for a TrueType face, kFamilyKindType1 for Type 1 and CFF.
    int32_t kind = 0;
    // The face's PostScript name.
    std::string postScriptName;
    // The face's styled name as a PDF names it, "TimesNewRoman,Bold" (TrueType), or its full
    // name (Type 1, CFF).
    std::string baseFontName;
    std::string familyName;
    std::string path;
    // A style code, from the face's bold and italic flags.
    int32_t style = 0;

    bool operator==(const SystemFontEntry&) const = default;
};

// The fonts installed on the system, in a fixed order, searched by name. Built once, read-only
// afterwards: any thread may search it without a lock.
class SystemFontList {
public:
    using const_iterator = std::vector<SystemFontEntry>::const_iterator;

    // The installed fonts: every file the system lists, by path, followed by the default
    // families' names on their metric-compatible faces when the families themselves are not
    // installed.
    SystemFontList();
    explicit SystemFontList(std::vector<SystemFontEntry> entries);

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const SystemFontEntry& operator[](size_t index) const { return entries_[index]; }

    // Exact PostScript name, then exact base font name, both of that kind, then the nearest
    // name of any kind.
    const_iterator Find(int32_t kind, std::string_view name) const;
    const_iterator FindByPostScriptName(int32_t kind, std::string_view name) const;
    const_iterator FindByBaseFontName(int32_t kind, std::string_view name) const;
    // The first regular face of the family, else its first face of any style; end() when no
    // face has that family name.
    const_iterator FindByFamilyName(std::string_view family) const;
    // The earliest entry whose PostScript or base font name is closest to the name by edit
    // distance, provided the name is at least three times as long as that distance; end()
    // otherwise. Work stays bounded by the entries' names however long the name is.
    const_iterator FindNearest(std::string_view name) const;

    // An entry for each file that exists (as given, else inside `fontsFolder`) and opens as a
    // TrueType, Type 1 or CFF face (its first face), in the order of the files.
    static std::vector<SystemFontEntry> DescribeFiles(const std::vector<std::string>& files,
                                                      const std::string& fontsFolder);
    // Entries that carry the names of the default families ("Times New Roman", "Arial") on the
    // faces the system substitutes for them when these are metric-compatible, for each style
    // whose face is among `entries`; none for a family that `entries` hold themselves.
    static std::vector<SystemFontEntry> DefaultFamilyAliases(
        const std::vector<SystemFontEntry>& entries);

private:
    // The nearest entries of the standard fonts' names, found once: documents name them without
    // embedding them more than any other font, and each search compares every installed name.
    // The entries never change after construction, so copies share it.
    struct NearestNames {
        std::mutex lock;
        std::map<std::string, size_t, std::less<>> found;
    };

    const_iterator SearchNearest(std::string_view name) const;

    std::vector<SystemFontEntry> entries_;
    std::shared_ptr<NearestNames> nearest_ = std::make_shared<NearestNames>();
};

// The one list of the process, built on first use, or waited for when PrepareSystemFonts began
// it.
const SystemFontList& SystemFonts();
// Begins building the list on a thread of its own, so that a program that will need it (the
// font box, fonts without their program) does not wait for every installed face to be opened.
// A program that calls it asks for SystemFonts before it exits, so that the build is over
// before the process's statics go.
void PrepareSystemFonts();

// The folder that bare font file names are found in.
std::string GetFontsFolder();
// The installed font files of the formats a face can be opened for, sorted by path.
std::vector<std::string> ReadRegisteredFontFiles();

// Levenshtein distance, each insertion, deletion and substitution costing 1, bytes compared
// exactly.
int32_t EditDistance(std::string_view a, std::string_view b);

}  // namespace Core
