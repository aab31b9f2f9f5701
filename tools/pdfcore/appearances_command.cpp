// pdfcore appearances IN OUT [--toggle PAGE:INDEX] [--select PAGE:INDEX=N] [--text
// PAGE:INDEX=TEXT]: builds the appearance of every widget of every page anew through the widget
// model and saves the file. First --toggle clicks the button that is widget INDEX (from 1, in the
// page's /Annots order) of page PAGE, --select selects option N (from 0) of a choice widget as a
// user does, and
// --text sets a field's value.
#include <charconv>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Common/strings/string_helpers.h"
#include "forms/annotations_manager.h"
#include "forms/button_widget_annotation.h"
#include "forms/choice_form_field.h"
#include "forms/choice_widget_annotation.h"
#include "forms/form_field.h"
#include "forms/text_widget_annotation.h"
#include "forms/widget_annotation.h"
#include "pdf_document/page.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"

namespace PdfcoreTool {

namespace {

constexpr const char* kUsage =
    "usage: pdfcore appearances IN OUT [--toggle PAGE:INDEX] [--select PAGE:INDEX=N] "
    "[--text PAGE:INDEX=TEXT]\n";

int Refuse(std::ostream& err, const std::string& why) {
    err << "pdfcore: " << why << "\n" << kUsage;
    return 2;
}

bool ParseCount(std::string_view text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && rest == end && value >= 1;
}

// One change asked for a widget: where it is, and what is done to it.
struct WidgetChange {
    std::string option;
    int32_t page = 0;
    int32_t index = 0;
    std::string value;
};

// "PAGE:INDEX" (and "=VALUE" where the option takes one).
bool ParseTarget(const std::string& text, bool withValue, WidgetChange& change) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    std::string_view index(text);
    index = index.substr(colon + 1);
    if (withValue) {
        const size_t equals = index.find('=');
        if (equals == std::string_view::npos)
            return false;
        change.value = std::string(index.substr(equals + 1));
        index = index.substr(0, equals);
    }
    return ParseCount(std::string_view(text).substr(0, colon), change.page) &&
           ParseCount(index, change.index);
}

}  // namespace

int RunAppearances(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments;
    std::vector<WidgetChange> changes;
    for (size_t i = 0; i < given.size(); ++i) {
        if (given[i] == "--toggle" || given[i] == "--select" || given[i] == "--text") {
            WidgetChange change;
            change.option = given[i];
            const bool withValue = given[i] != "--toggle";
            if (i + 1 >= given.size() || !ParseTarget(given[i + 1], withValue, change))
                return Refuse(
                    err, given[i] + (withValue ? " takes PAGE:INDEX=VALUE" : " takes PAGE:INDEX"));
            int32_t option = 0;
            if (given[i] == "--select" &&
                (change.value.empty() || !ParseCount("1" + change.value, option)))
                return Refuse(err, "--select takes an option number from 0");
            changes.push_back(std::move(change));
            ++i;
        } else {
            arguments.push_back(given[i]);
        }
    }
    if (arguments.size() != 2)
        return Refuse(err, "wrong arguments");

    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    const int32_t pages = document.GetPageCount();
    for (const WidgetChange& change : changes) {
        if (change.page > pages)
            return Refuse(err, "PAGE must be a page from 1 to " + std::to_string(pages));
        Core::AnnotationsManager& annotations =
            document.GetPageRepository().Find(change.page - 1)->GetAnnotationsManager();
        const auto& widgets = annotations.GetWidgets();
        if (change.index > static_cast<int32_t>(widgets.size()))
            return Refuse(err, "page " + std::to_string(change.page) + " has " +
                                   std::to_string(widgets.size()) + " widgets");
        Core::WidgetAnnotation& widget = *widgets[static_cast<size_t>(change.index - 1)];
        const std::string where =
            "widget " + std::to_string(change.index) + " of page " + std::to_string(change.page);
        if (change.option == "--toggle") {
            auto* button = dynamic_cast<Core::ButtonWidgetAnnotation*>(&widget);
            if (button == nullptr)
                return Refuse(err, where + " is no button");
            const std::string before = button->GetAppearanceState();
            button->ToggleState();
            button->SetModified(true);
            out << where << ": " << before << " -> " << button->GetAppearanceState() << "\n";
        } else if (change.option == "--select") {
            auto* choice = dynamic_cast<Core::ChoiceWidgetAnnotation*>(&widget);
            if (choice == nullptr || choice->GetOptionCount() == 0)
                return Refuse(err, where + " is no choice with options");
            choice->SelectWithCommand(std::stoi(change.value));
            // The selection becomes the field's value, as the form does when the user leaves it.
            const int32_t selected = choice->GetSelectedIndex();
            if (const auto field =
                    std::dynamic_pointer_cast<Core::ChoiceFormField>(choice->GetFormField()))
                field->SetValue(field->GetOption(selected).exportValue);
            out << where << ": option " << selected << "\n";
        } else {
            const std::shared_ptr<Core::FormField> field = widget.GetFormField();
            if (field == nullptr ||
                (dynamic_cast<Core::TextWidgetAnnotation*>(&widget) == nullptr &&
                 dynamic_cast<Core::ChoiceWidgetAnnotation*>(&widget) == nullptr))
                return Refuse(err, where + " is no text or choice field");
            const std::u16string text = StringHelpers::FromUtf8(change.value);
            field->SetValue(text);
            if (auto* choice = dynamic_cast<Core::ChoiceWidgetAnnotation*>(&widget))
                choice->SelectByText(text);
            out << where << ": value set\n";
        }
    }
    size_t rebuilt = 0;
    for (int32_t page = 0; page < pages; ++page) {
        Core::AnnotationsManager& annotations =
            document.GetPageRepository().Find(page)->GetAnnotationsManager();
        for (const std::shared_ptr<Core::WidgetAnnotation>& widget : annotations.GetWidgets()) {
            if (widget->IsDeleted())
                continue;
            widget->UpdateAppearance();
            widget->SetModified(true);
            ++rebuilt;
        }
    }
    if (!SaveDocument(document, arguments[1], err))
        return 1;
    out << "rebuilt the appearances of " << rebuilt << " widgets\n";
    return 0;
}

}  // namespace PdfcoreTool
