/*
 * Connects document requests to the running program: opening goes to the FileDialogManager, while
 * the list of open documents and the removal of one go to the Application object.
 */
#include "app/shell/application_documents.h"

#include <wx/app.h>

#include "app/open_documents/open_document_list.h"
#include "app/shell/application.h"
#include "app/shell/file_dialog_manager.h"

namespace {

// Gives null when there is no wx application or it is of another type, as the cast checks; callers
// must allow for that.
Application* TheApplication() {
    return dynamic_cast<Application*>(wxTheApp);
}

}  // namespace

const OpenDocumentList& ApplicationDocuments::GetOpenDocuments() {
    // Static because a reference is returned; without an application callers get this empty list.
    static const OpenDocumentList none;
    Application* application = TheApplication();
    return application != nullptr ? application->GetOpenDocuments() : none;
}

std::shared_ptr<DocumentController> ApplicationDocuments::OpenFile(const std::string& path) {
    return FileDialogManager::Instance().OpenFile(path);
}

void ApplicationDocuments::CloseDocument(PDFDocument* document) {
    if (Application* application = TheApplication())
        application->RemoveDocument(document);
}

wxWindow* ApplicationDocuments::GetFirstViewWindow(PDFDocument*) {
    return nullptr;
}

bool ApplicationDocuments::IsModified(PDFDocument*) {
    return false;
}

void ApplicationDocuments::SetModified(PDFDocument*, bool) {}

std::u16string ApplicationDocuments::GetTitle(PDFDocument*) {
    return {};
}

bool ApplicationDocuments::SaveModified(PDFDocument*) {
    return true;
}

bool ApplicationDocuments::SaveCopy(PDFDocument*, const std::filesystem::path&) {
    return false;
}

void ApplicationDocuments::OnDocumentReady(DocumentController&) {}
