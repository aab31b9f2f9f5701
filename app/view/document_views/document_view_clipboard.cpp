// What the clipboard holds, made into the view's document.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/absent_font_dialog.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "app/document/model/text_pages_builder.h"
#include "app/view/document_views/clipboard_text.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/image_insertion.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"

namespace {

// Turns the clipboard's picture or text into content of the document the view already shows, which
// must be loaded and have at least one page. A fresh query picks the branch: a bitmap or metafile
// becomes the first page's image, while text goes through a builder that lays it out in pages.
// Both branches meet in one tail that refreshes the save command and reports the change; an early
// return for empty content skips that tail and leaves the document unmarked.
constexpr uint32_t kSaveCommand = 57603;
constexpr int32_t kBitmapClipboard = 1;
constexpr int32_t kMetafileClipboard = 2;
constexpr int32_t kTextClipboard = 3;

}  // namespace

bool DocumentView::ClipboardHasContent() {
    // As the clipboard last answered: asking here would run the event loop inside a command's
    // update.
    return ClipboardKind() != 0;
}

void DocumentView::ImportClipboard() {
    PDFDocument* document = GetPDFDocument();
    if (document == nullptr || !document->IsLoaded() || document->GetPageCount() == 0)
        return;
    // Asks the clipboard anew, where ClipboardHasContent reads the stored answer.
    const int32_t kind = QueryClipboardKind();
    if (kind == kBitmapClipboard || kind == kMetafileClipboard) {
        const std::shared_ptr<Core::Image1> picture = GetClipboardImage(kind == kMetafileClipboard);
        if (picture == nullptr)
            return;
        document->SetFirstPageImage(picture, nullptr);
        // The page carries a modified flag of its own, set besides the document's.
        if (Core::Page* first = document->GetPageRepository().Find(0))
            first->SetModified(true);
        document->SetModified();
    } else if (kind == kTextClipboard) {
        const std::u16string text = ReadClipboardText();
        if (text.empty())
            return;
        TextPagesBuilder builder(*document, DocumentHelpers::GetEmptyTemplatePath(),
                                 [] { AbsentProperSysFontDlg().DoModal(); });
        builder.Build(text);
        document->SetModified();
    } else {
        return;
    }
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    OnContentChanged();
}
