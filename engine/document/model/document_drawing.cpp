// The document's entry points for drawing one page.

#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/execution_log.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/render/graphics/cairo_surface.h"

namespace Core {

namespace {

constexpr int32_t kRenderingErrorCode = 76;

// Accepts 0 to count - 1: with two pages, 0 and 1 pass while 2 and -1 throw, and a document
// without pages refuses every index.
void CheckIndex(int32_t index, int32_t count, const char* function, int line, const char* message) {
    if (index < 0 || index >= count) {
        throw CRendering_Exception(kRenderingErrorCode,
                                   FormatExceptionMessage("Document", function, line, message));
    }
}

}  // namespace

bool Document::Draw(int32_t index, Graphics::Surface& surface, float zoom, float angle,
                    const Math::Matrix& matrix) {
    CheckIndex(index, GetPageCount(), "Core::Document::Draw", 829,
               "Page drawing to device context error");
    // Asking for the page may only queue it with the loader, so the Load below still has to bring
    // it in on this thread.
    Page* page = GetPage(index);
    if (page == nullptr) {
        return false;
    }
    // Held until the function returns or throws, so the load and the drawing both read the file
    // under shared access and a save cannot swap the file between them.
    PDFFile::AccessGuard access(*file_);
    page->Load();
    page->DrawToSurface(surface, zoom, angle, matrix, false);
    return true;
}

bool Document::Draw(int32_t index, cairo_t* window, float zoom, float angle,
                    const Math::Point& origin) {
    CheckIndex(index, GetPageCount(), "Core::Document::Draw", 801, "Page image bit-block transfer");
    if (window == nullptr) {
        return false;
    }
    Graphics::CairoSurface surface(window, Math::Size(0.0f, 0.0f));
    Page* page = GetPage(index);
    if (page == nullptr) {
        (void)WriteExecutionLog("Page access error. Page no: " + std::to_string(index));
        return false;
    }
    PDFFile::AccessGuard access(*file_);
    page->Load();
    // A pure shift: an origin of (20, 30) puts the page's corner at (20, 30), with no scaling or
    // turning of its own.
    page->DrawToSurface(
        surface, zoom, angle,
        Math::Matrix::MatrixFromCoefficients(1.0f, 0.0f, 0.0f, 1.0f, origin.x, origin.y), false);
    return false;
}

int32_t Document::PagePixelCopy(int32_t index, Graphics::Surface& surface, float zoom, float angle,
                                const Math::Rectangle& region, const Math::Point& origin) {
    CheckIndex(index, GetPageCount(), "Core::Document::PagePixelCopy", 789,
               "Page image bit-block transfer");
    // Find rather than GetPage, which would ask for the page to be loaded; no file access is
    // taken, since only the cached raster is copied.
    Page* page = pages_.Find(index);
    if (page == nullptr) {
        return 0;
    }
    return page->Draw(surface, zoom, angle, region, origin) ? 1 : 0;
}

}  // namespace Core
