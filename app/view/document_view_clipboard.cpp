// What the clipboard holds, inserted into the view's document.
#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "Common/strings/utf8.h"
#include "app/actions/action_registry.h"
#include "app/view/clipboard_text.h"
#include "app/view/document_view.h"
#include "app/view/image_insertion.h"
#include "base/core_exception.h"
#include "pdf_document/caret.h"
#include "pdf_document/document.h"
#include "pdf_document/page.h"

namespace {

constexpr uint32_t kSaveCommand = 57603;
constexpr int32_t kTextClipboard = 3;
// Where clipboard text starts on the first page: half an inch from its top left corner.
constexpr float kTextInset = 36.0f;

}  // namespace

bool DocumentView::ClipboardHasContent() {
    // As the clipboard last answered: asking here would run the event loop inside a command's
    // update.
    return ClipboardKind() != 0;
}

void DocumentView::InsertClipboardContent() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || document->GetPageCount() == 0)
        return;
    if (QueryClipboardKind() == kTextClipboard) {
        const std::u16string text = ReadClipboardText();
        Core::Page* page = document->GetPage(0);
        if (text.empty() || page == nullptr)
            return;
        // The block's point is in the page's own units: the crop box, not its size on screen.
        const Math::Rectangle box = page->GetCropBox();
        const float top = std::max(box.top, box.bottom);
        const float left = std::min(box.left, box.right);
        Core::CCaret& caret = document->GetCaret();
        try {
            caret.CreateTextBlockCommand(&document->GetPageRepository(), 0,
                                         Math::Point(left + kTextInset, top - kTextInset));
            caret.TypeText(text);
        } catch (const Core::AbsentProperSystemFontException&) {
            SetMissingFontReported(true);
        }
        document->SetModified();
    } else if (!PasteClipboardImage(*this, false, false)) {
        return;
    }
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    OnContentChanged();
}
