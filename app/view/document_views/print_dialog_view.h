#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/view/document_views/dialog_view.h"
#include "app/view/document_views/raster_reference.h"
#include "engine/base/geometry/rectangle.h"

namespace Graphics {
class Image;
}

// What the print preview tells the print dialog that holds it.
class PrintPreviewOwner {
public:
    virtual ~PrintPreviewOwner() = default;
    // The preview's current position (from 1) changed.
    virtual void UpdatePreviewCaption(int32_t position) = 0;
};

// The live picture of the printed sheet inside the print dialog: the paper at the dialog's
// paper size with the current page of the shown pages placed on it, rulers along two edges,
// the paper around the page textured and tinted green, the parts of the page off the paper
// tinted red, and the pages flipped through with the scroll bar. The pages are drawn in black
// and white when the dialog prints colour as black.
class PrintDialogView final : public DialogView {
public:
    static constexpr int32_t kSheetMargin = 23;
    static constexpr uint32_t kRulerColour = 0xFFA4C3F0u;
    static constexpr uint32_t kSheetTint = 0x1500FF00u;
    static constexpr uint32_t kOverflowTint = 0x15FF0000u;
    static constexpr uint32_t kSheetOutline = 0x64000000u;
    static constexpr const char* kTextureFile = "vorla-paper-texture.png";

    PrintDialogView(const std::shared_ptr<DocumentController>& controller, wxWindow* owner,
                    PrintPreviewOwner* dialog);

    // Shows every page of the document; true.
    bool OnInitDialog();
    // The pages (indices) to flip through, in order.
    void SetPages(const std::vector<int32_t>& pages);
    // Only a change lays the pages out again.
    void SetReversed(bool reversed);
    void SetBlackAndWhite(bool blackAndWhite);
    bool IsReversed() const noexcept { return reversePages_; }
    bool IsBlackAndWhite() const noexcept { return printColourAsBlack_; }

    void Refresh() override;
    void UpdateNavigationControls() override;
    void Draw(Graphics::Surface& screen) override;
    // Queues the rasters of the pages laid out on the document's renderer, which draws them
    // while the dialog is being shown; the next paint finishes what is left. GUI thread.
    void RequestRasters();

    // How often the pages were laid out, and the sheet of the last drawing (client pixels).
    int32_t GetRefreshCount() const noexcept { return refreshes_; }
    // How many rasters RequestRasters queued: a page whose raster covered the request already
    // is not counted.
    int32_t GetRastersAsked() const noexcept { return rastersAsked_; }
    const Math::Rectangle& GetSheetRectangle() const noexcept { return sheet_; }

    // The paper texture with the sheet's tint over it, read and tinted once for the process from
    // beside the program; null when missing.
    static const std::shared_ptr<Graphics::Image>& PaperTexture();
    // Reads the texture, matches the rulers' face and draws their numbers once, off screen, so
    // that the process's first preview waits for none of it (about 6 % of the process's first
    // Print command). For the program's idle time.
    static void Prepare();

private:
    PrintPreviewOwner* dialog_;
    bool reversePages_ = false;
    bool printColourAsBlack_ = false;
    int32_t refreshes_ = 0;
    int32_t rastersAsked_ = 0;
    Math::Rectangle sheet_;
    // What the queued rasters are made like: image surfaces, which the renderer may draw into.
    RasterReference rasterReference_;
};
