#pragma once

#include <filesystem>
#include <memory>

namespace Graphics {
class Image;
}

// The two pictures under every document view: the background picture at the client's top left
// and the strip that continues it to the right. Loaded once, when the main window is made; a
// picture that does not load leaves its slot as it was. GUI thread only.
struct BackgroundPictures {
    static constexpr const char* kPictureFile = "vorla-view-background.png";
    static constexpr const char* kStripFile = "vorla-view-background-strip.png";

    static std::shared_ptr<Graphics::Image>& Picture();
    static std::shared_ptr<Graphics::Image>& Strip();

    // The PNG file as an image; null when it cannot be read.
    static std::shared_ptr<Graphics::Image> LoadPng(const std::filesystem::path& path);
};
