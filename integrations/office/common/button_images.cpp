#include "integrations/office/common/button_images.h"

#include <string>

#include "common/singleton/singleton.h"

namespace OfficeCommon {

ButtonImages& ButtonImages::Instance() {
    return Common::Singleton<ButtonImages>::Instance();
}

void ButtonImages::Fill(const std::filesystem::path& folder) {
    folder_ = folder;
    bitmaps_ = {{kConvert, {230, 231}}, {kConvertAndMail, {232, 233}}};
}

void ButtonImages::Clear() {
    folder_.clear();
    bitmaps_.clear();
}

std::optional<std::pair<int, int>> ButtonImages::Lookup(int kind) const {
    const auto found = bitmaps_.find(kind);
    if (found == bitmaps_.end())
        return std::nullopt;
    return found->second;
}

std::filesystem::path ButtonImages::BitmapFile(int id) const {
    if (folder_.empty())
        return {};
    return folder_ / "images" / (std::to_string(id) + ".png");
}

}  // namespace OfficeCommon
