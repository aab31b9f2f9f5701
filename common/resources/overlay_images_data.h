#pragma once

#include <vector>

#include "common/resources/toolbar_images_data.h"

// The pictures of the full-screen overlays compiled into the program
// (scripts/generate-overlay-pictures): single images, no toolbar tables.
namespace ResourceData {

const std::vector<ImageBlock>& OverlayImageBlocks();

}  // namespace ResourceData
