/*
 * Carries out the program-wide commands: Execute does the work, mostly by a modal dialog or a
 * desktop launch, and Update sets the enabled and checked state from the main frame, the active
 * view or the stored settings. The automatic update switch lives in Registry under
 * kShellSettingsKey, so Update reads back what Execute wrote. ChangeStyleAction differs in holding
 * its own state: style_ is loaded from the settings, then pushed to the ribbon, the comment lists
 * and the frame, and Update repeats this until Apply has found a main frame.
 */
#include "app/commands/actions/application_actions.h"

#include <filesystem>

#include <wx/aui/framemanager.h>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/about_dialog.h"
#include "app/dialogs/command_dialogs/document_properties_dialog.h"
#include "app/dialogs/command_dialogs/optimized_save_dialog.h"
#include "app/document/controller/comments_list_view.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_theme.h"
#include "app/ribbon/custom_tab/custom_tab_dlg.h"
#include "app/shell/error_report/bug_report_dialog.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/association_dialog.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/system_info/system_information.h"
#include "app/view/document_views/document_view.h"
#include "common/file_association/file_association.h"
#include "common/localization/localization.h"
#include "common/registry/registry.h"
#include "platform/process/start_program.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr char16_t kAllowUpdates[] = u"allow automatic updates";
constexpr uint32_t kPropertiesPermission = 13;
constexpr uint32_t kSaveCommand = 57603;

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// The desktop opens a file or an address with its program.
void OpenWithDesktop(const std::string& target) {
    Platform::StartProgram({"xdg-open", target});
}

// Null for a null view and for a view without a controller. The result is a bare pointer and does
// not itself keep the document alive.
PDFDocument* DocumentOf(DocumentView* view) {
    if (view == nullptr)
        return nullptr;
    const std::shared_ptr<DocumentController> controller = view->GetDocument();
    return controller ? controller->GetDocument() : nullptr;
}

}  // namespace

uint32_t LanguageAction::LanguageOf(uint32_t textId) {
    switch (textId) {
        case 2432:
            return 1;
        case 2433:
            return 2;
        case 2434:
            return 3;
        case 2435:
            return 4;
        default:
            return 0;
    }
}

void LanguageAction::Execute(const ActionParams& parameters) {
    // A parameter of another type leaves the language alone, but an unknown text id still acts:
    // 2440 gives 0 and so switches to English.
    const auto* chosen = dynamic_cast<const Params<unsigned int>*>(&parameters);
    if (chosen == nullptr)
        return;
    Localization::SetLanguage(LanguageOf(chosen->value));
}

void LanguageAction::Update(const ActionParams&) {
    SetEnabled(HasMainFrame());
}

void DefaultAction::Execute(const ActionParams& parameters) {
    AssociationDialog dialog(nullptr);
    dialog.ShowModal();
    // Runs however the dialog was closed, because the association, and with it the checked state,
    // may have changed.
    Refresh(parameters);
}

void DefaultAction::Update(const ActionParams&) {
    SetEnabled(HasMainFrame());
    const FileAssociation association(u"Vorla PDF", u"vorla-pdf.desktop", kShellSettingsKey);
    SetChecked(association.IsRegistered());
}

void DocumentPropertiesAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    PDFDocument* document = DocumentOf(view);
    // DocumentOf gives null for a null view, so past this test view can be used without one of its
    // own.
    if (document == nullptr || !document->IsLoaded())
        return;
    // A refusal only keeps the properties from being changed.
    bool changesAllowed = false;
    if (const std::shared_ptr<DocumentController> controller = view->GetDocument())
        changesAllowed = controller->GetPermissions().IsAllowed(kPropertiesPermission, true);
    DocumentPropertiesDialog dialog(changesAllowed, document, GetMainFrame());
    dialog.ShowModal();
    // A changed description is a change to save.
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
}

void DocumentPropertiesAction::Update(const ActionParams&) {
    SetEnabled(HasActiveDocumentView());
}

void OptimizedSaveAction::Execute(const ActionParams&) {
    if (DocumentView* view = GetActiveDocumentView()) {
        OptimizedSaveDialog dialog(view);
        dialog.ShowModal();
    }
}

void OptimizedSaveAction::Update(const ActionParams&) {
    SetEnabled(HasActiveDocumentView());
}

void SupportAction::Execute(const ActionParams&) {
    OpenWithDesktop(Utf8(SystemHelpers::GetSupportLink()));
}

void SupportAction::Update(const ActionParams&) {
    Enable();
}

void BugReportAction::Execute(const ActionParams&) {
    BugReportDialog dialog(GetMainFrame());
    dialog.ShowModal();
}

void BugReportAction::Update(const ActionParams&) {
    Enable();
}

std::string HelpAction::HelpFile() {
    const std::string folder = GetProgramFolder().utf8_string();
    if (folder.empty())
        return {};
    // Languages without a help file of their own get the English one. With the folder /opt/app,
    // language 3 gives "/opt/app/Help/Vorla PDF Help Spanish.html", while 1, 2 and 4 end in
    // "English.html".
    const char* language = Localization::GetLanguage() == 3 ? " Spanish" : " English";
    return folder + "/Help/Vorla PDF Help" + language + ".html";
}

void HelpAction::Execute(const ActionParams&) {
    const std::string file = HelpFile();
    if (!file.empty())
        OpenWithDesktop(file);
}

void HelpAction::Update(const ActionParams&) {
    const std::string file = HelpFile();
    // Without the program's folder the state stays as it is.
    if (file.empty())
        return;
    // With an error_code the file test reports a failure as false instead of throwing, so an
    // unreadable folder merely greys the command.
    std::error_code error;
    SetEnabled(std::filesystem::is_regular_file(file, error));
}

void CheckUpdateAction::Execute(const ActionParams&) {
    if (Application* application = GetApplication())
        application->CheckForUpdatesNow();
}

void CheckUpdateAction::Update(const ActionParams&) {
    Enable();
}

void AboutAction::Execute(const ActionParams&) {
    if (MainFrame* frame = GetMainFrame()) {
        AboutDialog dialog(frame);
        dialog.ShowModal();
    }
}

void AboutAction::Update(const ActionParams&) {
    SetEnabled(HasMainFrame());
}

void ModifyCustomTabAction::Execute(const ActionParams&) {
    CustomTabDlg dialog(nullptr);
    dialog.ShowModal();
}

void ModifyCustomTabAction::Update(const ActionParams&) {
    Enable();
}

void AllowAutomaticUpdateAction::Execute(const ActionParams&) {
    // The toggle comes first because the line after it stores the new state: a checked command
    // becomes unchecked and writes 0.
    ToggleChecked();
    Registry::WriteDWORD(HKEY_CURRENT_USER, kShellSettingsKey, kAllowUpdates, IsChecked() ? 1 : 0);
}

void AllowAutomaticUpdateAction::Update(const ActionParams&) {
    Enable();
    uint32_t allowed = 0;
    // A missing value counts as 0, and only exactly 1 shows as checked; a stored 2 appears
    // unchecked.
    if (!Registry::ReadDWORD(HKEY_CURRENT_USER, kShellSettingsKey, kAllowUpdates, allowed))
        allowed = 0;
    SetChecked(allowed == 1);
}

uint32_t ChangeStyleAction::StyleOf(uint32_t value) {
    return value == 0 ? kOrange : value == 1 ? kBlack : kWhite;
}

// Pushes style_, not the argument, so style_ must be set before the call. Without a main frame it
// returns before applied_ is set, which lets the next Update try again.
void ChangeStyleAction::Apply(uint32_t) {
    MainFrame* frame = GetMainFrame();
    if (frame == nullptr)
        return;
    // The theme takes the style before the bar is realized, so that the bar is laid out and drawn
    // with the new one.
    RibbonBuilder& ribbon = RibbonBuilder::Instance();
    if (RibbonTheme* theme = ribbon.GetTheme())
        theme->SetStyle(style_);
    if (PDFRibbonBar* bar = ribbon.GetRibbon()) {
        bar->Realize();
        bar->Refresh();
    }
    // Every open document's pane pictures follow the style, shown or not.
    if (const Application* application = GetApplication()) {
        for (const auto& [document, controller] : application->GetOpenDocuments()) {
            if (controller == nullptr)
                continue;
            controller->ForEachView([](BaseDocumentView& view) {
                if (auto* comments = dynamic_cast<CommentsListView*>(&view))
                    comments->ReloadIcons();
            });
        }
    }
    // The pane layout is recomputed first. Refresh then only marks the frame for repainting, and
    // Update paints it at once.
    frame->GetLayoutManager().Update();
    frame->Layout();
    frame->Refresh(true);
    frame->Update();
    applied_ = true;
}

void ChangeStyleAction::LoadStyle() {
    // 2 is neither 0 nor 1, so a missing setting ends up as white through StyleOf.
    uint32_t value = 2;
    if (!Registry::ReadDWORD(HKEY_CURRENT_USER, kShellSettingsKey, u"StyleValue", value))
        value = 2;
    style_ = StyleOf(value);
    Apply(style_);
}

// Only the parameter's type counts: its value is not read, and the current style_ is applied
// again.
void ChangeStyleAction::Execute(const ActionParams& parameters) {
    if (dynamic_cast<const Params<unsigned int>*>(&parameters) != nullptr)
        Apply(style_);
}

void ChangeStyleAction::Update(const ActionParams&) {
    // Once a style has been applied the settings are no longer read here, so a later change of the
    // stored value needs a call of LoadStyle.
    if (style_ == 0 || !applied_)
        LoadStyle();
    SetEnabled(HasMainFrame());
}

void ChangeStyleAction::GetValue(ActionParams& parameters) {
    // Parameters of other types are left untouched. For kOrange the number becomes 2541 and the
    // flag true.
    if (auto* style = dynamic_cast<Params<unsigned int>*>(&parameters))
        style->value = style_;
    else if (auto* light = dynamic_cast<Params<bool>*>(&parameters))
        light->value = style_ != kBlack;
}
