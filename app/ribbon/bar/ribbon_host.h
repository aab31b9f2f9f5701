#pragma once

#include <cstdint>

class CommandImages;
class wxFrame;
class wxWindow;
struct FrameGalleries;

// What the ribbon builder needs of the main frame.
class RibbonHost {
public:
    virtual ~RibbonHost() = default;
    virtual wxFrame* GetFrameWindow() = 0;
    virtual FrameGalleries& GetGalleries() = 0;
    virtual CommandImages& GetCommandImages() = 0;
    // Puts a command bar (the ribbon, the hidden-mode toolbar) at the top of the frame.
    virtual void PlaceCommandBar(wxWindow* bar) = 0;
    // The bar's height changed (the ribbon was minimised or brought back).
    virtual void CommandBarResized(wxWindow* bar) = 0;
    virtual void SetupTabWorkspace() = 0;
    // A gallery's item was chosen (the toolkit's execute notification of the gallery).
    virtual void OnGalleryExecute(uint32_t galleryId, size_t index) = 0;
    // A command of the ribbon's own menus that the frame carries out (2637: delete the stamp).
    virtual void OnRibbonCommand(uint32_t command, size_t index) = 0;
};
