/*
 * Fills a new form by walking the widgets of each page and writing today's local date into those
 * whose field is named "date". The answers argument is not read.
 */
#include "app/dialogs/form_template_answers.h"

#include <ctime>

#include "Common/strings/utf8.h"
#include "forms/annotations_manager.h"
#include "forms/form_field.h"
#include "forms/widget_annotation.h"
#include "pdf_document/document.h"
#include "pdf_document/page.h"
#include "pdf_document/page_repository.h"

std::u16string FormTemplateDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    // The text takes 8 characters, such as 03/09/24, plus the terminator, so 16 bytes are enough.
    // The returned length leaves the terminator out.
    const std::size_t length = std::strftime(text, sizeof text, "%m/%d/%y", &local);
    return Common::Utf8::Decode(std::string_view(text, length));
}

void ApplyFormTemplateAnswers(Core::Document& document, const FormTemplateAnswers&) {
    // Read once before the loop, so that all date fields agree even if midnight passes meanwhile.
    const std::u16string date = FormTemplateDate();
    for (int32_t page = 0; page < document.GetPageCount(); ++page) {
        Core::AnnotationsManager& annotations =
            document.GetPageRepository().Find(page)->GetAnnotationsManager();
        for (const std::shared_ptr<Core::WidgetAnnotation>& widget : annotations.GetWidgets()) {
            const std::shared_ptr<Core::FormField> field = widget->GetFormField();
            if (field == nullptr || field->GetFullName() != "date")
                continue;
            // The value is set before the appearance is rebuilt.
            field->SetValue(date);
            widget->UpdateAppearance();
            widget->SetModified(true);
        }
    }
}
