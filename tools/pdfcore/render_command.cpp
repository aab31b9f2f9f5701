// pdfcore render FILE PAGE DPI OUT.png: one page (PAGE from 1) drawn at DPI onto a white image
// and written as PNG. pdfcore render FILE all DPI DIR: every page, as DIR/page-N.png.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/page.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/paper_backdrop.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/tool_support.h"
#include "vorla_version.h"

namespace PdfcoreTool {

namespace {

// Larger images are refused rather than allocated.
constexpr double kMaxSide = 30000.0;
constexpr double kMaxDpi = 4800.0;
constexpr double kDisplayPointRatio = 0.013889 * 72.0;
// The float page size's own error, well below this part of a pixel.
constexpr double kSizeSlack = 1.0 / 1000.0;

bool ParseNumber(const std::string& text, double& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Draws the page through the document onto a white image and saves it; false after reporting.
bool RenderPage(ToolDocument& document, int32_t index, double dpi, const std::filesystem::path& out,
                bool annotations, std::ostream& err) {
    Core::Page* page = document.GetPageRepository().Find(index);
    if (page == nullptr) {
        err << "pdfcore: " << NoPageText(std::to_string(index + 1), document.GetPageCount())
            << "\n";
        return false;
    }
    // The page's display size is at 96 pixels per inch of its units.
    const float zoom = static_cast<float>(dpi / 96.0 * 100.0);
    const Math::Size size = page->GetSize();
    // A part of a pixel at the right and bottom edge is a pixel of the image, as pdftoppm and
    // mutool size it. The display size takes a point as 0.013889 inch, 1.000008 of its true
    // size: measured in true points, a page whose size is a whole number of pixels stays so.
    const double width = std::ceil(size.width * zoom / 100.0 / kDisplayPointRatio - kSizeSlack);
    const double height = std::ceil(size.height * zoom / 100.0 / kDisplayPointRatio - kSizeSlack);
    if (!(width >= 1.0 && height >= 1.0 && width <= kMaxSide && height <= kMaxSide)) {
        err << "pdfcore: page " << index + 1 << " would be " << width << " x " << height
            << " pixels; that cannot be drawn\n";
        return false;
    }
    Graphics::CairoImage image(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                               Graphics::kImageFormatRgb24);
    Graphics::PaperBackdrop::DrawOnto(image, [&](Graphics::Surface& surface) {
        document.Draw(index, surface, zoom, 0.0f, Math::Matrix());
        // Markups and links, as the viewer's annotation objects draw them over the page.
        if (annotations)
            page->DrawAnnotations(surface, zoom, 0.0f, Math::Matrix(), false);
    });
    // The picture is saved all the same; a page part of whose content is lost is named.
    const bool complete = !page->IsLoaded() || page->IsContentComplete();
    // The elements are not needed again: a long file is drawn in the memory of one page.
    page->Unload(false);
    image.Save(out);
    if (!complete)
        ReportLostContent(index + 1, err);
    return complete;
}

}  // namespace

int RunRender(const std::vector<std::string>& given, std::ostream& /*out*/, std::ostream& err) {
    std::vector<std::string> arguments = given;
    const bool annotations = TakeFlag(arguments, "--annotations");
    double page = 0.0;
    double dpi = 0.0;
    const bool all = arguments.size() == 4 && arguments[1] == "all";
    std::string why;
    if (arguments.size() != 4)
        why = "FILE, PAGE, DPI and OUT are needed";
    else if (!all && (!ParseNumber(arguments[1], page) || page < 1.0 || page != std::floor(page)))
        why = "PAGE is a page number from 1 or all, not '" + arguments[1] + "'";
    else if (!ParseNumber(arguments[2], dpi) || !(dpi > 0.0 && dpi <= kMaxDpi))
        why = "DPI is a resolution above 0 and up to 4800, not '" + arguments[2] + "'";
    if (!why.empty()) {
        err << "pdfcore: " << why << "\n"
            << "usage: pdfcore render [--annotations] FILE PAGE DPI OUT.png | pdfcore render "
               "[--annotations] FILE all DPI DIR (PAGE from 1, DPI up to 4800)\n";
        return 2;
    }
    std::unique_ptr<EngineSession> engine;
    try {
        engine = std::make_unique<EngineSession>();
    } catch (const std::exception& e) {
        err << "pdfcore: the engine cannot start: " << e.what() << "\n";
        return 1;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err)) {
        return 1;
    }
    try {
        if (!all) {
            const int32_t count = document.GetPageCount();
            if (page > count) {
                err << "pdfcore: " << NoPageText(arguments[1], count) << "\n";
                return 2;
            }
            return RenderPage(document, static_cast<int32_t>(page) - 1, dpi, arguments[3],
                              annotations, err)
                       ? 0
                       : 1;
        }
        const std::filesystem::path folder = arguments[3];
        std::filesystem::create_directories(folder);
        int status = 0;
        for (int32_t i = 0; i < document.GetPageCount(); ++i) {
            try {
                if (!RenderPage(document, i, dpi,
                                folder / ("page-" + std::to_string(i + 1) + ".png"), annotations,
                                err)) {
                    status = 1;
                }
            } catch (const Core::CCore_Exception& e) {
                // The others are drawn all the same.
                err << "pdfcore: page " << i + 1 << " cannot be drawn: " << FailureText(e) << "\n";
                status = 1;
            }
        }
        return status;
    } catch (const Core::CCore_Exception& e) {
        err << "pdfcore: cannot draw the page: " << FailureText(e) << "\n";
    } catch (const std::exception& e) {
        err << "pdfcore: cannot draw the page: " << e.what() << "\n";
    }
    return 1;
}

}  // namespace PdfcoreTool
