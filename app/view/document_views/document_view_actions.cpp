// The document view runs PDF action lists: of links, bookmarks, form fields and the document.
// Navigation stays in the view; files and web addresses go to the program's opener or the
// desktop, but a target outside the program is reached only once the user trusts it; form
// reset and import cannot be undone; a submission posts what the user sees.

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/scripting/runtime/document_script_context.h"
#include "app/shell/frame/file_dialog_manager.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/model/document.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/document/structure/pdf_action_kinds.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_form_actions.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/acro_form.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_object_dictionary.h"
#include "engine/syntax/objects/pdf_object_string.h"
#include "engine/syntax/parser/save_context.h"
#include "platform/process/start_program.h"
#include "platform/utf8/utf8.h"

namespace {

namespace fs = std::filesystem;

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

constexpr uint32_t kTrustConnect = 60411;
constexpr uint32_t kTrustQuestion = 60412;
constexpr uint32_t kSubmitFailed = 65621;
constexpr int32_t kPageViewGroup = 2229;
constexpr int32_t kZoomGroup = 2216;
constexpr const char16_t* kCaption = u"Vorla PDF";

// A temporary file that goes whatever way its use ends.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& Path() const noexcept { return path_; }

private:
    fs::path path_;
};

// The lower-cased scheme of an address ("https" of "HTTPS://x"); empty without one.
std::string SchemeOf(const std::string& uri) {
    const size_t colon = uri.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = uri.substr(0, colon);
    for (char& c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return std::isalpha(static_cast<unsigned char>(scheme.front())) ? scheme : std::string();
}

// A new folder of this process's own under the engine's temporary folder; empty when none
// can be made.
fs::path MakePrivateFolder() {
    std::error_code error;
    fs::path parent;
    try {
        parent = Core::PDFCore::GetTempDirectory();
    } catch (const Core::CCore_Exception&) {
        return {};
    }
    std::string pattern = (parent / "embedded-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
        return {};
    return fs::path(buffer.data());
}

// The file an action names: its file specification, or the file specification string (/F) of
// the dictionary it was loaded from; null without either.
std::shared_ptr<Core::PDFFileSpecification> FileOfAction(
    const Core::PDFAction& action, std::shared_ptr<Core::PDFFileSpecification> specification,
    Core::PDFFile& file) {
    if (specification != nullptr || action.GetDictionary() == nullptr)
        return specification;
    Core::CPDF_Dictionary loaded(*action.GetDictionary());
    const Core::PDFObjectDictionary* dictionary = loaded.Get_Dictionary(file);
    const Core::PDFObject* entry = dictionary != nullptr ? dictionary->GetObject("F") : nullptr;
    if (entry == nullptr)
        return nullptr;
    auto named = std::make_shared<Core::PDFFileSpecification>();
    named->Load(entry, file);
    return named->GetPathText().empty() ? nullptr : named;
}

void Log(const std::u16string& line) {
    Logger::Instance().WriteLine(line);
}

}  // namespace

void DocumentView::RunActions(Core::PDFActionTree& actions) {
    // The list is taken first: an action may change the tree that holds it (a reset or an
    // import of the form that owns the field).
    std::vector<std::shared_ptr<Core::PDFAction>> list;
    JSApi::ForEachAction(actions, [&list](const std::shared_ptr<Core::PDFAction>& action) {
        if (action != nullptr)
            list.push_back(action);
    });
    for (const std::shared_ptr<Core::PDFAction>& action : list) {
        // The view or its document may go while an action runs (a dialog, a script).
        if (GetEngineDocument() == nullptr || !GetEngineDocument()->IsLoaded())
            return;
        try {
            RunAction(*action);
        } catch (const Core::CCore_Exception& error) {
            // An action that cannot run is skipped; the next one runs.
            Log(u"An action was skipped: " + Platform::Utf8::Decode(error.what()));
        }
    }
}

void DocumentView::RunAction(Core::PDFAction& action) {
    Core::Document* document = GetEngineDocument();
    switch (action.GetKind()) {
        case Core::kActionGoTo: {
            auto& goTo = static_cast<Core::PDFActionGoTo&>(action);
            GoToDestination(goTo.GetDestination());
            SetAnnotationManagersActive(false);
            Refresh();
            UpdateCaretPosition();
            ActionRegistry& registry = ActionRegistry::Instance();
            registry.UpdateActions(kPageViewGroup);
            registry.UpdateActions(kZoomGroup);
            return;
        }
        case Core::kActionGoToR: {
            auto& goTo = static_cast<Core::PDFActionGoToR&>(action);
            const std::shared_ptr<Core::PDFFileSpecification> file =
                FileOfAction(goTo, goTo.GetFileSpecification(), document->GetFile());
            if (file == nullptr || file->GetPathText().empty())
                return;
            OpenActionFile(file->GetPath(document->GetFile()), goTo.GetDestination());
            return;
        }
        case Core::kActionGoToE: {
            auto& goTo = static_cast<Core::PDFActionGoToE&>(action);
            const Core::PDFObjectString* target = goTo.GetTargetName();
            const std::shared_ptr<Core::EmbeddedFileManager> files =
                document->GetEmbeddedFileManager();
            if (target == nullptr || files == nullptr)
                return;
            const std::u16string name = target->GetText();
            if (name.empty() || files->Find(name) == nullptr)
                return;
            // The file's name comes from the document: it is written under its bare name into
            // a folder of its own, never where its folders or ".." would lead.
            const fs::path folder = MakePrivateFolder();
            if (folder.empty() || !files->SaveAs(name, folder))
                return;
            const fs::path path =
                folder /
                fs::path(Utf8(Core::EmbeddedFileManager::SafeFileName(files->GetFileName(name))));
            OpenActionFile(path, goTo.GetDestination());
            return;
        }
        case Core::kActionLaunch: {
            auto& launch = static_cast<Core::PDFActionLaunch&>(action);
            fs::path path;
            if (const std::shared_ptr<Core::PDFFileSpecification> file =
                    FileOfAction(launch, launch.GetFileSpecification(), document->GetFile()))
                path =
                    file->GetPathText().empty() ? fs::path() : file->GetPath(document->GetFile());
            else if (!launch.GetFileName().empty())
                path = fs::path(launch.GetFileName()).is_absolute()
                           ? fs::path(launch.GetFileName())
                           : document->GetFilePath().parent_path() / launch.GetFileName();
            if (path.empty())
                return;
            OpenActionFile(path, nullptr);
            return;
        }
        case Core::kActionURI: {
            const std::string& uri = static_cast<Core::PDFActionURI&>(action).GetURI();
            if (uri.empty() || uri.front() == '-')
                return;
            const std::string scheme = SchemeOf(uri);
            // Web pages and mail open at once; any other scheme names a program or a file that
            // the document would choose.
            if (scheme != "http" && scheme != "https" && scheme != "mailto" &&
                !AskTrust(Platform::Utf8::Decode(uri)))
                return;
            if (!Platform::StartProgram({"xdg-open", uri}))
                Log(u"xdg-open could not be started for a web link.");
            return;
        }
        case Core::kActionResetForm: {
            const std::shared_ptr<Core::AcroForm> form = document->GetAcroForm();
            if (form == nullptr)
                return;
            static_cast<Core::PDFActionResetForm&>(action).Run(*form);
            document->GetUndoHistory().Clear();
            if (PDFDocument* pdf = GetPDFDocument())
                pdf->SetModifiedFlag(true);
            OnContentChanged();
            return;
        }
        case Core::kActionSubmitForm:
            SubmitForm(static_cast<Core::PDFActionSubmitForm&>(action));
            return;
        case Core::kActionImportData: {
            const std::shared_ptr<Core::AcroForm> form = document->GetAcroForm();
            if (form == nullptr)
                return;
            if (!static_cast<Core::PDFActionImportData&>(action).Import(*form))
                return;
            document->GetUndoHistory().Clear();
            if (PDFDocument* pdf = GetPDFDocument())
                pdf->SetModifiedFlag(true);
            OnContentChanged();
            return;
        }
        case Core::kActionJavaScript: {
            const std::shared_ptr<DocumentController> controller = GetDocument();
            JSApi::DocumentScriptContext* context =
                controller != nullptr ? controller->GetScriptContext() : nullptr;
            if (context == nullptr) {
                Log(u"A script action was skipped: the document has no script context.");
                return;
            }
            // A field event has entered the document's context already; else the script runs
            // in the document's own.
            context->Run(
                JSApi::ScriptText(static_cast<Core::PDFActionJavaScript&>(action).GetScript()));
            return;
        }
        default:
            return;
    }
}

bool DocumentView::AskTrust(const std::u16string& target) {
    const std::u16string question = Localization::LoadText(kTrustConnect) + u"\r\n" + target +
                                    u"\r\r\n" + Localization::LoadText(kTrustQuestion);
    Message::ButtonList buttons;
    buttons.Add(Message::kYes).Add(Message::kNo);
    return Message::Show(kCaption, question, buttons, Message::kIconWarning, GetMainFrame()) ==
           Message::kYes;
}

void DocumentView::OpenActionFile(const fs::path& path,
                                  const std::shared_ptr<Core::CPDF_Destination>& destination) {
    const std::string file = path.string();
    const FileDialogManager::FileKind kind = FileDialogManager::ClassifyFile(file);
    const bool here =
        kind == FileDialogManager::FileKind::Pdf || kind == FileDialogManager::FileKind::Zad;
    FileDialogManager& opener = FileDialogManager::Instance();
    if ((!here || opener.GetServices().hideMode) && !AskTrust(Platform::Utf8::Decode(file)))
        return;
    const std::shared_ptr<DocumentController> opened = opener.OpenOrLaunch(file);
    if (opened == nullptr || destination == nullptr)
        return;
    if (BaseDocumentView* view = opened->GetView())
        view->GoToDestination(*destination);
}

void DocumentView::SubmitForm(const Core::PDFActionSubmitForm& action) {
    Core::Document* document = GetEngineDocument();
    const std::u16string url = action.GetURL();
    const std::u16string question = Localization::LoadText(kTrustConnect) + u"\r\n" + url +
                                    u"\r\r\n" + Localization::LoadText(kTrustQuestion);
    Message::ButtonList buttons;
    buttons.Add(Message::kYes).Add(Message::kNo);
    if (Message::Show(kCaption, question, buttons, Message::kIconWarning, GetMainFrame()) !=
        Message::kYes)
        return;
    // The dialog ran the event loop: the document may have gone.
    document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return;
    bool submitted = false;
    if (action.GetExportFormat() == Core::PDFActionSubmitForm::kPdf) {
        // A copy with what the user sees, unsaved changes too; the document keeps its file
        // and its history. Only a complete copy is sent.
        fs::path copy;
        try {
            copy = Core::PDFCore::MakeTempFilePath(u"pdf");
        } catch (const Core::CCore_Exception&) {
            copy.clear();
        }
        if (!copy.empty()) {
            const TemporaryFile temporary(copy);
            SaveContext context;
            std::error_code error;
            if (document->SaveCopy(copy, false, false, context, {}) == Core::kSaved &&
                fs::is_regular_file(copy, error))
                submitted = Core::PDFCore::PostFile(Utf8(url), copy, "application/pdf");
        }
    } else if (const std::shared_ptr<Core::AcroForm> form = document->GetAcroForm()) {
        submitted = action.Submit(*form);
    }
    if (!submitted)
        Message::Show(kCaption, Localization::LoadText(kSubmitFailed), 1, Message::kIconWarning,
                      GetMainFrame());
}
