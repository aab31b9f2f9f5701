/*
 * Writes the objects found on a page, such as text boxes, rotated text, pictures, vector shapes
 * and tables, to the Word document's main stream. Constructors take an ObjectPlacement and keep
 * what they need of it; picture and vector objects also work out their upright display box through
 * DisplayBox. Each Write then takes the stream from the context and passes its content and z-index
 * to the writer functions. Text boxes and tables are first built in a string stream, because their
 * finished content goes into an enclosing box.
 */
#include "convert/word/extracted_object.h"

#include <cmath>
#include <utility>

#include "convert/word/failure_report.h"
#include "convert/word/main_stream.h"
#include "convert/word/pictures_and_shapes.h"
#include "convert/word/table_writer.h"
#include "convert/word/text_block_paragraphs.h"
#include "convert/word/word_art_exporter.h"
#include "engine/base/geometry/tetragon.h"

namespace Converter::WordConverter {

namespace {

// Exactly on end: such text does not flow (89.95 degrees still does).
bool StandsOnEnd(float angle) {
    return angle == 90.0f || angle == -90.0f || angle == 270.0f || angle == -270.0f;
}

}  // namespace

// Gives the upright box around the turned bounds. Without keepCorner the centre stays in place: a
// box from (0, 0) to (100, 20) turned by 90 degrees spans 40 to 60 across and -40 to 60 down.
Math::Rectangle DisplayBox(const ObjectPlacement& placement, bool keepCorner) {
    const Math::Rectangle& rect = placement.bounds;
    Math::Matrix matrix;
    if (keepCorner) {
        matrix.RotateBox(-placement.angle, rect, false);
    } else {
        matrix.RotateAt(-placement.angle,
                        Math::Point((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2),
                        false);
    }
    Math::Tetragon corners(rect);
    matrix.TransformTetragon(corners);
    Math::Rectangle box = corners.GetBoundingRectangle();
    // The y axis points down here, so the result must have its bottom at the larger value.
    if (box.bottom < box.top)
        std::swap(box.bottom, box.top);
    return box;
}

TextObject::TextObject(const ObjectPlacement& placement)
    : Preprocessing::TextObject(placement), flowing_(!StandsOnEnd(placement.angle)) {}

void TextObject::Write(WriteContext& context, int32_t zIndex) {
    const Math::Rectangle box = GetBounds();
    // The frame extent takes whole degrees, so 89.95 counts as 90 there, while WriteTextBox below
    // gets the exact angle.
    const auto angle = static_cast<int32_t>(std::lround(GetAngle()));
    WideStringStream content;
    WriteTextBoxParagraphs(context, content, GetParagraphs(), MakeTextFrameExtent(angle, box));
    WriteTextBox(context, context.stream->GetStream(), content.Text(), box, GetAngle(), zIndex);
}

RotatedTextObject::RotatedTextObject(const ObjectPlacement& placement)
    : rect_(placement.bounds), angle_(placement.angle), mirrored_(placement.flipped) {}

void RotatedTextObject::Write(WriteContext& context, int32_t zIndex) {
    WideStream& stream = context.stream->GetStream();
    // The shape type must stand in the stream before the first block that uses it. The flag lives
    // in the context, so one object writes the definition and the later ones skip it.
    if (context.wordArtShapeTypePending) {
        WordArtExporter::GenerateWordArtShapeType(stream);
        context.wordArtShapeTypePending = false;
    }
    for (const RotatedTextBlock& block : blocks_)
        WriteWordArtBlock(stream, *context.fonts, block, angle_, mirrored_, zIndex);
}

RasterImageObject::RasterImageObject(const ObjectPlacement& placement, const uint8_t* data,
                                     int32_t length)
    : box_(DisplayBox(placement, true)), placement_(placement), data_(data), dataLength_(length) {}

RasterImageObject::RasterImageObject(const ObjectPlacement& placement, std::filesystem::path path)
    : box_(DisplayBox(placement, false)), placement_(placement), path_(std::move(path)) {}

void RasterImageObject::Write(WriteContext& context, int32_t zIndex) {
    WideStream& stream = context.stream->GetStream();
    // A positive length selects the bytes in memory, anything else the file; the cast therefore
    // never sees a negative number. Both exporters get the original placement, not the turned
    // box_.
    if (dataLength_ > 0)
        Export(context, stream, data_, static_cast<size_t>(dataLength_), placement_, zIndex);
    else
        ExportImageFile(context, stream, path_, placement_, zIndex);
}

VectorImageObject::VectorImageObject(const ObjectPlacement& placement)
    : box_(DisplayBox(placement, true)), mirrored_(placement.flipped), angle_(placement.angle) {}

void VectorImageObject::SetGraphicsParametrs(const Core::GraphicsParameters& parameters,
                                             int32_t paintMode) {
    graphics_ = std::make_shared<GraphicsParametrs>(MakeGraphicsParametrs(parameters, paintMode));
}

void VectorImageObject::TransformCommands(const Math::Matrix& page, const Math::Matrix& element,
                                          int rotation) {
    for (const auto& command : commands_)
        command->Transform(page, element, rotation);
}

void VectorImageObject::Write(WriteContext& context, int32_t zIndex) {
    // Without an earlier call of SetGraphicsParametrs the shape is written with default
    // parameters.
    const GraphicsParametrs graphics = graphics_ ? *graphics_ : GraphicsParametrs{};
    WriteVectorShape(PathCommands(commands_), graphics, context.stream->GetStream(), mirrored_,
                     angle_, zIndex);
}

void TableObject::Write(WriteContext& context, int32_t zIndex) {
    // The Word analyser keeps tables of up to 63 columns: 64 boundaries are written.
    if (columnEdges.size() > 64)
        return;
    WideStringStream box;
    // WriteTable runs first, as its result is the content of the box.
    WriteTableBox(context, box, WriteTable(context, *this), rectangle, zIndex);
    WideStream& stream = context.stream->GetStream();
    // Covers the write to the main stream only: a stream failure there is reported, while other
    // exceptions go on to the caller.
    try {
        stream.Write(box.Text());
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(u"TableObject::Write", u"function fail", failure);
    }
}

}  // namespace Converter::WordConverter
