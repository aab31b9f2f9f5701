#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <utility>

namespace OfficeCommon {

// The pictures of the toolbar's buttons: the add-in's folder (its resource instance) and, per
// button kind, the numbers of the picture and mask bitmaps ("images/<number>.png" there).
class ButtonImages {
public:
    enum Kind { kConvert = 0, kConvertAndMail = 1 };

    static ButtonImages& Instance();

    void Fill(const std::filesystem::path& folder);
    void Clear();
    std::optional<std::pair<int, int>> Lookup(int kind) const;
    // The file of a bitmap; empty when the registry is clear.
    std::filesystem::path BitmapFile(int id) const;

private:
    std::filesystem::path folder_;
    std::map<int, std::pair<int, int>> bitmaps_;
};

}  // namespace OfficeCommon
