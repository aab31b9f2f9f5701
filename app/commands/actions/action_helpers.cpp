#include "app/commands/actions/action_helpers.h"

#include <wx/app.h>

#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"
#include "common/system/path_helpers.h"
#include "platform/utf8/utf8.h"

bool HasMainFrame() {
    return GetMainFrame() != nullptr;
}

MainFrame* GetMainFrame() {
    if (wxTheApp == nullptr)
        return nullptr;
    return dynamic_cast<MainFrame*>(wxTheApp->GetTopWindow());
}

bool HasActiveDocumentView() {
    MainFrame* frame = GetMainFrame();
    return frame != nullptr && frame->GetActiveDocumentView() != nullptr;
}

DocumentView* GetActiveDocumentView() {
    MainFrame* frame = GetMainFrame();
    return frame != nullptr ? frame->GetActiveDocumentView() : nullptr;
}

Application* GetApplication() {
    return dynamic_cast<Application*>(wxTheApp);
}

wxString GetModulePath() {
    try {
        std::string path;
        Platform::Utf8::Encode(PathHelpers::GetModuleFileName(nullptr), path);
        return wxString::FromUTF8(path);
    } catch (const std::exception&) {
        return wxString();
    }
}

wxString GetProgramFolder() {
    const wxString path = GetModulePath();
    const int slash = path.Find('/', true);
    return slash == wxNOT_FOUND ? wxString() : path.Left(static_cast<size_t>(slash));
}

PDFDocument* GetLoadedDocument(const DocumentView& view) {
    const std::shared_ptr<DocumentController> controller = view.GetDocument();
    PDFDocument* document = controller ? controller->GetDocument() : nullptr;
    return document != nullptr && document->IsLoaded() ? document : nullptr;
}

bool IsActiveOperationEnabled(uint32_t kind) {
    const DocumentPermissions* permissions = GetActiveDocumentPermissions();
    return permissions == nullptr || permissions->IsEnabled(kind);
}

bool IsActiveOperationAllowed(uint32_t kind) {
    DocumentPermissions* permissions = GetActiveDocumentPermissions();
    return permissions == nullptr || permissions->IsAllowed(kind, true);
}
