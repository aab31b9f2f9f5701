// What the clipboard holds, inserted into the view's document.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "Common/logger/logger.h"
#include "Common/strings/utf8.h"
#include "app/actions/action_registry.h"
#include "app/view/document_view.h"
#include "base/core_exception.h"
#include "pdf_document/caret.h"
#include "pdf_document/document.h"
#include "pdf_document/page.h"

namespace {

constexpr uint32_t kSaveCommand = 57603;
// Where clipboard text starts on the first page: half an inch from its top left corner.
constexpr float kTextInset = 36.0f;

// The clipboard's text; empty when it has none.
std::u16string ClipboardText() {
    wxClipboardLocker locker;
    if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
        return {};
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return {};
    return Common::Utf8::Decode(data.GetText().utf8_string());
}

}  // namespace

bool DocumentView::ClipboardHasContent() {
    wxClipboardLocker locker;
    if (!locker)
        return false;
    return wxTheClipboard->IsSupported(wxDF_UNICODETEXT) ||
           wxTheClipboard->IsSupported(wxDF_BITMAP);
}

void DocumentView::InsertClipboardContent() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || document->GetPageCount() == 0)
        return;
    const std::u16string text = ClipboardText();
    if (!text.empty()) {
        Core::Page* page = document->GetPage(0);
        if (page == nullptr)
            return;
        const Math::Size size = page->GetSize();
        Core::CCaret& caret = document->GetCaret();
        try {
            caret.CreateTextBlockCommand(&document->GetPageRepository(), 0,
                                         Math::Point(kTextInset, size.height - kTextInset));
            caret.TypeText(text);
        } catch (const Core::AbsentProperSystemFontException&) {
            SetMissingFontReported(true);
        }
        document->SetModified();
    } else if (!PasteClipboardPicture(0)) {
        return;
    }
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    OnContentChanged();
}

bool DocumentView::PasteClipboardPicture(int32_t pageIndex) {
    // Pictures are placed by the paste command, which is still to come.
    Logger::Instance().WriteLine(u"A clipboard picture for page index " +
                                 Common::Utf8::Decode(std::to_string(pageIndex)) +
                                 u" waits for the paste command");
    return false;
}
