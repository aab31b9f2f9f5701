#include "app/print/print_manager.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/print.h>

#include <algorithm>
#include <cmath>

#include "Common/logger/logger.h"
#include "app/document/pdf_document.h"
#include "app/document_controller/document_controller.h"
#include "graphics/cairo_image.h"
#include "graphics/cairo_surface.h"
#include "pdf_document/page.h"

namespace {

// The pages of the document as the print framework asks for them, numbered from 1.
class DocumentPrintout : public wxPrintout {
public:
    DocumentPrintout(PDFDocument& document, const wxString& title)
        : wxPrintout(title), document_(document) {}

    bool HasPage(int page) override { return page >= 1 && page <= document_.GetPageCount(); }

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override {
        *minPage = 1;
        *maxPage = document_.GetPageCount();
        *pageFrom = 1;
        *pageTo = document_.GetPageCount();
    }

    bool OnPrintPage(int number) override {
        wxDC* dc = GetDC();
        Core::Page* page = document_.GetPageRepository().Find(number - 1);
        if (dc == nullptr || page == nullptr) {
            return false;
        }
        int ppiX = 0;
        int ppiY = 0;
        GetPPIPrinter(&ppiX, &ppiY);
        int paperWidth = 0;
        int paperHeight = 0;
        GetPageSizePixels(&paperWidth, &paperHeight);
        const Math::Size size = page->GetSize();
        if (ppiX <= 0 || paperWidth <= 0 || paperHeight <= 0 || size.width <= 0.0f ||
            size.height <= 0.0f) {
            return false;
        }
        // The page's display size is at 96 pixels per inch of its units.
        // A raster of at most the printer's resolution, drawn to fit the paper.
        const int resolution = std::clamp(std::max(ppiX, ppiY), 72, PrintManager::kMaxResolution);
        const float zoom = static_cast<float>(resolution) / 96.0f * 100.0f;
        const int width = static_cast<int>(std::lround(size.width * zoom / 100.0f));
        const int height = static_cast<int>(std::lround(size.height * zoom / 100.0f));
        if (width < 1 || height < 1) {
            return false;
        }
        Graphics::CairoImage raster(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                    Graphics::kImageFormatRgb24);
        {
            Graphics::CairoSurface surface(raster);
            surface.Clear(0xFFFFFFFFu);
            if (!document_.Draw(number - 1, surface, zoom, 0.0f, Math::Matrix())) {
                return false;
            }
        }
        page->Unload(false);
        wxImage image(width, height, false);
        {
            const Graphics::LockedBits bits = raster.LockBits(false);
            if (bits.second == nullptr) {
                return false;
            }
            unsigned char* out = image.GetData();
            for (int y = 0; y < height; ++y) {
                const uint8_t* row = bits.second + static_cast<ptrdiff_t>(y) * bits.first;
                for (int x = 0; x < width; ++x, out += 3) {
                    // Blue, green and red bytes per pixel.
                    out[0] = row[x * 3 + 2];
                    out[1] = row[x * 3 + 1];
                    out[2] = row[x * 3];
                }
            }
            raster.UnlockBits();
        }
        const double scale = std::min(static_cast<double>(paperWidth) / width,
                                      static_cast<double>(paperHeight) / height);
        dc->SetUserScale(scale, scale);
        dc->SetDeviceOrigin(static_cast<wxCoord>((paperWidth - width * scale) / 2.0),
                            static_cast<wxCoord>((paperHeight - height * scale) / 2.0));
        dc->DrawBitmap(wxBitmap(image), 0, 0, false);
        return true;
    }

private:
    PDFDocument& document_;
};

}  // namespace

bool PrintManager::Run() {
    PDFDocument* document = controller_ ? controller_->GetDocument() : nullptr;
    if (document == nullptr || !document->IsLoaded() || document->GetPageCount() == 0) {
        return false;
    }
    wxPrintDialogData data;
    data.SetMinPage(1);
    data.SetMaxPage(document->GetPageCount());
    data.SetFromPage(1);
    data.SetToPage(document->GetPageCount());
    data.EnablePageNumbers(true);
    wxPrinter printer(&data);
    const wxString title = document->GetPathName().empty()
                               ? wxString::FromUTF8("Vorla PDF")
                               : wxString::FromUTF8(document->GetPathName().filename().string());
    DocumentPrintout printout(*document, title);
    if (printer.Print(controller_->GetMainWindow(), &printout, true)) {
        return true;
    }
    if (wxPrinter::GetLastError() == wxPRINTER_CANCELLED) {
        return true;
    }
    Logger::Instance().WriteLine(u"printing failed");
    return false;
}
