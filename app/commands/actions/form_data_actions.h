#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/actions/action.h"
#include "engine/document/structure/form_action_target.h"

class GUIWidgetAnnotationsManager;
class wxWindow;

namespace Core {
class AcroForm;
}

// The Form Data group: the form's values out to an FDF file, in from one, and back to their
// defaults. Enabled while the active document has form fields and its content may change.
class FormDataAction : public Action {
public:
    // The file dialogs of the commands; the program's own unless replaced (tests). Each answers
    // the chosen path, none when cancelled.
    struct Dialogs {
        std::function<std::optional<std::filesystem::path>(wxWindow* parent)> chooseImport;
        std::function<std::optional<std::filesystem::path>(wxWindow* parent,
                                                           const std::filesystem::path& proposed)>
            chooseExport;
    };
    static void SetDialogs(Dialogs dialogs);
    static const Dialogs& GetDialogs();

    void Execute(const ActionParams& parameters) override {}
    void Update(const ActionParams& parameters) override;

protected:
    // Whether the active document has a form with fields; `needsModify` also asks for the
    // content-modification switch.
    static bool HasFields(bool needsModify);
};

class FormImportAction : public FormDataAction {
public:
    FormImportAction();
    void Execute(const ActionParams& parameters) override;
};

class FormExportAction : public FormDataAction {
public:
    void Execute(const ActionParams& parameters) override;
    void Update(const ActionParams& parameters) override;

    // The name the save dialog proposes: the path (UTF-8), or the title when the path is
    // empty, without a final ".pdf" and with ".fdf" added.
    static std::string ProposedFileName(const std::string& path, const std::string& title);
    // The chosen name with ".fdf" added unless it ends with it in any case.
    static std::filesystem::path WithFdfExtension(const std::filesystem::path& chosen);
    // The fields the export leaves out: the password fields of the widgets in view and, since a
    // page out of view has no widgets on screen, every other password field of the form.
    static std::vector<Core::FormFieldEntry> PasswordExclusions(
        const GUIWidgetAnnotationsManager& widgets, const Core::AcroForm& form);
};

class FormResetAction : public FormDataAction {
public:
    FormResetAction();
    void Execute(const ActionParams& parameters) override;
};
