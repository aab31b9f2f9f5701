#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/geometry/point.h"

namespace Graphics {
class CairoImageAttributes;
class Image;
class Surface;
}  // namespace Graphics

namespace Math {
class Matrix;
}

namespace Core {

class ColorSpace;
class DrawContext;
class GraphicsParameters;
class Image1;
class PDFObjectArray;
class PDFObjectResolver;
class PDFObjectStream;

// What image XObjects and inline images share: turning a stream of image data into a sampled
// image, the names of their entries, and the pieces of their drawing and writing.
namespace ImageSamples {

// The attributes of an image as its dictionary gives them.
struct Attributes {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerComponent = 1;
    std::shared_ptr<ColorSpace> colorSpace;
    std::vector<Math::Point> decode;
    int32_t intent = 1;
    bool interpolate = false;
    bool imageMask = false;
};

// What a decode made of the stream's data.
struct Outcome {
    // The stream's bytes could not be read, its filters failed on them or their predictor
    // cannot apply, or the data cover fewer samples than the image has: part of the image is
    // lost (what the data gave may still be drawn).
    bool undecoded = false;
    // How many rows, from the top, the data cover whole; the rows below are left unpainted.
    int32_t rows = 0;
};

// A new image of the attributes with the stream's samples. Data already decoded in memory is
// copied; otherwise the stream is decoded through its filters with the file (under the file's
// counted access when it is a document file). An image codec that delivers another number of
// components, or of bits, than the dictionary says decides them (its colour space replaces the
// dictionary's, the decode ranges are dropped). Samples the data does not cover stay zero;
// data beyond the image is ignored. An image whose samples would pass the engine's bound, or
// that has no pixels, is made without decoding anything. Throws CObjects_Exception (code 18)
// for bits per component other than 1, 2, 4, 8 or 16. `outcome`, when given, tells what part
// of the image the data gave.
std::shared_ptr<Image1> Decode(PDFObjectStream& stream, PDFObjectResolver& file,
                               Attributes attributes, Outcome* outcome = nullptr);

// Draws `paint` clipped to the top `rows` rows of an image of `height` rows (in the pixel space
// the surface's matrix gives); nothing when none is covered, all when every row is.
void PaintCoveredRows(Graphics::Surface& surface, int32_t width, int32_t height, int32_t rows,
                      const std::function<void()>& paint);

// Whether the image has pixels and samples.
bool HasSamples(const std::shared_ptr<Image1>& image);

// The filter kind (StreamFilterKind) of the stream's /Filter, full name or abbreviation; of
// the last filter for an array. 0 without a filter or for an unknown one.
int32_t FilterKindOf(const PDFObjectStream& stream, PDFObjectResolver& file);

// Rendering intent codes of the names: "Perceptual" 0, "Saturation" 2, "AbsoluteColorimetric"
// 3 (and "Absolute_Colorimetric" with `underscoreForm`), anything else 1.
int32_t IntentOfName(std::string_view name, bool underscoreForm = false);
// The name written for an intent code; "RelativeColorimetric" for any unknown code.
const char* NameOfIntent(int32_t intent);

// (minimum, maximum) pairs of a decode array whose two elements are numbers; an odd last
// element is ignored.
std::vector<Math::Point> ReadDecodePairs(const PDFObjectArray& array, PDFObjectResolver& file);
std::unique_ptr<PDFObjectArray> DecodeArray(const std::vector<Math::Point>& pairs);

// The samples as stored in PDF (16-bit samples big-endian), encoded by the filter kind as the
// stream makers encode them; none when that fails.
std::unique_ptr<PDFObjectStream> MakeStream(const std::shared_ptr<Image1>& image, int32_t kind);
// The samples as PDF stores them: a copy with 16-bit samples in big-endian order, or the image
// itself for other depths.
std::shared_ptr<Image1> StoredOrder(const std::shared_ptr<Image1>& image);

// The colour an image mask paints: the surface's brush colour while its colours are locked
// (opaque black without a brush), otherwise the fill colour of the parameters (the one in force
// where the form is drawn, when a form's content sets none), opaque.
uint32_t PaintColor(const DrawContext& context, const GraphicsParameters& params);
// The colour-key range of two RGB colours, channel by channel, as opaque ARGB.
std::pair<uint32_t, uint32_t> KeyRange(uint32_t first, uint32_t second);
// Draws the display image, through the mask when there is one, with the attributes when there
// are any: the drawing layer leaves the surface's fill alpha out of drawings with attributes, so
// it goes into their colour matrix; drawings without them keep the alpha and the blend mode.
void Paint(Graphics::Surface& surface, const std::shared_ptr<Graphics::Image>& image,
           const std::shared_ptr<Graphics::Image>& mask,
           const std::shared_ptr<Graphics::CairoImageAttributes>& attributes);

// Whether the point lies in the unit square that the matrix places, edges included.
bool InUnitSquare(const Math::Matrix& ctm, const Math::Point& point);
// Inverts the pixels of the unit square that the matrix places.
void InvertUnitSquare(DrawContext* context, const Math::Matrix& ctm);

}  // namespace ImageSamples

}  // namespace Core
