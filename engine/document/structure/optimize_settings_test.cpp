// The optimised-save settings: the defaults the dialog starts from, and the scope that switches
// optimised saving on for one save.
#include "engine/document/structure/optimize_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Core {
namespace {

// These are the values of the process-wide object, so a test that changes one must put it back.
TEST(OptimizeSettings, DefaultImageSettings) {
    const ImageOptimizeSettings& images = OptimizeSettings::GetImageSettings();
    for (const ImageOptimizeSettings::Group* group : {&images.colour, &images.greyscale}) {
        EXPECT_EQ(group->downsample, 0);
        EXPECT_EQ(group->targetResolution, 150);
        EXPECT_EQ(group->aboveResolution, 225);
        EXPECT_EQ(group->compression, 0);
        EXPECT_EQ(group->quality, 2);
        EXPECT_EQ(group->tileSize, 256);
    }
    EXPECT_EQ(images.monochrome.downsample, 0);
    EXPECT_EQ(images.monochrome.targetResolution, 300);
    EXPECT_EQ(images.monochrome.aboveResolution, 450);
    EXPECT_EQ(images.monochrome.compression, 0);
    EXPECT_FALSE(OptimizeSettings::IsEnabled());
    EXPECT_FALSE(images.IsSectionEnabled());
}

TEST(OptimizeSettings, ScopeSwitchesOnAndOffAlsoWhenTheSaveThrows) {
    MetadataOptimizeSettings& metadata = OptimizeSettings::GetMetadataSettings();
    metadata.SetRemoveImages(true);
    // The flag alone enables nothing, as both the global switch and the section switch are still
    // off.
    EXPECT_FALSE(metadata.IsEnabled());
    try {
        // The scope needs a name to live until the end of the block; an unnamed temporary would
        // end before the checks.
        const OptimizedSaveScope scope;
        EXPECT_TRUE(OptimizeSettings::IsEnabled());
        EXPECT_TRUE(OptimizeSettings::GetImageSettings().IsSectionEnabled());
        EXPECT_TRUE(metadata.IsEnabled());
        // Unwinding destroys the scope before the handler is entered, so the switches are already
        // off at the checks below.
        throw std::runtime_error("save failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(OptimizeSettings::IsEnabled());
    EXPECT_FALSE(OptimizeSettings::GetImageSettings().IsSectionEnabled());
    // Checked apart from IsEnabled, which is false as soon as one switch is off and would hide a
    // section left on.
    EXPECT_FALSE(metadata.IsSectionEnabled());
    EXPECT_FALSE(metadata.IsEnabled());
    // The choices themselves stay for the next optimised save of this run.
    EXPECT_TRUE(metadata.GetRemoveImages());
    metadata.SetRemoveImages(false);
}

}  // namespace
}  // namespace Core
