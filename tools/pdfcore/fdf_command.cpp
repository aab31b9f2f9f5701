// pdfcore fdf-export FILE OUT.fdf: the values of every field of the form, as the form exports
// them (fields flagged not to be exported and signature fields left out); an empty required
// field stops it with the form's message, and no file is written.
// pdfcore fdf-import IN FDF OUT: sets the fields the FDF names, rebuilds their widgets'
// appearances and saves OUT; an FDF that does not read is an error, and nothing is written.
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/strings/string_helpers.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/fdf_document.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/form_field.h"
#include "engine/forms/widget_annotation.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

std::string Narrow(std::u16string_view text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

int RunFdfExport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: pdfcore fdf-export FILE OUT.fdf\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    const std::shared_ptr<Core::AcroForm> form = document.GetAcroForm();
    // The form's message box: the title and the text on the error stream.
    form->SetMessageHandler([&err](std::u16string_view title, std::u16string_view text) {
        err << Narrow(title) << ": " << Narrow(text) << "\n";
    });
    // No field listed, and the listed ones left out: every field.
    const std::unique_ptr<Core::FdfDocument> fdf = form->ExportFDF({}, false);
    if (fdf == nullptr)
        return 1;
    if (!fdf->Save(arguments[1])) {
        err << "pdfcore: " << arguments[1] << " cannot be written\n";
        return 1;
    }
    out << "exported " << fdf->GetFieldCount() << " fields to " << arguments[1] << "\n";
    return 0;
}

int RunFdfImport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 3) {
        err << "usage: pdfcore fdf-import IN FDF OUT\n";
        return 2;
    }
    if (!CanRead(arguments[1], err))
        return 1;
    const std::unique_ptr<Core::FdfDocument> fdf = Core::FdfDocument::Open(arguments[1]);
    if (fdf == nullptr) {
        err << "pdfcore: " << arguments[1] << " is no FDF file that can be read\n";
        return 1;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    const std::shared_ptr<Core::AcroForm> form = document.GetAcroForm();
    std::set<std::string> named;
    for (auto name = fdf->NextFieldName(std::nullopt); name; name = fdf->NextFieldName(*name))
        named.insert(*name);
    // Before the pages' widgets are read, so that they read the new values and states.
    form->ImportFDF(*fdf);
    size_t rebuilt = 0;
    for (int32_t page = 0; page < document.GetPageCount(); ++page) {
        Core::AnnotationsManager& annotations =
            document.GetPageRepository().Find(page)->GetAnnotationsManager();
        for (const std::shared_ptr<Core::WidgetAnnotation>& widget : annotations.GetWidgets()) {
            const std::shared_ptr<Core::FormField> field = widget->GetFormField();
            if (widget->IsDeleted() || field == nullptr || named.count(field->GetFullName()) == 0)
                continue;
            widget->UpdateAppearance();
            widget->SetModified(true);
            ++rebuilt;
        }
    }
    if (!SaveDocument(document, arguments[2], err))
        return 1;
    out << "imported " << named.size() << " values; rebuilt " << rebuilt << " widgets\n";
    return SavedStatus(document);
}

}  // namespace PdfcoreTool
