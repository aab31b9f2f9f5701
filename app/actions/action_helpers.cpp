/*
 * Looks up the main frame, the active view and the program's path through the wxWidgets
 * application object and the system. The view lookups go through GetMainFrame, and absence is
 * answered with null, false or an empty string.
 */
#include "app/actions/action_helpers.h"

#include <wx/app.h>

#include "Common/strings/utf8.h"
#include "Common/system/path_helpers.h"
#include "app/shell/application.h"
#include "app/shell/main_frame.h"

bool HasMainFrame() {
    return GetMainFrame() != nullptr;
}

MainFrame* GetMainFrame() {
    if (wxTheApp == nullptr)
        return nullptr;
    // Null too when the top window is of another type.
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
    // Casting a null wxTheApp yields null, so no test comes first.
    return dynamic_cast<Application*>(wxTheApp);
}

wxString GetModulePath() {
    try {
        std::string path;
        Common::Utf8::Encode(PathHelpers::GetModuleFileName(nullptr), path);
        return wxString::FromUTF8(path);
    } catch (const std::exception&) {
        return wxString();
    }
}

wxString GetProgramFolder() {
    const wxString path = GetModulePath();
    // Searches from the end: "/opt/app/tool" gives 8 and thus "/opt/app".
    const int slash = path.Find('/', true);
    return slash == wxNOT_FOUND ? wxString() : path.Left(static_cast<size_t>(slash));
}
