#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/page/resources/x_object.h"

namespace Graphics {
class Image;
}

namespace Core {

class Color;
class ColorSpace;
class Image1;
class PDFObjectArray;
class PDFObjectResolver;
class PDFObjectStream;
class Repository;

// An image XObject: its samples decoded into memory with the explicit mask, soft mask or
// colour-key mask it names, drawn in the unit square and written back, as its old reference
// when nothing changed, re-encoded otherwise.
//
// An image of a document's file decodes its samples when they are first asked for (drawn,
// measured, saved), not when its page is read: reading a page for its text decodes nothing.
//
// The samples, the display rasters and the masks are guarded by the image's lock, because the
// page renderers and the GUI share one image across pages. Decode ranges and a colour-key Mask
// array are kept on rewrite, and lossless images stay lossless unless optimised saving asks
// for lossy compression.
class XObjectImage final : public XObject {
public:
    // An image being loaded, with no samples yet (the repository's loader).
    XObjectImage();
    // An image made in memory: modified, no masks.
    explicit XObjectImage(std::shared_ptr<Image1> image);
    ~XObjectImage() override;

    int32_t GetSubtype() const override { return kImage; }

    // The samples, decoded from the file first when the load left that for later.
    std::shared_ptr<Image1> GetDecodedImage() const;
    // Replaces the samples; the image is written anew at the next save.
    void SetImage(std::shared_ptr<Image1> image);
    std::shared_ptr<XObjectImage> GetMask() const;
    void SetMask(std::shared_ptr<XObjectImage> mask);
    std::shared_ptr<XObjectImage> GetSoftMask() const;
    void SetSoftMask(std::shared_ptr<XObjectImage> softMask);
    // The colour-key range (Mask as an array), or none.
    std::shared_ptr<Color> GetColorKeyLow() const;
    std::shared_ptr<Color> GetColorKeyHigh() const;
    bool IsModified() const;
    // The filter the samples were stored with (StreamFilterKind), the last one of a chain.
    int32_t GetFilterKind() const;
    // The filter the samples are written with unless an optimised save asks for another: an
    // image made in memory is written losslessly (Flate) unless its samples came from a lossy
    // source, such as a JPEG picture, which may be written as JPEG again.
    void SetFilterKind(int32_t filterKind);
    // The JPEG file the samples were decoded from: written as it stands, as long as the samples
    // stay as they are and no optimised save asks for another encoding, when its frame is the
    // samples' size in their components (grey, RGB or CMYK in the device space, CMYK stored
    // inverted with the decode ranges [1 0 1 0 1 0 1 0]). SetImage forgets it.
    void SetSourceData(std::vector<uint8_t> jpeg);

    // The largest width (height) of the image, its mask and its soft mask.
    int32_t GetMaxWidth() const;
    int32_t GetMaxHeight() const;
    // Whether the image is shown smaller than its pixel size through the matrix (which maps
    // its pixels), or asks for interpolation.
    bool IsDownscaled(const Math::Matrix& matrix) const;
    // Notes a placement of the image through the CTM that maps its unit square into page units
    // (1/72 inch). The next save judges the image's resolution for downsampling by its largest
    // placement noted since the last save, and by the image's own resolution when none was
    // noted; that save forgets the notes. The masks are noted with the image.
    void NotePlacement(const Math::Matrix& ctm);

    void Draw(DrawContext* context, const GraphicsParameters& params,
              const std::atomic<bool>& cancel) override;
    // The unit square.
    Math::Rectangle GetBoundingBox() const override;
    Math::Tetragon GetCornerTetragon() const override;
    void ReleaseCache() override;

    void DoLoad(PDFObject* object, ResourceContext* context) override;
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    void DoUnload() override;

private:
    void ReadColorKey(const PDFObjectArray& mask, PDFObjectResolver& file, int32_t bits);
    // The stream of the samples, encoded as the save asks; none when encoding fails. `lossy`
    // tells whether the samples went through a lossy encoder (converted to 8-bit grey or RGB).
    std::unique_ptr<PDFObjectStream> Encode(bool& lossy);
    // The source JPEG as the stream of the samples, when it shows them; null otherwise.
    std::unique_ptr<PDFObjectStream> SourceStream() const;
    // The filter for rewriting an image that did not change.
    int32_t ChooseFilter(bool keepLossless) const;
    bool CanEncodeLossy() const;
    // Decodes the samples a load left for later; called without this image's lock held. An
    // unload while it runs wins: the samples decoded are dropped.
    void DecodeLeftSamples() const;
    int32_t MaxWidthUnlocked() const;
    int32_t MaxHeightUnlocked() const;

    mutable std::mutex lock_;
    // Taken before lock_ by a decode of the samples left for later.
    mutable std::mutex decodeLock_;
    mutable std::shared_ptr<Image1> image_;
    // The samples of the file's stream that the load left for later: where they are and the
    // attributes the dictionary gives them; none once decoded.
    struct LeftSamples;
    mutable std::unique_ptr<LeftSamples> left_;
    // Whether the samples left for later failed to decode: every draw names the loss.
    mutable bool undecodable_ = false;
    static constexpr int32_t kAllRows = std::numeric_limits<int32_t>::max();
    // How many rows of the samples, from the top, the file's data gave; the others draw nothing.
    mutable int32_t coveredRows_ = kAllRows;
    std::shared_ptr<Graphics::Image> displayImage_;
    std::shared_ptr<Graphics::Image> maskDisplayImage_;
    std::shared_ptr<XObjectImage> mask_;
    std::shared_ptr<XObjectImage> softMask_;
    // The repository that the load took the masks' uses from, given back on unload.
    Repository* masksFrom_ = nullptr;
    std::shared_ptr<Color> colorKeyLow_;
    std::shared_ptr<Color> colorKeyHigh_;
    // The Mask array as it was read, written back as it stands.
    std::unique_ptr<PDFObjectArray> colorKeyArray_;
    // The ColorSpace entry as it was read, with the space it made: written back for a space
    // that cannot write itself (one given directly in the dictionary).
    std::unique_ptr<PDFObject> colorSpaceEntry_;
    std::shared_ptr<ColorSpace> loadedSpace_;
    bool modified_ = false;
    int32_t filterKind_ = 0;
    std::vector<uint8_t> sourceData_;
    // The largest placement noted, across and down in page units; 0 when none.
    float placedAcross_ = 0.0f;
    float placedDown_ = 0.0f;
};

}  // namespace Core
