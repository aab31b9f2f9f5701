/*
 * Resizes a page as an undoable step: Apply stores the old boxes and sets the new one, Revert
 * writes the stored boxes back, and both drop the rendering and mark the page modified.
 */
#include "engine/document/model/page_size_action.h"

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_page.h"

namespace Core {

namespace {

// Half the extent, without the box's left or bottom offset: a box 612 by 792 gives (306, 396).
ActionLocation Middle(int32_t pageIndex, const Math::Rectangle& box) {
    return {pageIndex, Math::Point(box.Width() / 2.0f, box.Height() / 2.0f)};
}

}  // namespace

void PageSizeAction::Apply(Document& document) {
    Page* page = document.GetPageRepository().Find(pageIndex_);
    PdfPage* object = page != nullptr ? page->GetPdfPage() : nullptr;
    if (object == nullptr)
        return;
    // Read before the setters below overwrite them; Revert and GetStartLocation depend on these
    // copies.
    oldMediaBox_ = object->GetMediaBox();
    oldCropBox_ = object->GetCropBox();
    object->SetMediaBox(newBox_);
    object->SetCropBox(newBox_);
    page->ResetRendering();
    // Unmarked, the save would keep the page's old boxes.
    page->SetModified(true);
}

void PageSizeAction::Revert(Document& document) {
    Page* page = document.GetPageRepository().Find(pageIndex_);
    PdfPage* object = page != nullptr ? page->GetPdfPage() : nullptr;
    if (object == nullptr)
        return;
    // Expects an Apply that found the page, since nothing else fills the old boxes.
    object->SetMediaBox(oldMediaBox_);
    object->SetCropBox(oldCropBox_);
    page->ResetRendering();
    page->SetModified(true);
}

ActionLocation PageSizeAction::GetStartLocation() const {
    return Middle(pageIndex_, oldMediaBox_);
}

ActionLocation PageSizeAction::GetEndLocation() const {
    return Middle(pageIndex_, newBox_);
}

}  // namespace Core
