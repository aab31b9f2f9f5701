/*
 * Writes pictures, text boxes and vector paths as VML shapes into the stream of a Word document.
 * For a package the bytes of a picture go to an image part and its shape refers to that part by
 * id; for the single-file dialect they go into the stream as Base64 ahead of the shape that names
 * them. Picture and box elements are rendered to one string from a VmlShapeProperties, and
 * WriteElement writes it or takes it back. A picture's data has to be in place before its shape is
 * written, and a picture without data gets no shape.
 */
#include "convert/word/pictures_and_shapes.h"

#include <cmath>
#include <fstream>
#include <ios>
#include <iterator>
#include <system_error>

#include "common/filelock/file_locker.h"
#include "convert/word/failure_report.h"
#include "convert/word/main_stream.h"
#include "convert/word/open_xml_document.h"
#include "convert/word/vml_shape_properties.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/render/colour/color.h"

namespace Converter::WordConverter {

namespace fs = std::filesystem;

namespace {

// The element's attributes and style as pictures write them, then its fill and stroke.
std::u16string ImageElement(VmlShapeProperties& properties, const char16_t* start) {
    // The shape element is left open at the end: the caller appends the image data and the closing
    // tag.
    VmlAttributes& attributes = properties.Attributes();
    std::u16string text = start;
    text += attributes.Render(
        {u"id", u"strokeweight", u"stroked", u"filled", u"fillcolor", u"strokecolor"});
    text += properties.RenderStyle({u"mso-position-horizontal-relative",
                                    u"mso-position-vertical-relative", u"rotation", u"position",
                                    u"left", u"top", u"width", u"height", u"flip", u"z-index"});
    text += u">\n";
    // Fill and stroke render the same opacity value, so it is set anew right before each of them.
    // Afterwards it holds the stroke's opacity.
    attributes.SetOpacity(attributes.GetFillOpacity());
    text += u"<v:fill " + attributes.Render({u"opacity"}) + u"/>\n";
    attributes.SetOpacity(attributes.GetStrokeOpacity());
    text += u"<v:stroke " +
            attributes.Render({u"opacity", u"joinstyle", u"miterlimit", u"dashstyle", u"endcap"}) +
            u"/>\n";
    return text;
}

// Takes the element as one finished string, so that a stream failure can be undone back to the
// position before it. False tells the caller that nothing of the element remains.
bool WriteElement(WideStream& stream, const std::u16string& text, const char16_t* operation) {
    const int64_t start = stream.Tell();
    try {
        stream.Write(text);
        return true;
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(operation, u"function fail", failure);
        stream.Rollback(start);
        return false;
    }
}

// With the error code a file that is missing or in use does not throw; removal is an attempt whose
// result is ignored.
void RemoveFile(const fs::path& path) {
    std::error_code error;
    fs::remove(path, error);
}

}  // namespace

GraphicsParametrs MakeGraphicsParametrs(const Core::GraphicsParameters& parameters,
                                        int32_t paintMode) {
    GraphicsParametrs graphics;
    graphics.parameters = parameters;
    graphics.paintMode = paintMode;
    Math::Point width(parameters.lineWidth, 1.0f);
    const Math::Matrix& m = parameters.ctm;
    // A mirroring matrix can make the sum negative, while a stroke weight has no sign, so its size
    // alone is kept.
    graphics.lineWidth = std::fabs(width.x * m.a() + m.c());
    return graphics;
}

// Turns three bytes into four signs. The single byte 0x4D fills the group as 0x4D0000, whose first
// two six-bit parts are 19 and 16, and gives TQ==. No bytes give an empty text.
std::u16string EncodeBase64(const uint8_t* bytes, size_t count) {
    constexpr char16_t kAlphabet[] =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::u16string text;
    // Four signs for each group of three bytes, a started one included: 4 bytes need (4 + 2) / 3 *
    // 4 = 8.
    text.reserve((count + 2) / 3 * 4);
    for (size_t i = 0; i < count; i += 3) {
        const uint32_t b0 = bytes[i];
        // Bytes past the end are taken as 0 just to fill the group; padding replaces the signs
        // that hold nothing but them.
        const uint32_t b1 = i + 1 < count ? bytes[i + 1] : 0;
        const uint32_t b2 = i + 2 < count ? bytes[i + 2] : 0;
        const uint32_t group = (b0 << 16) | (b1 << 8) | b2;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        // Padded as the standard says: decoders that insist on whole groups keep the picture.
        text += i + 1 < count ? kAlphabet[(group >> 6) & 63] : u'=';
        text += i + 2 < count ? kAlphabet[group & 63] : u'=';
    }
    return text;
}

// Reads Base64 with or without padding and skips blanks and line ends. An empty text is valid and
// gives an empty vector, which differs from the empty optional for text that is not Base64.
std::optional<std::vector<uint8_t>> DecodeBase64(std::u16string_view text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int count = 0;
    bool padded = false;
    for (const char16_t c : text) {
        if (c == u' ' || c == u'\n' || c == u'\r' || c == u'\t')
            continue;
        int value = -1;
        if (c >= u'A' && c <= u'Z')
            value = c - u'A';
        else if (c >= u'a' && c <= u'z')
            value = c - u'a' + 26;
        else if (c >= u'0' && c <= u'9')
            value = c - u'0' + 52;
        else if (c == u'+')
            value = 62;
        else if (c == u'/')
            value = 63;
        else if (c == u'=') {
            // Padding is noted but not counted; the length of the last group is known from its
            // data signs alone.
            padded = true;
            continue;
        }
        // Data after padding, or a character of no alphabet: no Base64 text.
        if (value < 0 || padded)
            return std::nullopt;
        group = (group << 6) | static_cast<uint32_t>(value);
        // Four signs of six bits make 24 bits, three bytes, taken from the top down. Clearing the
        // group keeps the next one free of old bits.
        if (++count == 4) {
            bytes.push_back(static_cast<uint8_t>(group >> 16));
            bytes.push_back(static_cast<uint8_t>(group >> 8));
            bytes.push_back(static_cast<uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // A single sign left over holds six bits, too few for a byte, so the text was cut short.
    if (count == 1)
        return std::nullopt;
    if (count == 2) {
        // Two signs hold 12 bits, of which the lowest 4 are filler: T and Q make 19 * 64 + 16 =
        // 1232, and 1232 >> 4 is 77, the byte 0x4D.
        bytes.push_back(static_cast<uint8_t>(group >> 4));
    } else if (count == 3) {
        // Three signs hold 18 bits, two bytes and 2 bits of filler; the casts cut off what lies
        // above each byte.
        bytes.push_back(static_cast<uint8_t>(group >> 10));
        bytes.push_back(static_cast<uint8_t>(group >> 2));
    }
    return bytes;
}

void GenerateImageProperty(VmlShapeProperties& properties) {
    // A shape holding image data, as the dialect's own pictures are: readers of the dialect
    // take the picture from its imagedata and drop a bare image element.
    const std::u16string source = properties.Attributes().Render({u"src"});
    // The source is not among the attributes that ImageElement renders, so it stands on the
    // imagedata alone.
    std::u16string element = ImageElement(properties, u"<v:shape ");
    element += u"<v:imagedata " + source + u"/>\n</v:shape>\n\n";
    WriteElement(properties.Stream(), element, u"GenerateImageProperty");
}

// The id must be that of a part in the package. Callers register a new part after this has
// returned true, so a failed shape leaves no registered part behind.
bool GenerateImageForOpenXML(VmlShapeProperties& properties, const std::u16string& id) {
    return WriteElement(properties.Stream(),
                        ImageElement(properties, u"<v:shape ") + u"<v:imagedata r:id=\"" + id +
                            u"\"/>\n</v:shape>\n\n",
                        u"GenerateImageForOpenXML");
}

bool WriteBinData(WideStream& stream, const uint8_t* bytes, size_t count,
                  const std::u16string& name) {
    std::u16string text;
    // The encoded text needs eight bytes of memory for three of the picture, so a large one can
    // exhaust memory; that ends in a report and a false result, with the stream untouched.
    try {
        text = u"<w:binData w:name=\"wordml://" + EscapeXmlText(name) + u"\">" +
               EncodeBase64(bytes, count) + u"</w:binData>\n";
    } catch (const std::bad_alloc&) {
        ReportFailure(u"GenerateInlineImage()", u"function fail");
        return false;
    }
    return WriteElement(stream, text, u"GenerateInlineImage()");
}

// Reads the whole file into memory and passes it to WriteBinData. A missing, unreadable or empty
// file gives false before anything is written.
bool GenerateInlineImage(WideStream& stream, const fs::path& path, const std::u16string& name) {
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed without being at its end, which is
    // what this tells apart.
    if (!in.good() && !in.eof())
        return false;
    if (bytes.empty())
        return false;
    return WriteBinData(stream, bytes.data(), bytes.size(), name);
}

void WriteInlineImage(VmlShapeProperties& properties, const uint8_t* bytes, size_t count,
                      const fs::path& path) {
    const std::u16string leaf = path.filename().u16string();
    // The data goes first, and its name is the same leaf that the shape gets as its source below;
    // the two must match for the picture to be found.
    if (!WriteBinData(properties.Stream(), bytes, count, leaf))
        return;
    properties.Attributes().SetImageSource(leaf);
    GenerateImageProperty(properties);
}

void WriteInlineImageFile(VmlShapeProperties& properties, const fs::path& path) {
    const std::u16string leaf = path.filename().u16string();
    // Differs from WriteInlineImage in that the bytes come from the file itself, not from the
    // caller.
    if (!GenerateInlineImage(properties.Stream(), path, leaf))
        return;
    properties.Attributes().SetImageSource(leaf);
    GenerateImageProperty(properties);
}

void Export(const WriteContext& context, WideStream& stream, const uint8_t* bytes, size_t count,
            const ObjectPlacement& placement, int32_t zIndex) {
    VmlShapeProperties properties(stream);
    SetUpImageShape(properties, placement, zIndex);
    if (context.packageOutput) {
        const ImagePart part = context.package->AddImage(u".jpeg");
        std::ofstream file(part.fullPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
        // Closing flushes the last buffered bytes, so a full disk may show only now; the state is
        // therefore tested after it.
        file.close();
        if (!file) {
            // A picture without its data gets no shape: the next picture takes the number.
            ReportStreamFailure(u"Export", u"function fail",
                                std::ios_base::failure("cannot write " + part.fullPath.string()));
            RemoveFile(part.fullPath);
            return;
        }
        // StoredOnce may answer with another part than the new one. The shape then refers to that
        // part, and the new one is not registered, as the comparison of ids shows.
        const ImagePart stored = context.package->StoredOnce(part);
        if (GenerateImageForOpenXML(properties, stored.id) && stored.id == part.id)
            context.package->RegisterImage(part);
        return;
    }
    fs::path path;
    try {
        // In this dialect the path lends its file name to the embedded data; the bytes are not
        // written to it here.
        path = Core::PDFCore::MakeTempFilePath(u"jpg");
    } catch (const std::exception&) {
        ReportFailure(u"Export", u"function fail");
        return;
    }
    // Without bytes neither data nor shape is written.
    if (count > 0)
        WriteInlineImage(properties, bytes, count, path);
}

// Takes over the image file: it is copied into the package or embedded in the stream, then
// unlocked and removed whether that worked or not. A caller cannot export the same file twice.
void ExportImageFile(const WriteContext& context, WideStream& stream, const fs::path& imagePath,
                     const ObjectPlacement& placement, int32_t zIndex) {
    VmlShapeProperties properties(stream);
    SetUpImageShape(properties, placement, zIndex);
    const std::u16string image = imagePath.u16string();
    if (context.packageOutput) {
        const ImagePart part = context.package->AddImage(imagePath.extension().u16string());
        const std::u16string target = part.fullPath.u16string();
        // The target is locked before the copy fills it, which is why the copy below has to accept
        // an existing file.
        if (context.locker != nullptr)
            context.locker->CreateAndLock(target);
        std::error_code error;
        // The size alone is not enough: on failure file_size returns the largest value, which is
        // above 0, so the error code is asked after it. An empty copy counts as failed.
        const bool copied =
            fs::copy_file(imagePath, part.fullPath, fs::copy_options::overwrite_existing, error) &&
            fs::file_size(part.fullPath, error) > 0 && !error;
        // A picture whose data did not arrive gets no shape and no part: the empty file goes
        // and the next picture takes the number.
        const ImagePart stored = copied ? context.package->StoredOnce(part) : part;
        if (copied && GenerateImageForOpenXML(properties, stored.id) && stored.id == part.id)
            context.package->RegisterImage(part);
        // Both locks are given up before any file is removed below.
        if (context.locker != nullptr) {
            context.locker->Unlock(target);
            context.locker->Unlock(image);
        }
        if (!copied) {
            ReportFailure(u"ExportImageFile", imagePath.u16string());
            RemoveFile(part.fullPath);
        }
        RemoveFile(imagePath);
        return;
    }
    // The file is read completely into the stream here, so it is no longer needed afterwards.
    WriteInlineImageFile(properties, imagePath);
    if (context.locker != nullptr)
        context.locker->Unlock(image);
    RemoveFile(imagePath);
}

void SetUpTextBox(VmlShapeProperties& properties, const Math::Rectangle& frame, int32_t zIndex) {
    properties.SetPositioning(2);
    properties.SetZIndex(zIndex);
    properties.SetMargins(0, 0, 0, 0);
    properties.SetPaddings(0, 0, 0, 0);
    properties.Attributes().SetStroke(false);
    properties.Attributes().SetFill(false);
    properties.SetLocation(frame.left, frame.top);
    // The box is 0.05 larger than its frame each way: a frame from 2 to 5 becomes 3.05 wide, with
    // its left and top edges in place.
    properties.SetSize(frame.right - frame.left + 0.05f, frame.bottom - frame.top + 0.05f);
}

void SetTextFlowByAngle(VmlShapeProperties& properties, float angle) {
    // Rounding lets an angle such as 89.7 count as 90. Angles are not reduced by full turns, so
    // just the four values tested here set a flow and others leave the text horizontal.
    const long rounded = std::lround(angle);
    if (rounded == 90 || rounded == -270) {
        properties.SetLayoutFlow(1);
    } else if (rounded == 270 || rounded == -90) {
        properties.SetLayoutFlowAlt(0);
        properties.SetLayoutFlow(1);
    }
}

// The content is inserted as it stands, so it must already be complete paragraph or table markup
// with its text escaped. The outline is the full square of the 21600 by 21600 coordinate space,
// which the style's width and height scale to the box.
void GenerateTextBox(VmlShapeProperties& properties, const std::u16string& content) {
    std::u16string text =
        u"<v:shape coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\" ";
    text += properties.Attributes().Render({u"id", u"stroked", u"filled"});
    text += properties.RenderStyle(
        {u"position", u"left", u"top", u"width", u"height", u"margin-left", u"margin-top",
         u"margin-right", u"margin-bottom", u"z-index", u"flip",
         u"mso-position-horizontal-relative", u"mso-position-vertical-relative"});
    text += u">\n<v:textbox ";
    text += properties.RenderStyle({u"layout-flow", u"padding-left", u"padding-top",
                                    u"padding-right", u"padding-bottom", u"mso-layout-flow-alt",
                                    u"margin-left", u"margin-top", u"margin-right",
                                    u"margin-bottom", u"mso-fit-shape-to-text"});
    text += u">\n<w:txbxContent>\n" + content + u"</w:txbxContent>\n</v:textbox>\n</v:shape>\n\n";
    WriteElement(properties.Stream(), text, u"GenerateTextBox");
}

// Moves the edges outwards by Writer's inset, so the room left inside equals the frame. A table
// keeps its left and right edges and grows at the top and bottom only.
Math::Rectangle WidenedForWriter(const Math::Rectangle& frame, bool table) {
    Math::Rectangle widened = frame;
    if (!table) {
        widened.left -= kWriterTextBoxInset;
        widened.right += kWriterTextBoxInset;
    }
    widened.top -= kWriterTextBoxInset;
    widened.bottom += kWriterTextBoxInset;
    return widened;
}

void WriteTextBox(const WriteContext& context, WideStream& stream, const std::u16string& content,
                  const Math::Rectangle& frame, float angle, int32_t zIndex) {
    // An empty content writes no box at all, here and in WriteTableBox.
    if (content.empty())
        return;
    VmlShapeProperties properties(stream);
    const long rounded = std::lround(angle);
    const bool turned = rounded == 90 || rounded == -270 || rounded == 270 || rounded == -90;
    // A box of turned text is a shape of its own path in the page documents handed to Writer
    // too, and Writer keeps its margin inside it there as well: a box only as wide as its line
    // cut each letter along the line. There the line runs from the box's top to its bottom,
    // and a line that fills the box less Writer's inset there wraps its last letter.
    Math::Rectangle box = context.packageOutput || turned ? WidenedForWriter(frame, false) : frame;
    // Only top and bottom are replaced, since they are the ends of a turned line; left and right
    // keep the widening from above.
    if (turned && !context.packageOutput) {
        box.top = frame.top - kWriterTurnedLineInset;
        box.bottom = frame.bottom + kWriterTurnedLineInset;
    }
    SetUpTextBox(properties, box, zIndex);
    SetTextFlowByAngle(properties, angle);
    GenerateTextBox(properties, content);
}

void WriteTableBox(const WriteContext& context, WideStream& stream, const std::u16string& content,
                   const Math::Rectangle& frame, int32_t zIndex) {
    if (content.empty())
        return;
    // A table box has no angle, so no text flow is set. It is widened for a package alone;
    // otherwise the frame is used as it is.
    VmlShapeProperties properties(stream);
    SetUpTextBox(properties, context.packageOutput ? WidenedForWriter(frame, true) : frame, zIndex);
    GenerateTextBox(properties, content);
}

// Gives the start and end of a text line in its reading direction, and whether it runs up the
// page. A frame with left 2, top 3, right 5 and bottom 9 gives 3 to 9 at 90 degrees, 9 to 3 with
// the flag at 270, and 2 to 5 at other angles. The angle has to be rounded already.
TextFrameExtent MakeTextFrameExtent(int32_t roundedAngle, const Math::Rectangle& frame) {
    if (roundedAngle == 90 || roundedAngle == -270)
        return {frame.top, frame.bottom, false};
    if (roundedAngle == 270 || roundedAngle == -90)
        return {frame.bottom, frame.top, true};
    return {frame.left, frame.right, false};
}

void SetUpVectorShape(VmlShapeProperties& properties, const GraphicsParametrs& graphics,
                      int32_t zIndex) {
    VmlAttributes& attributes = properties.Attributes();
    const Core::GraphicsParameters& parameters = graphics.parameters;
    attributes.SetStrokeWeight(graphics.lineWidth);
    attributes.SetMiterLimit(parameters.miterLimit);
    // PDF's caps and joins in VML's numbering.
    switch (parameters.lineCap) {
        // PDF counts butt, round and projecting square, so the last two change places here.
        // Another value leaves the attribute as it was.
        case 0:
            attributes.SetEndCap(0);
            break;
        case 1:
            attributes.SetEndCap(2);
            break;
        case 2:
            attributes.SetEndCap(1);
            break;
        default:
            break;
    }
    // PDF counts miter, round and bevel; each of the three gets a different number in VML.
    switch (parameters.lineJoin) {
        case 0:
            attributes.SetJoinStyle(1);
            break;
        case 1:
            attributes.SetJoinStyle(2);
            break;
        case 2:
            attributes.SetJoinStyle(0);
            break;
        default:
            break;
    }
    properties.SetPositioning(2);
    const int32_t mode = graphics.paintMode;
    // Modes 3 and 4 fill, 1 and 2 stroke, 5 to 8 do both, and other values do neither. The stroke
    // test below completes this one, so a new mode has to be placed in both.
    attributes.SetFill(mode >= 3 && mode <= 8);
    // Without a colour the attribute is not set. The mask keeps the 24 colour bits and drops
    // whatever the top byte holds.
    if (parameters.fillColor) {
        attributes.SetFillColor(static_cast<int32_t>(
            parameters.fillColor->ToRGB(parameters.renderingIntent) & 0xFFFFFF));
    }
    attributes.SetStroke(mode == 1 || mode == 2 || (mode >= 5 && mode <= 8));
    if (parameters.strokeColor) {
        attributes.SetStrokeColor(static_cast<int32_t>(
            parameters.strokeColor->ToRGB(parameters.renderingIntent) & 0xFFFFFF));
    }
    attributes.SetStrokeOpacity(parameters.strokeAlpha);
    attributes.SetFillOpacity(parameters.fillAlpha);
    // The number of entries picks the style and their lengths are not used: one or two give one
    // style, three or more another, and an empty array leaves the line solid.
    if (parameters.dashArray.size() == 1 || parameters.dashArray.size() == 2)
        attributes.SetDashStyle(2);
    else if (parameters.dashArray.size() >= 3)
        attributes.SetDashStyle(3);
    properties.SetZIndex(zIndex);
}

void WriteVectorShape(const PathCommands& commands, const GraphicsParametrs& graphics,
                      WideStream& stream, bool, float, int32_t zIndex) {
    VmlShapeProperties properties(stream);
    VmlPathBuilder builder;
    SetUpVectorShape(properties, graphics, zIndex);
    // The commands add to one path, each going on from where the one before it ended, so they must
    // be emitted in their given order and before PathToShape writes the shape.
    for (const auto& command : commands)
        command->Emit(builder);
    builder.PathToShape(properties);
}

}  // namespace Converter::WordConverter
