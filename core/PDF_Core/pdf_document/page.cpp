#include "pdf_document/page.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "document/pdf_page.h"
#include "pdf_document/core_colontitle_mng.h"
#include "pdf_document/document.h"
#include "pdf_document/optimize_settings.h"

namespace Core {

namespace {

// Inches per point and pixels per inch of the display.
constexpr double kInchesPerPoint = 0.013889;
constexpr float kPixelsPerInch = 96.0f;
constexpr float kMillimetresPerPoint = 0.35278f;

float PixelsPerUnit(float userUnit) {
    // Rounded to float after the first product, as every other size of the page is.
    return static_cast<float>(userUnit * kInchesPerPoint) * kPixelsPerInch;
}

}  // namespace

Page::Page(PdfPage* pdfPage, Document* document) : pdfPage_(pdfPage), document_(document) {
    if (pdfPage_ != nullptr) {
        pixelsPerUnitX_ = pixelsPerUnitY_ = PixelsPerUnit(pdfPage_->GetUserUnit());
    }
}

Page::~Page() {
    Unload(true);
}

void Page::ResetRendering() {}

Math::Rectangle Page::GetCropBox() {
    if (pdfPage_ == nullptr) {
        return Math::Rectangle(0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (pdfPage_->GetCropBox().IsEmpty()) {
        pdfPage_->SetCropBox(Math::Rectangle(0.0f, 792.0f, 612.0f, 0.0f));
    }
    return pdfPage_->GetCropBox();
}

Math::Size Page::GetCropBoxSize() {
    const Math::Rectangle box = GetCropBox();
    return {box.Width(), box.Height()};
}

int32_t Page::GetRotate() const {
    return pdfPage_ == nullptr ? 0 : pdfPage_->GetRotate();
}

void Page::SetRotate(int32_t rotate) {
    if (pdfPage_ != nullptr) {
        pdfPage_->SetRotate(rotate);
    }
}

bool Page::IsQuarterTurned() const {
    // The remainder keeps its sign: -90 is not a quarter turn here (the page tree has made it
    // 270 already).
    return (GetRotate() / 90) % 2 == 1;
}

Math::Size Page::GetSize() {
    Math::Size size = GetCropBoxSize();
    if (IsQuarterTurned()) {
        std::swap(size.width, size.height);
    }
    return {size.width * pixelsPerUnitX_, size.height * pixelsPerUnitY_};
}

Math::Size Page::GetPixelSize(bool keepOrientation) {
    const Math::Size box = GetCropBoxSize();
    const Math::Size perUnit = GetPixelsPerUnit();
    Math::Size size{box.width * perUnit.width, box.height * perUnit.height};
    if (IsQuarterTurned() != keepOrientation) {
        std::swap(size.width, size.height);
    }
    return size;
}

Math::Size Page::GetSizeMm() {
    const Math::Size box = GetCropBoxSize();
    const double width = box.width * 25.4 / 72.0;
    const double height = box.height * 25.4 / 72.0;
    const int32_t rotate = GetRotate();
    if (rotate % 90 == 0) {
        return (rotate / 90) % 2 != 0
                   ? Math::Size(static_cast<float>(height), static_cast<float>(width))
                   : Math::Size(static_cast<float>(width), static_cast<float>(height));
    }
    const double angle = rotate * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {static_cast<float>(std::fabs(width * c - height * s)),
            static_cast<float>(std::fabs(width * s + height * c))};
}

Math::Size Page::GetPixelsPerUnit() const {
    const float perUnit = PixelsPerUnit(pdfPage_ == nullptr ? 1.0f : pdfPage_->GetUserUnit());
    return {perUnit, perUnit};
}

float Page::GetInchesPerUnit() const {
    return static_cast<float>((pdfPage_ == nullptr ? 1.0f : pdfPage_->GetUserUnit()) *
                              kInchesPerPoint);
}

float Page::GetMillimetresPerUnit() const {
    return kMillimetresPerPoint * (pdfPage_ == nullptr ? 1.0f : pdfPage_->GetUserUnit());
}

void Page::Load() {
    // Without a background loader there is no queue to leave: a queued page loads here.
    std::lock_guard load(loadMutex_);
    if (GetLoadState() != Loaded) {
        DoLoad();
    }
}

void Page::RequestLoad() {
    const LoadState state = GetLoadState();
    if (state == Loaded || state == LoadQueued) {
        return;
    }
    // Loading has nothing to parse yet, so the request is served at once.
    Load();
}

void Page::DoLoad() {
    if (GetLoadState() == Loaded) {
        return;
    }
    if (document_ != nullptr) {
        if (CoreColontitleMng* colontitles = document_->GetColontitleManager()) {
            colontitles->OnPageLoaded(*this);
        }
    }
    loadState_.store(Loaded);
    loadedOnce_.store(true);
}

void Page::Unload(bool /*dropAnnotations*/) {
    std::lock_guard load(loadMutex_);
    if (GetLoadState() == Loaded) {
        std::lock_guard content(contentMutex_);
        loadState_.store(NotLoaded);
    } else if (GetLoadState() == LoadQueued) {
        loadState_.store(NotLoaded);
    }
}

void Page::MarkLoaded() noexcept {
    loadState_.store(Loaded);
    loadedOnce_.store(true);
}

void Page::SaveContent() {
    // An optimised save writes unchanged pages too.
    if (!IsModified() && !OptimizeSettings::IsEnabled()) {
        return;
    }
    {
        std::lock_guard content(contentMutex_);
        CommitPageObject();
    }
    SetModified(false);
}

void Page::SaveResources() {
    CommitPageObject();
}

void Page::SaveAnnotations() {
    // The page object keeps the /Annots it was loaded with: there is no annotation list of the
    // page's own to write into it.
}

void Page::CommitPageObject() {
    if (pdfPage_ != nullptr) {
        pdfPage_->WriteBack();
    }
}

}  // namespace Core
