// The pictures of the ribbon's and the quick access row's commands: each loads at the ribbon's
// large and small sizes from the desktop's icon theme or as a pictogram of ours, and none is a
// square of letters from the program's own strips.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <wx/image.h>

#include "app/ribbon/bar/ribbon_layout.h"
#include "app/shell/ui_images/command_images.h"
#include "app/shell/ui_images/command_pictures.h"

namespace {

using RibbonLayout::Kind;

// The commands that the ribbon shows with a picture, and the quick access row's.
std::set<uint32_t> PicturedCommands() {
    std::set<uint32_t> commands;
    for (const RibbonLayout::Tab& tab : RibbonLayout::Tabs()) {
        for (const RibbonLayout::Group& group : tab.groups) {
            for (const RibbonLayout::Control& control : group.controls) {
                switch (control.kind) {
                    case Kind::Button:
                    case Kind::Popup:
                    case Kind::SplitPopup:
                    case Kind::Gallery:
                    case Kind::ColourPopup:
                    case Kind::ValueButton:
                        commands.insert(control.id);
                        break;
                    default:
                        break;
                }
            }
        }
    }
    for (const uint32_t command : RibbonLayout::QuickAccess()) {
        commands.insert(command);
    }
    return commands;
}

// How many pixels differ by more than a little between two pictures of one size.
int DifferingPixels(const wxImage& a, const wxImage& b) {
    int differing = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            const int d = std::abs(a.GetRed(x, y) - b.GetRed(x, y)) +
                          std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                          std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) +
                          std::abs((a.HasAlpha() ? a.GetAlpha(x, y) : 255) -
                                   (b.HasAlpha() ? b.GetAlpha(x, y) : 255));
            differing += d > 48 ? 1 : 0;
        }
    }
    return differing;
}

int OpaquePixels(const wxImage& image) {
    int opaque = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            opaque += !image.HasAlpha() || image.GetAlpha(x, y) > 128 ? 1 : 0;
        }
    }
    return opaque;
}

TEST(CommandPicturesTest, EveryRibbonAndQuickAccessCommandHasAPictureAtBothSizes) {
    wxImage::AddHandler(new wxPNGHandler);
    CommandImages strips;
    ASSERT_TRUE(LoadToolbarImages(strips, 2250));
    ASSERT_TRUE(LoadToolbarImages(strips, 2254));
    ASSERT_TRUE(LoadToolbarImages(strips, 2267));
    const std::set<uint32_t> commands = PicturedCommands();
    ASSERT_GT(commands.size(), 80u);
    for (const uint32_t command : commands) {
        for (const int size : {32, 16}) {
            SCOPED_TRACE("command " + std::to_string(command) + " at " + std::to_string(size));
            const wxBitmap picture = CommandPictures::Load(command, size);
            ASSERT_TRUE(picture.IsOk());
            EXPECT_EQ(picture.GetWidth(), size);
            EXPECT_EQ(picture.GetHeight(), size);
            const wxImage image = picture.ConvertToImage();
            // Something is drawn, and it is not the strip's square of letters.
            EXPECT_GT(OpaquePixels(image), size * size / 20);
            const wxBitmap letters = strips.Get(command, size, size);
            if (letters.IsOk()) {
                EXPECT_GT(DifferingPixels(image, letters.ConvertToImage()), size * size / 10);
            }
        }
    }
}

TEST(CommandPicturesTest, RegisteringPutsThePicturesInFrontOfTheStrips) {
    wxImage::AddHandler(new wxPNGHandler);
    CommandImages images;
    ASSERT_TRUE(LoadToolbarImages(images, 2250));
    const wxImage letters = images.Get(57601, 32, 32).ConvertToImage();
    EXPECT_TRUE(CommandPictures::Register(images).empty());
    const wxImage open = images.Get(57601, 32, 32).ConvertToImage();
    EXPECT_GT(DifferingPixels(open, letters), 100);
    EXPECT_TRUE(images.Has(2300, 16, 16));
}

}  // namespace
