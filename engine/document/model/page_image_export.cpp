/*
 * Names and writes the image files of a document's pages. A page's label from LabelOf can go to
 * NextFile, and the path that returns to WritePage. NextFile alone uses the object's state, the
 * set of names given so far, so one object has to name every file of an export. WritePage checks
 * the page and its size before it makes an image, and reports a failure it finds as false with a
 * text.
 */
#include "engine/document/model/page_image_export.h"

#include <cmath>
#include <exception>
#include <string_view>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_page_labels.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/paper_backdrop.h"
#include "platform/utf8/utf8.h"

namespace Core {

namespace {

// Characters that cannot stand in a file name on every system the files may travel to.
constexpr std::u16string_view kNotInNames = u"\\/:*?\"<>|";

}  // namespace

PageImageExport::PageImageExport(std::filesystem::path prefix, std::string extension)
    : prefix_(std::move(prefix)), extension_(std::move(extension)) {}

// The label is filtered as UTF-16 and then encoded as UTF-8, so "A/1" with the prefix
// "out/report/r_" and ".png" gives "out/report/r_A1.png".
std::filesystem::path PageImageExport::NextFile(const std::u16string& label, int32_t index) {
    std::string name = prefix_.filename().string();
    if (label.empty()) {
        name += std::to_string(index);
    } else {
        std::u16string cleaned;
        for (const char16_t c : label) {
            if (kNotInNames.find(c) == std::u16string_view::npos) {
                cleaned += c;
            }
        }
        std::string utf8;
        Platform::Utf8::Encode(cleaned, utf8);
        name += utf8;
    }
    std::string unique = name;
    // insert fails for a name already taken. The suffix goes on the first name, not on the last
    // try, so a third "r_1" becomes "r_1_3"; a label "1_2" that meets a given "r_1_2" becomes
    // "r_1_2_2".
    for (int n = 2; !used_.insert(unique).second; ++n) {
        unique = name + "_" + std::to_string(n);
    }
    return prefix_.parent_path() / (unique + extension_);
}

std::u16string PageImageExport::LabelOf(const Document& document, int32_t index) {
    const std::shared_ptr<PDFPageLabels> labels = document.GetPageLabels();
    if (!labels || !labels->IsLoaded() || labels->GetLabels().empty()) {
        return {};
    }
    // Labels are asked for by page number from 1, so index 0 asks for 1.
    return labels->GetLabel(index + 1);
}

std::u16string PageImageExport::PageName(const std::u16string& label, int32_t index) {
    return label.empty() ? Platform::Utf8::Decode(std::to_string(index)) : label;
}

bool PageImageExport::WritePage(Document& document, int32_t index,
                                const std::filesystem::path& file, std::string& error) {
    Page* page = document.GetPage(index);
    if (page == nullptr) {
        error = "there is no such page";
        return false;
    }
    const Math::Size size = page->GetSize();
    const double width = std::round(size.width);
    const double height = std::round(size.height);
    // The limits apply to the rounded sides: 0.4 rounds to 0 and is refused, 30000 passes. This
    // must come before the casts to uint32_t below.
    if (!(width >= 1.0 && height >= 1.0 && width <= kMaxSide && height <= kMaxSide)) {
        error = "the page's image would be " + std::to_string(static_cast<int64_t>(width)) + " x " +
                std::to_string(static_cast<int64_t>(height)) + " pixels";
        return false;
    }
    try {
        Graphics::CairoImage image(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                   Graphics::kImageFormatRgb24);
        if (image.GetLastStatus() != CAIRO_STATUS_SUCCESS) {
            error = "no memory for the page's image";
            return false;
        }
        Graphics::PaperBackdrop::DrawOnto(image, [&](Graphics::Surface& surface) {
            document.Draw(index, surface, 100.0f, 0.0f, Math::Matrix());
        });
        image.Save(file);
        // A failed write shows in the image's status, which is therefore read again after Save;
        // the check above covered only its creation.
        if (image.GetLastStatus() != CAIRO_STATUS_SUCCESS) {
            error = std::string("the file cannot be written: ") +
                    cairo_status_to_string(image.GetLastStatus());
            return false;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace Core
