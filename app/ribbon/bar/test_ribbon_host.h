/*
 * Stands in for the main frame in ribbon tests: it lays the command bar out in the wxFrame it is
 * given, serves galleries and images filled in its constructor, and logs callbacks in public
 * members for a test to read. The frame is borrowed, so it must outlive the host.
 */
#pragma once

// Test support: the frame side of the ribbon in a plain frame, recording what the ribbon asked
// of it.

#include <memory>
#include <utility>
#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "app/ribbon/bar/gallery_items.h"
#include "app/ribbon/bar/ribbon_host.h"
#include "app/ribbon/bar/stamps_gallery_manager.h"
#include "app/shell/ui_images/command_images.h"
#include "app/shell/ui_images/command_pictures.h"

class TestRibbonHost : public RibbonHost {
public:
    explicit TestRibbonHost(wxFrame* frame) : frame_(frame) {
        // The frame owns this sizer. PlaceCommandBar adds to it, so it has to exist before a bar
        // is placed.
        frame_->SetSizer(new wxBoxSizer(wxVERTICAL));
        for (const char* size : {"8", "9", "10"})
            galleries.fontSizes.Add(GalleryItem::Kind::Text, 0, size);
        galleries.stamps = std::make_shared<StampsGalleryManager>();
        LoadToolbarImages(images, 2250);
        LoadToolbarImages(images, 2254);
        LoadToolbarImages(images, 2267);
        CommandPictures::Register(images);
    }
    wxFrame* GetFrameWindow() override { return frame_; }
    FrameGalleries& GetGalleries() override { return galleries; }
    CommandImages& GetCommandImages() override { return images; }
    void PlaceCommandBar(wxWindow* bar) override {
        // Proportion 0 keeps the bar at its own height while wxEXPAND stretches it across the
        // frame; a null bar leads to a new layout and nothing else.
        if (bar != nullptr)
            frame_->GetSizer()->Add(bar, 0, wxEXPAND);
        frame_->Layout();
    }
    void CommandBarResized(wxWindow*) override { frame_->Layout(); }
    void SetupTabWorkspace() override { ++tabWorkspaceSetups; }
    void OnGalleryExecute(uint32_t gallery, size_t index) override {
        executed.emplace_back(gallery, index);
    }
    void OnRibbonCommand(uint32_t command, size_t index) override {
        commands.emplace_back(command, index);
    }

    FrameGalleries galleries;
    CommandImages images;
    int tabWorkspaceSetups = 0;
    std::vector<std::pair<uint32_t, size_t>> executed;
    std::vector<std::pair<uint32_t, size_t>> commands;

private:
    wxFrame* frame_;
};
