// pdfcore appearances IN OUT [--toggle PAGE:INDEX] [--select PAGE:INDEX=N] [--text
// PAGE:INDEX=TEXT]: builds the appearance of every widget of every page anew through the widget
// model and saves the file. First --toggle clicks the button that is widget INDEX (from 1, in the
// page's /Annots order) of page PAGE, --select selects option N (from 0) of a choice widget as a
// user does,
// --text sets a field's value, and --type types KEYS into a text or combo field as a user does,
// the caret starting at the end: characters, and {left} {right} {up} {down} {home} {end}
// {start} {finish} {backspace} {delete} {select-all} {undo} {redo} {enter}; the text typed
// becomes the field's value.
#include <charconv>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/strings/string_helpers.h"
#include "engine/document/model/page.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/button_widget_annotation.h"
#include "engine/forms/choice_form_field.h"
#include "engine/forms/choice_widget_annotation.h"
#include "engine/forms/form_field.h"
#include "engine/forms/text_widget_annotation.h"
#include "engine/forms/variable_text_widget.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/field_names.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

constexpr const char* kUsage =
    "usage: pdfcore appearances IN OUT [--toggle PAGE:INDEX] [--select PAGE:INDEX=N] "
    "[--text PAGE:INDEX=TEXT] [--type PAGE:INDEX=KEYS]\n";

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

std::string Utf8(std::u16string_view text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

// The keys typed into the widget's text through its editing commands; false, with the key, for
// a key name it does not know.
bool TypeKeys(Core::VariableTextWidget& widget, const std::u16string& keys, std::string& unknown) {
    widget.Layout();
    widget.MoveToEnd(false);
    for (size_t i = 0; i < keys.size(); ++i) {
        const size_t close = keys[i] == u'{' ? keys.find(u'}', i) : std::u16string::npos;
        if (close == std::u16string::npos) {
            widget.InsertChar(keys[i]);
            continue;
        }
        const std::string key = Utf8(keys.substr(i + 1, close - i - 1));
        i = close;
        if (key == "left")
            widget.MoveLeft(false);
        else if (key == "right")
            widget.MoveRight(false);
        else if (key == "up")
            widget.MoveLineUp(false);
        else if (key == "down")
            widget.MoveLineDown(false);
        else if (key == "home")
            widget.MoveToLineStart(false);
        else if (key == "end")
            widget.MoveToLineEnd(false);
        else if (key == "start")
            widget.MoveToStart(false);
        else if (key == "finish")
            widget.MoveToEnd(false);
        else if (key == "backspace")
            widget.Delete(true);
        else if (key == "delete")
            widget.Delete(false);
        else if (key == "select-all")
            widget.SelectAll();
        else if (key == "undo")
            widget.Undo();
        else if (key == "redo")
            widget.Redo();
        else if (key == "enter")
            widget.InsertChar(u'\n');
        else {
            unknown = key;
            return false;
        }
        widget.Layout();
    }
    return true;
}

}  // namespace

int RunAppearances(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments;
    std::vector<WidgetChange> changes;
    for (size_t i = 0; i < given.size(); ++i) {
        if (given[i] == "--toggle" || given[i] == "--select" || given[i] == "--text" ||
            given[i] == "--type") {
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
            return Refuse(err, NoPageText(std::to_string(change.page), pages));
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
        } else if (change.option == "--type") {
            auto* text = dynamic_cast<Core::VariableTextWidget*>(&widget);
            const std::shared_ptr<Core::FormField> field = widget.GetFormField();
            // A list box has rows, not a text to type into.
            const bool list = dynamic_cast<Core::ChoiceWidgetAnnotation*>(&widget) != nullptr &&
                              field != nullptr &&
                              (field->GetFlags() & Core::ChoiceWidgetAnnotation::kCombo) == 0;
            if (text == nullptr || field == nullptr || list)
                return Refuse(err, where + " is no text field or combo box");
            text->UpdateAppearance();
            if (!text->EnsureText())
                return Refuse(err, where + " shows no text to type into");
            std::string unknown;
            if (!TypeKeys(*text, StringHelpers::FromUtf8(change.value), unknown))
                return Refuse(err, "--type knows no key {" + unknown + "}");
            field->SetValue(text->GetText());
            out << where << ": typed \"" << Utf8(text->GetText()) << "\"\n";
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
            TellUndrawable(*widget, err);
            ++rebuilt;
        }
    }
    if (!SaveDocument(document, arguments[1], err))
        return 1;
    out << "rebuilt the appearances of " << rebuilt << " widgets\n";
    return SavedStatus(document);
}

}  // namespace PdfcoreTool
