// The application's environment: the set-up before the main frame, new documents from the
// templates beside the program, and the update check.
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/check_for_update_dialog.h"
#include "app/dialogs/command_dialogs/form_template_wizard.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/document_controller.h"
#include "app/document/form_templates/form_template_answers.h"
#include "app/document/form_templates/form_template_generator.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "app/scripting/runtime/engine_notice_handler.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/association_dialog.h"
#include "app/shell/frame/file_dialog_manager.h"
#include "app/shell/frame/installation_folder.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/update_check.h"
#include "app/view/document_views/base_document_view.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "common/registry/registry.h"
#include "common/strings/native_path.h"
#include "engine/base/runtime/ui_texts.h"
#include "engine/document/startup/pdf_core.h"
#include "platform/process/start_program.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"
#include "vorla_version.h"

namespace fs = std::filesystem;

namespace {

constexpr char16_t kAllowUpdates[] = u"allow automatic updates";
constexpr char16_t kProfileSettings[] = u"Software\\Vorla PDF\\Settings";
// Text identifier of the caption shared by the update boxes; the command's action in the registry
// has the same number.
constexpr uint32_t kCheckForUpdates = 2363;
// Result of the Download button. It must differ from Message::kNo, the other button, because
// OfferDownload tells the two apart by this value alone.
constexpr int32_t kDownload = 6;

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

void LogLine(std::u16string_view line) {
    Logger::Instance().WriteLine(line);
}

bool AutomaticUpdatesAllowed() {
    uint32_t allowed = 0;
    // A value that is missing or can't be read counts as no consent, just as a stored 0 does.
    return Registry::ReadDWORD(HKEY_CURRENT_USER, kShellSettingsKey, kAllowUpdates, allowed) &&
           allowed != 0;
}

// The offer of a newer version; true when the user chose to download it, which opens the
// address in the desktop's browser.
bool OfferDownload(const std::u16string& url, wxWindow* parent) {
    Message::ButtonList buttons;
    buttons.Add(u"Download", kDownload).Add(Localization::LoadText(303), Message::kNo);
    const int chosen =
        Message::Show(Localization::LoadTextCaption(kCheckForUpdates), Localization::LoadText(27),
                      buttons, Message::kIconQuestion, parent);
    // Closing the box in some other way counts as a refusal too, since just the Download button's
    // own result goes on.
    if (chosen != kDownload)
        return false;
    // The address is an item of its own in the argument list. CheckForUpdate has already turned
    // down addresses that don't pass its test, so callers must get the address from there.
    Platform::StartProgram({"xdg-open", Utf8(url)});
    return true;
}

// The base name of a form template's file by the wizard's text identifier.
std::u16string TemplateBaseName(int32_t id) {
    // The order follows the wizard's identifiers: kFirstTemplate gives CheckRequest and
    // kFirstTemplate + 5 gives Invoice. A template added to the wizard's range needs its name here
    // at the same position, or the index runs past the seven names.
    static const char16_t* const kNames[] = {
        u"CheckRequest",          u"ConferenceRegistration", u"CustomerSatisfactionSurvey",
        u"EmploymentApplication", u"ExpenseAccount",         u"Invoice",
        u"PurchaseOrder"};
    const int32_t first = FormTemplateWizard::kFirstTemplate;
    // The bounds are checked before the subtraction is used as an index. An identifier outside
    // them gives an empty name, which GetTemplatePath turns into an empty path, and the user then
    // gets the message for a missing template.
    if (id < first || id > static_cast<int32_t>(FormTemplateWizard::kLastTemplate))
        return {};
    return kNames[id - first];
}

// The wizard's answers as the generator reads them.
FormTemplateAnswers AnswersOf(const FormTemplateWizard& wizard) {
    // Gathers the answers into a plain structure, so the generator needs to know nothing of the
    // dialog. A new field has to be added both here and in the generator, or it stays at its
    // default.
    FormTemplateAnswers answers;
    answers.companyName = wizard.GetCompanyName();
    answers.logoPath = wizard.GetLogoPath();
    answers.address = wizard.GetAddress();
    answers.city = wizard.GetCity();
    answers.state = wizard.GetState();
    answers.zip = wizard.GetZip();
    answers.country = wizard.GetCountry();
    answers.phone = wizard.GetPhone();
    answers.fax = wizard.GetFax();
    answers.website = wizard.GetWebsite();
    answers.conferenceName = wizard.GetConferenceName();
    answers.conferenceDate = wizard.GetConferenceDate();
    answers.conferenceLocation = wizard.GetConferenceLocation();
    answers.emailButton = wizard.GetEmailButton();
    answers.returnEmail = wizard.GetReturnEmail();
    answers.printButton = wizard.GetPrintButton();
    return answers;
}

// Runs an opening step; a logic or run-time error on the way is shown in the error report box.
std::shared_ptr<DocumentController> ShowingErrors(
    const std::function<std::shared_ptr<DocumentController>()>& open) {
    // File system errors arrive here too, as std::filesystem::filesystem_error derives from
    // std::runtime_error. An exception outside both families, such as std::bad_alloc, goes on to
    // the caller.
    try {
        return open();
    } catch (const std::logic_error& error) {
        Message::ShowError(std::string(error.what()));
    } catch (const std::runtime_error& error) {
        Message::ShowError(std::string(error.what()));
    }
    // Reached after an error was shown; callers see the same null as when the user cancels.
    return nullptr;
}

}  // namespace

// The order matters: the language is read before texts are looked up, and the engine gets its text
// lookup before it starts.
void Application::SetUpEnvironment() {
    // The profile's values live under "Software\Vorla PDF"; the UI language first.
    Localization::ReadLanguage();
    // The file managers' entries and the previewer start the main program of the stored
    // installation folder: a user who installed without the setup program gets it here.
    const fs::path program = Platform::ProgramFile();
    // Records the folder just when the running file is the main program of its own folder; another
    // program that uses this class leaves the stored folder alone.
    if (program == InstallationFolder::MainProgram(program.parent_path()))
        InstallationFolder::Record(program.parent_path());
    // The member is assigned only after a successful read, so without a stored value it keeps what
    // it had.
    uint32_t previewPages = 1;
    if (Registry::ReadDWORD(HKEY_CURRENT_USER, kProfileSettings, u"PreviewPages", previewPages))
        previewPages_ = previewPages;
    stylesFolder_ = Platform::ProgramFile().parent_path() / "Styles";
    // The engine's texts of the program's own (compare report titles and marks, annotation
    // names) come from the program's tables, in the UI language.
    Core::SetUITextLookup([](uint32_t id) { return Localization::LoadText(id); });
    // A failed start doesn't end the program: the reason goes to the log, engineStarted_ keeps its
    // earlier value because the assignment is skipped, and the set-up continues with scripting.
    try {
        engineStarted_ = Core::PDFCore::Initialize(&JSApi::EngineNoticeHandler,
                                                   VORLA_VERSION_STRING, u"" VORLA_PRODUCT_NAME);
    } catch (const std::exception& error) {
        LogLine(u"engine start failed: " + Platform::Utf8::Decode(error.what()));
    }
    InstallScripting();
}

std::u16string Application::GetTemplatePath(const std::u16string& baseName) {
    if (baseName.empty())
        return {};
    const fs::path path =
        DocumentHelpers::TemplatesFolder() / StringHelpers::ToNativePath(baseName + u".template");
    std::error_code error;
    // The error code overload doesn't throw for a file system error; a folder that can't be
    // examined gives an empty path like a missing file. Callers test for an empty path.
    return fs::exists(path, error) ? StringHelpers::FromNativePath(path) : std::u16string();
}

std::shared_ptr<DocumentController> Application::NewBlankDocument() {
    return ShowingErrors([this]() -> std::shared_ptr<DocumentController> {
        const fs::path path = DocumentHelpers::TemplatesFolder() / "Empty.template";
        std::error_code error;
        // Tested before the opener runs, so a missing template gets its own message and no
        // document is started.
        if (!fs::exists(path, error) || error) {
            Message::ShowError(Localization::LoadText(60446));
            return nullptr;
        }
        std::shared_ptr<DocumentController> controller =
            FileDialogManager::Instance().OpenAsNewDocument(
                path.string(), Localization::LoadText(2587), false, true);
        // An exception from the opener skips this line and goes to ShowingErrors.
        OnDocumentOpened();
        return controller;
    });
}

std::shared_ptr<DocumentController> Application::NewFormFromTemplate() {
    return ShowingErrors([this]() -> std::shared_ptr<DocumentController> {
        FormTemplateWizard wizard(frame_.get());
        if (wizard.ShowModal() != Message::kOk)
            return nullptr;
        // The user chose to start without a template: action 57600 takes over, and null is
        // returned because this method itself opened no document.
        if (!wizard.IsTemplateBased()) {
            ActionRegistry::Instance().ExecuteAction(57600);
            return nullptr;
        }
        // One identifier serves twice: it picks the template's file name and, further down, the
        // text that ends the document's title.
        const int32_t id = wizard.GetTemplateTextId();
        const FormTemplateAnswers answers = AnswersOf(wizard);
        const std::u16string path = GetTemplatePath(TemplateBaseName(id));
        // Covers both an identifier without a name and a template file that isn't there.
        if (path.empty()) {
            Message::ShowError(Localization::LoadText(60446));
            return nullptr;
        }
        const std::u16string title =
            Localization::LoadText(2588) + Localization::LoadText(static_cast<uint32_t>(id));
        std::shared_ptr<DocumentController> controller =
            FileDialogManager::Instance().OpenAsNewDocument(Utf8(path), title, false, true);
        // The generator takes a reference, so both the controller and its document must exist
        // before the answers are filled in.
        if (controller && controller->GetDocument() != nullptr) {
            FormTemplateGenerator::Generate(*controller->GetDocument(), answers);
            // The generator works on the document after the opener has returned, so the views are
            // redrawn to show the result.
            controller->ForEachView([](BaseDocumentView& view) { view.Refresh(); });
        }
        OnDocumentOpened();
        return controller;
    });
}

// Returns 1 when a newer version can be offered, with its address in url; 0 when there is nothing
// to offer; and 2 when the service gave no usable answer. Callers may use url only after a 1.
int Application::CheckForUpdate(std::u16string& url) {
    const std::optional<std::u16string> result =
        UpdateCheck::GetVersionInfo(UpdateCheck::Settings::Read());
    if (!result)
        return 2;
    const int outcome =
        UpdateCheck::Compare(*result, UpdateCheck::SplitVersion(VORLA_VERSION_STRING), url);
    // The desktop would open whatever the answer names: only the service's own web pages are
    // offered.
    if (outcome == 1 && !UpdateCheck::IsSafeDownloadAddress(url)) {
        LogLine(u"update check: the download address is not https, not offered: " + url);
        // The address is emptied and the result lowered from 1 to 0, so neither caller can reach
        // OfferDownload with it.
        url.clear();
        return 0;
    }
    return outcome;
}

// The quiet check: without consent no request is sent, and an outcome other than 1 ends without a
// message. True means that the user chose the download.
bool Application::OfferUpdate() {
    if (!AutomaticUpdatesAllowed())
        return false;
    std::u16string url;
    if (CheckForUpdate(url) != 1)
        return false;
    return OfferDownload(url, frame_);
}

// The check on the user's command: unlike OfferUpdate it asks for consent where none is stored,
// and it reports each outcome in a box.
void Application::CheckForUpdatesNow() {
    if (!AutomaticUpdatesAllowed()) {
        CheckForUpdateDialog dialog(nullptr);
        // OK is enough for this one check. The stored setting isn't read again afterwards, so the
        // request goes out even if the user left automatic updates off.
        if (dialog.ShowModal() != Message::kOk)
            return;
    }
    std::u16string url;
    const std::u16string caption = Localization::LoadTextCaption(kCheckForUpdates);
    switch (CheckForUpdate(url)) {
        case 1:
            OfferDownload(url, frame_);
            break;
        case 0:
            Message::Show(caption, Localization::LoadText(28), Message::kClose,
                          Message::kIconInformation, frame_);
            break;
        // Takes the 2 of a failed request and also an unexpected value from the comparison, so the
        // command doesn't end without an answer.
        default:
            Message::Show(caption, Localization::LoadText(29), Message::kClose, Message::kIconError,
                          frame_);
            break;
    }
}
