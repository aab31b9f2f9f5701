/*
 * Runs the three form commands: writing the active document's field values to an FDF file, reading
 * them from one and resetting them. Each command looks up the active view and its document when it
 * runs and leaves early when one it needs is gone. Import and reset end in the same follow-up,
 * which empties the undo history, marks the document modified and tells the view. Export collects
 * the values first, then asks for a name, and copies a temporary file to the chosen place until
 * that works or the user gives up. Both file dialogs are reached through one replaceable pair
 * shared by the whole process.
 */
#include "app/commands/actions/form_data_actions.h"

#include <wx/filedlg.h>

#include <system_error>

#include "app/annotations/gui_text_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action_helpers.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "engine/base/runtime/file_helpers.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/fdf_document.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "engine/forms/widget_annotation.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

namespace {

// The enabled state looks at kModify, while import and reset ask for kFillForms when they run, so
// an enabled command can still be refused. Both then refresh and change nothing.
constexpr uint32_t kModify = 8;
constexpr uint32_t kFillForms = 27;
constexpr uint32_t kImportTitle = 2627;
constexpr uint32_t kExportTitle = 2626;
constexpr uint32_t kFileLocked = 5453;
constexpr uint32_t kFolderLocked = 5455;

wxString ToWx(const fs::path& path) {
    return wxString::FromUTF8(path.string());
}

// The inverse of ToWx: both take the narrow string as UTF-8, and they must agree or a proposed
// name would come back from the dialog changed.
fs::path FromWx(const wxString& path) {
    return fs::path(path.utf8_string());
}

// Only this dialog insists on an existing file. A replacement set through SetDialogs need not, so
// the import checks the answer again.
std::optional<fs::path> ChooseImportFile(wxWindow* parent) {
    wxFileDialog dialog(parent, ToWxString(Localization::LoadText(kImportTitle)), wxEmptyString,
                        wxEmptyString, wxS("FDF Files|*.fdf;"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return FromWx(dialog.GetPath());
}

// The dialog asks before a file is replaced: the copy overwrites without a word.
std::optional<fs::path> ChooseExportFile(wxWindow* parent, const fs::path& proposed) {
    wxFileDialog dialog(parent, ToWxString(Localization::LoadText(kExportTitle)),
                        ToWx(proposed.parent_path()), ToWx(proposed.filename()),
                        wxS("FDF Files (*.fdf)|*.fdf"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return FromWx(dialog.GetPath());
}

// Built on first use with the program's own dialogs. The reference is to the one shared pair, so
// an assignment through it changes what later commands open.
FormDataAction::Dialogs& CurrentDialogs() {
    static FormDataAction::Dialogs dialogs{ChooseImportFile, ChooseExportFile};
    return dialogs;
}

// The temporary copy holds the form's values: it goes whatever way the export ends.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        std::error_code ignored;
        // The error_code form does not throw on a failed removal, which matters in a destructor. A
        // file that was never written is no error either.
        fs::remove(path_, ignored);
    }
    // A copy would remove the file when it went, while the other object still named it.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& Path() const noexcept { return path_; }

private:
    fs::path path_;
};

// Import and reset change every field at once: the edits before them can no longer be undone.
void AfterFieldsReplaced(PDFDocument& document, DocumentView& view) {
    document.GetUndoHistory().Clear();
    // Set without comparing values, so resetting a form already at its defaults marks the document
    // modified too.
    document.SetModifiedFlag(true);
    view.OnContentChanged();
}

}  // namespace

// An empty member falls back to the program's dialog, so the commands call both without testing
// them, and SetDialogs({}) restores the pair.
void FormDataAction::SetDialogs(Dialogs dialogs) {
    if (!dialogs.chooseImport)
        dialogs.chooseImport = ChooseImportFile;
    if (!dialogs.chooseExport)
        dialogs.chooseExport = ChooseExportFile;
    CurrentDialogs() = std::move(dialogs);
}

const FormDataAction::Dialogs& FormDataAction::GetDialogs() {
    return CurrentDialogs();
}

bool FormDataAction::HasFields(bool needsModify) {
    DocumentView* view = GetActiveDocumentView();
    const PDFDocument* document = view != nullptr ? GetLoadedDocument(*view) : nullptr;
    if (document == nullptr)
        return false;
    const std::shared_ptr<Core::AcroForm> form = document->GetAcroForm();
    if (form == nullptr || form->GetFieldCount() == 0)
        return false;
    const DocumentPermissions* permissions = GetActiveDocumentPermissions();
    // A document without a permissions object counts as unrestricted. With needsModify false the
    // permissions do not matter at all.
    return !needsModify || permissions == nullptr || permissions->IsOffered(kModify);
}

void FormDataAction::Update(const ActionParams&) {
    SetEnabled(HasFields(true));
}

FormImportAction::FormImportAction() {
    AddDependent(2213, 57603);
}

void FormImportAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    PDFDocument* document = GetLoadedDocument(*view);
    if (!IsActiveOperationAllowed(kFillForms)) {
        Refresh(parameters);
        return;
    }
    if (document == nullptr)
        return;
    // The document pointer taken before the dialog is only compared afterwards, and used once it
    // is again the active view's document. If another document has come to the front, the import
    // stops.
    const std::optional<fs::path> chosen = GetDialogs().chooseImport(GetMainFrame());
    // The view and its document may have gone while the dialog was up.
    view = GetActiveDocumentView();
    if (!chosen || view == nullptr || GetLoadedDocument(*view) != document ||
        !Core::FileExists(*chosen))
        return;
    // A file that cannot be opened as FDF ends the import here, before the undo history is
    // cleared.
    const std::unique_ptr<Core::FdfDocument> data = Core::FdfDocument::Open(*chosen);
    if (data == nullptr)
        return;
    if (const std::shared_ptr<Core::AcroForm> form = document->GetAcroForm())
        form->ImportFDF(*data);
    AfterFieldsReplaced(*document, *view);
    // The properties pane would drop the object it shows here; the program has none yet.
}

std::string FormExportAction::ProposedFileName(const std::string& path, const std::string& title) {
    std::string name = path.empty() ? title : path;
    const size_t dot = name.rfind('.');
    // The comparison runs from the last dot to the end of the whole path. In
    // "/home/ann/forms.v2/tax" that part is ".v2/tax", so nothing is cut.
    if (dot != std::string::npos && name.compare(dot, std::string::npos, ".pdf") == 0)
        name.erase(dot);
    return name + ".fdf";
}

fs::path FormExportAction::WithFdfExtension(const fs::path& chosen) {
    // Only a copy is lowered for the test: "data.FDF" is returned with its own spelling.
    if (ToWx(chosen).Lower().EndsWith(wxS(".fdf")))
        return chosen;
    fs::path named = chosen;
    // Appends to the name and does not replace an extension: "data.txt" becomes "data.txt.fdf".
    named += ".fdf";
    return named;
}

std::vector<Core::FormFieldEntry> FormExportAction::PasswordExclusions(
    const GUIWidgetAnnotationsManager& widgets, const Core::AcroForm& form) {
    std::vector<Core::FormFieldEntry> entries;
    // Both passes below can meet the same field, and several widgets can share one, so a full name
    // already listed is not added again.
    const auto add = [&entries](const std::string& name) {
        for (const Core::FormFieldEntry& entry : entries) {
            if (entry.name == name)
                return;
        }
        entries.push_back({nullptr, name, true});
    };
    for (const std::shared_ptr<GUIAnnotation>& widget : widgets.GetWidgets()) {
        const auto* text = dynamic_cast<const GUITextWidgetAnnotation*>(widget.get());
        if (text == nullptr || !text->IsPassword() || text->GetWidget() == nullptr)
            continue;
        if (const std::shared_ptr<Core::FormField> field = text->GetWidget()->GetFormField())
            add(field->GetFullName());
    }
    for (const std::string& name : form.GetFieldNames()) {
        const std::shared_ptr<Core::FormField> field = form.FindField(name);
        if (GUITextWidgetAnnotation::IsPasswordField(field.get()))
            add(name);
    }
    return entries;
}

void FormExportAction::Update(const ActionParams&) {
    // Export changes no field values, so it stays enabled where content changes are not offered,
    // as long as there are fields.
    SetEnabled(HasFields(false));
}

void FormExportAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    PDFDocument* document = view != nullptr ? GetLoadedDocument(*view) : nullptr;
    if (document == nullptr)
        return;
    // A field being edited commits its text first.
    view->GetWidgetAnnotations().SetFocusedWidget(nullptr);
    const std::shared_ptr<Core::AcroForm> form = document->GetAcroForm();
    if (form == nullptr)
        return;
    // The values are taken before the dialog opens. From there on the export works from this data
    // and no longer touches the view or the document.
    const std::unique_ptr<Core::FdfDocument> data =
        form->ExportFDF(PasswordExclusions(view->GetWidgetAnnotations(), *form), false);
    if (data == nullptr)
        return;
    std::string title;
    Platform::Utf8::Encode(document->GetTitle(), title);
    const fs::path proposed(ProposedFileName(document->GetPathName().string(), title));
    wxWindow* mainWindow = GetMainFrame();
    std::optional<fs::path> chosen = GetDialogs().chooseExport(mainWindow, proposed);
    // The dialog asked about replacing the name typed; with ".fdf" added it names another file,
    // and when that one exists the dialog comes again with it, to ask about that one.
    while (chosen && WithFdfExtension(*chosen) != *chosen && fs::exists(WithFdfExtension(*chosen)))
        chosen = GetDialogs().chooseExport(mainWindow, WithFdfExtension(*chosen));
    if (chosen) {
        // The data is written once, and each further attempt only copies it. An existing target is
        // left alone until the copy, and leaving this block removes the temporary file.
        const TemporaryFile temporary(Core::PDFCore::MakeTempFilePath(u"fdf"));
        fs::path target = WithFdfExtension(*chosen);
        data->Save(temporary.Path());
        while (fs::exists(temporary.Path())) {
            std::error_code error;
            // Reports failure through the error code instead of throwing, so the user can be asked
            // for another place.
            fs::copy_file(temporary.Path(), target, fs::copy_options::overwrite_existing, error);
            if (!error)
                break;
            // The failed copy is explained by what is there: an existing target points to the
            // file, a missing one to its folder.
            const uint32_t text = fs::exists(target) ? kFileLocked : kFolderLocked;
            Message::ButtonList buttons;
            buttons.Add(Message::kYes).Add(Message::kNo);
            if (Message::Show(u"Vorla PDF", Localization::LoadText(text), buttons,
                              Message::kIconWarning, mainWindow) != Message::kYes)
                break;
            // Yes does not repeat the same copy: the dialog opens again with the name first
            // proposed. No or a cancelled dialog ends the export without a copy.
            chosen = GetDialogs().chooseExport(mainWindow, proposed);
            if (!chosen)
                break;
            target = *chosen;
        }
    }
    Refresh(parameters);
}

FormResetAction::FormResetAction() {
    AddDependent(2213, 57603);
}

void FormResetAction::Execute(const ActionParams& parameters) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr)
        return;
    PDFDocument* document = GetLoadedDocument(*view);
    if (!IsActiveOperationAllowed(kFillForms)) {
        Refresh(parameters);
        return;
    }
    if (document != nullptr) {
        if (const std::shared_ptr<Core::AcroForm> form = document->GetAcroForm())
            form->ResetFields({}, false);
        AfterFieldsReplaced(*document, *view);
    } else {
        // Without a loaded document there is no undo history or modified flag to update, so only
        // the view is told.
        view->OnContentChanged();
    }
    Refresh(parameters);
}
