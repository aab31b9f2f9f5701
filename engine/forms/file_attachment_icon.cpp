/*
 * Writes a small PDF content stream as text and wraps it in a form object that serves as the
 * picture. A coloured panel comes first when a colour is given, then one of four line drawings on
 * top of it. Later operators paint over earlier ones, so this order must stay.
 */
#include "engine/forms/file_attachment_icon.h"

#include <charconv>
#include <string>

#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/render/colour/color.h"

namespace Core {

namespace {

// Each drawing in the 20 x 20 box, in the current stroking colour.
constexpr std::string_view kPushPin =
    "1.6 w 1 J 1 j 4 4 m 9 9 l S\n"
    "7 12 m 12 7 l 15 10 l 10 15 l h S\n"
    "11 14 m 13.5 16.5 l 16.5 13.5 l 14 11 l S\n";
// One open path: each c continues from the point where the previous segment ended.
constexpr std::string_view kPaperclip =
    "1.4 w 1 J 1 j 12 7 m 12 15 l 12 17.5 8 17.5 8 15 c 8 5 l 8 2.5 14.5 2.5 14.5 5 c 14.5 13 l "
    "S\n";
constexpr std::string_view kGraph =
    "1.4 w 1 J 1 j 4 16 m 4 4 l 16 4 l S\n"
    "5.5 6.5 m 8.5 11 l 11.5 8.5 l 15.5 14.5 l S\n";
constexpr std::string_view kTag =
    "1.4 w 1 J 1 j 3.5 10 m 10 16.5 l 16.5 16.5 l 16.5 10 l 10 3.5 l h S\n"
    "12.5 12.5 1.5 1.5 re S\n";

void AppendNumber(std::string& out, float value) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
    out.push_back(' ');
}

}  // namespace

std::shared_ptr<RasterImage> FileAttachmentIcon::Build(Repository* repository,
                                                       std::string_view name, const Color* color) {
    std::string content;
    if (color != nullptr) {
        // The annotation's colour as a panel, the icon drawn dark on it.
        const uint32_t rgb = color->ToRGB(0);
        // Red, green and blue, from the high byte down: 0xFF8000 gives 1, about 0.502 and 0.
        for (const int shift : {16, 8, 0})
            AppendNumber(content, static_cast<float>((rgb >> shift) & 0xFF) / 255.0f);
        content += "rg 0.5 w 0.25 G 0.5 0.5 19 19 re B\n";
    }
    content += "0.1 G\n";
    // The match is exact and case-sensitive; any other name gets the push pin.
    if (name == "Paperclip")
        content += kPaperclip;
    else if (name == "Graph")
        content += kGraph;
    else if (name == "Tag")
        content += kTag;
    else
        content += kPushPin;
    return std::make_shared<RasterImage>(
        std::string(),
        XObjectForm::FromContent(repository, Math::Rectangle(0.0f, 20.0f, 20.0f, 0.0f), content),
        GraphicsParameters());
}

}  // namespace Core
