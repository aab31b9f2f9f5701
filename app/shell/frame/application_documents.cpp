/*
 * Passes the main frame's document requests on to the running application, the file opener, the
 * document templates or the document itself. It keeps no state: the application is looked up again
 * at each call that needs it. Where a call goes to the document itself, a null document is
 * answered here with a neutral result, so the frame may ask without a document at hand.
 */
#include "app/shell/frame/application_documents.h"

#include <wx/app.h>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/document/open_documents/open_document_list.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/document_templates.h"
#include "app/shell/frame/file_dialog_manager.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"

namespace {

Application* TheApplication() {
    // The cast gives null when no wxWidgets application exists or it is of another type, so
    // callers test the result.
    return dynamic_cast<Application*>(wxTheApp);
}

}  // namespace

const OpenDocumentList& ApplicationDocuments::GetOpenDocuments() {
    // Static because the result is a reference: the empty list must outlive the call.
    static const OpenDocumentList none;
    Application* application = TheApplication();
    return application != nullptr ? application->GetOpenDocuments() : none;
}

std::shared_ptr<DocumentController> ApplicationDocuments::OpenFile(const std::string& path) {
    return FileDialogManager::Instance().OpenAnyFile(path);
}

void ApplicationDocuments::CloseDocument(PDFDocument* document) {
    Application* application = TheApplication();
    if (application != nullptr)
        application->CloseDocumentWithoutAsking(document);
}

wxWindow* ApplicationDocuments::GetFirstViewWindow(PDFDocument* document) {
    CChildFrame* frame = PDFDocumentTemplate::FindFrame(document);
    return frame != nullptr ? frame->GetActiveView() : nullptr;
}

bool ApplicationDocuments::IsModified(PDFDocument* document) {
    return document != nullptr && document->IsModified();
}

void ApplicationDocuments::SetModified(PDFDocument* document, bool modified) {
    if (document != nullptr)
        document->SetModifiedFlag(modified);
}

std::u16string ApplicationDocuments::GetTitle(PDFDocument* document) {
    return document != nullptr ? document->GetTitle() : std::u16string();
}

bool ApplicationDocuments::SaveModified(PDFDocument* document) {
    // No document means nothing to save, so the answer is true and the caller may go on; SaveCopy
    // answers false, since no copy was written.
    return document == nullptr || document->SaveModified();
}

bool ApplicationDocuments::SaveCopy(PDFDocument* document, const std::filesystem::path& path) {
    return document != nullptr && document->SaveDocument(path, true);
}

void ApplicationDocuments::OnDocumentReady(DocumentController& controller) {
    controller.OnDocumentReady();
}
