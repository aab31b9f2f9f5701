#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Common {

// The file types of the open and save dialogs. A dialog describes its types with a table of
// file-type flags and descriptions; the builder turns it into the dialogs' filter text
// (descriptions and patterns, each followed by one zero character, and one more zero at the
// end) and, after a save dialog, gives the chosen name an extension of the chosen type. The
// Word, Excel and PowerPoint patterns follow the office versions installed.
class FilterBuilder {
public:
    enum Flag : uint32_t {
        kAllSupported = 0,
        kPdf = 1,
        kPdfSecond = 2,
        kWord = 4,
        kExcel = 8,
        kPowerPoint = 16,
        kNoPattern = 32,
        kPng = 64,
        kJpeg = 128,
        kGif = 256,
        kBitmap = 512,
        kText = 1024,
        kZad = 2048,
        kAllFiles = 4096,
        kNoExtension = 8192,
    };

    // Flag value to description, in ascending flag order; 0 stands for all types of the table.
    using FilterTable = std::map<uint32_t, std::u16string>;

    // Extensions (with their dot) and the flags they belong to, in the order they were added
    // per flag.
    class ExtensionToFilterMap {
    public:
        // Chooses, from the extensions of one flag, the one a file name gets: the first.
        class SelectExtensionFromExtensionListPolicy {
        public:
            virtual ~SelectExtensionFromExtensionListPolicy() = default;
            virtual std::u16string Select(const std::vector<std::u16string>& extensions) const;
        };

        // Every entry of the table whose value is exactly one flag adds that flag's extensions.
        explicit ExtensionToFilterMap(const FilterTable& table);

        // The flag's extensions in order; empty when it has none.
        std::vector<std::u16string> ExtensionsOf(uint32_t flag) const;
        bool HasExtensions(uint32_t flag) const { return !ExtensionsOf(flag).empty(); }
        // The flag of the extension (the first added), -1 when the map does not hold it.
        int64_t FlagOf(const std::u16string& extension) const;
        // The policy's choice among the flag's extensions; empty when it has none.
        std::u16string ChosenExtension(uint32_t flag) const;

    private:
        std::vector<std::pair<std::u16string, uint32_t>> entries_;
        std::unique_ptr<SelectExtensionFromExtensionListPolicy> policy_;
    };

    // The filter text of the table; empty for an empty table. Without fallbacks, a type whose
    // program is missing contributes no pattern.
    static std::u16string BuildFilterString(const FilterTable& table, bool fallbacksAllowed);
    // The patterns of one entry's value ("*.pdf;*.zad"); the value 0 takes `combined`.
    static std::u16string PatternsOf(uint32_t value, uint32_t combined, bool fallbacksAllowed);

    // Gives the name an extension of the chosen filter's type, appended to the whole name when
    // the name's own extension is not of that type.
    static void ApplyExtension(std::u16string& name, uint32_t flag, const FilterTable& table);

    // The filter text back as description and pattern pairs.
    static std::vector<std::pair<std::u16string, std::u16string>> SplitFilterString(
        const std::u16string& filter);
};

}  // namespace Common
