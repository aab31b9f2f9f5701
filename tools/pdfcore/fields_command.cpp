// pdfcore fields FILE: the terminal fields of the interactive form, a line each: full name, type,
// value, default value, flags (number and names), the options of choice fields, and the count
// and pages of the widgets.
// pdfcore fill IN OUT NAME=VALUE...: sets field values as a user's entry does, rebuilds the
// widgets' appearances and saves.
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/strings/string_helpers.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/button_form_field.h"
#include "engine/forms/choice_form_field.h"
#include "engine/forms/form_field.h"
#include "engine/forms/text_form_field.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "tools/pdfcore/annotation_listing.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/field_names.h"

namespace PdfcoreTool {

namespace {

// `bit` is the mask itself, not the bit's position: Password is 0x2000, which the PDF standard
// counts as position 14.
struct FlagName {
    int32_t bit;
    const char* name;
};

// These bits mean the same for every kind of field, so FlagsText names them before those of the
// kind.
constexpr FlagName kCommonFlags[] = {{1, "ReadOnly"}, {2, "Required"}, {8, "NoExport"}};
// The tables are kept apart by kind because a bit can change its meaning: 0x2000000 is
// RadiosInUnison on a button but RichText on a text field.
constexpr FlagName kButtonFlags[] = {{0x4000, "NoToggleToOff"},
                                     {0x8000, "Radio"},
                                     {0x10000, "Pushbutton"},
                                     {0x2000000, "RadiosInUnison"}};
constexpr FlagName kTextFlags[] = {{0x1000, "Multiline"},     {0x2000, "Password"},
                                   {0x100000, "FileSelect"},  {0x400000, "DoNotSpellCheck"},
                                   {0x800000, "DoNotScroll"}, {0x1000000, "Comb"},
                                   {0x2000000, "RichText"}};
constexpr FlagName kChoiceFlags[] = {{0x20000, "Combo"},
                                     {0x40000, "Edit"},
                                     {0x80000, "Sort"},
                                     {0x200000, "MultiSelect"},
                                     {0x400000, "DoNotSpellCheck"},
                                     {0x4000000, "CommitOnSelChange"}};

// Appends to `names`, so calls with several tables build one comma-separated list, in table order.
// The array's length is deduced from the table, and a new entry needs no other change.
template <size_t N>
void NameFlags(int32_t flags, const FlagName (&table)[N], std::string& names) {
    for (const FlagName& flag : table) {
        if ((flags & flag.bit) != 0)
            names += (names.empty() ? "" : ",") + std::string(flag.name);
    }
}

// The number is printed whole, so a bit without a name in the tables still shows there. A text
// field with flags 4098 (0x1002) gives "4098(Required,Multiline)"; flags of 0 give just "0".
std::string FlagsText(const Core::FormField& field) {
    const int32_t flags = field.GetFlags();
    std::string names;
    NameFlags(flags, kCommonFlags, names);
    switch (field.GetKind()) {
        case Core::FormField::kButton:
            NameFlags(flags, kButtonFlags, names);
            break;
        case Core::FormField::kText:
            NameFlags(flags, kTextFlags, names);
            break;
        case Core::FormField::kChoice:
            NameFlags(flags, kChoiceFlags, names);
            break;
        default:
            break;
    }
    return std::to_string(flags) + (names.empty() ? "" : "(" + names + ")");
}

// The default value is read through the concrete field class. A field of none of the three
// classes, such as a signature, gives an empty text.
std::u16string DefaultValue(const Core::FormField& field) {
    if (const auto* button = dynamic_cast<const Core::ButtonFormField*>(&field))
        return button->GetDefaultValue();
    if (const auto* text = dynamic_cast<const Core::TextFormField*>(&field))
        return text->GetDefaultValue();
    if (const auto* choice = dynamic_cast<const Core::ChoiceFormField*>(&field))
        return choice->GetDefaultValue();
    return {};
}

// The page (from 1) of every annotation object the pages list.
std::map<uint32_t, int32_t> AnnotationPages(ToolDocument& document) {
    std::map<uint32_t, int32_t> pages;
    Core::PDFFile& file = document.GetFile();
    for (int32_t i = 0; i < document.GetPageCount(); ++i) {
        const Core::PdfPage* leaf = document.GetPageRepository().Find(i)->GetPdfPage();
        // A page without a leaf or without annotations leaves `array` null, which ends the loop
        // below before its first step.
        Core::CPDF_Array* annots = leaf != nullptr ? leaf->GetAnnotations() : nullptr;
        const Core::PDFObjectArray* array = annots != nullptr ? annots->Get_Array(file) : nullptr;
        for (size_t k = 0; array != nullptr && k < array->GetCount(); ++k) {
            const Core::PDFObject* entry = array->Get(k);
            // Only references carry an object number to look up by; an annotation written directly
            // in the array is left out. emplace keeps the first entry, so an object listed by two
            // pages belongs to the earlier one.
            if (entry->GetType() == Core::EPOT_Reference)
                pages.emplace(
                    static_cast<const Core::PDFObjectReference*>(entry)->GetObjectNumber(), i + 1);
        }
    }
    return pages;
}

void PrintField(const Core::FormField& field, const std::map<uint32_t, int32_t>& pages,
                std::ostream& out) {
    const std::string type = field.GetFieldType();
    out << QuotedText(FieldNameText(field));
    out << " type=" << (type.empty() ? "none" : type);
    out << " value=" << QuotedText(field.GetValue());
    out << " default=" << QuotedText(DefaultValue(field));
    out << " flags=" << FlagsText(field);
    if (const auto* choice = dynamic_cast<const Core::ChoiceFormField*>(&field)) {
        // Options are joined by "|", with the display text added after ":" only where it differs.
        // An option exporting "1" and shown as "One", followed by a plain "2", gives "1:One|2".
        std::u16string options;
        for (int32_t i = 0; i < choice->GetOptionCount(); ++i) {
            const Core::ChoiceFormField::Option option = choice->GetOption(i);
            options += (i == 0 ? u"" : u"|") + option.exportValue;
            if (option.displayText != option.exportValue)
                options += u":" + option.displayText;
        }
        out << " options=" << QuotedText(options);
    }
    const std::vector<uint32_t> widgets = field.GetWidgetNumbers();
    // The set sorts the pages and drops repeats: two widgets on page 3 and one on page 1 print as
    // widgets=3 pages=1,3.
    std::set<int32_t> on;
    for (const uint32_t number : widgets) {
        // A widget that no page lists still counts in widgets= but adds no page; when none is
        // listed, pages= shows "-".
        if (const auto found = pages.find(number); found != pages.end())
            on.insert(found->second);
    }
    out << " widgets=" << widgets.size() << " pages=";
    std::string list;
    for (const int32_t page : on)
        list += (list.empty() ? "" : ",") + std::to_string(page);
    out << (list.empty() ? "-" : list) << "\n";
}

// Fields with kids get no line of their own; their names appear as the leading parts of their
// descendants' full names.
void PrintTerminalFields(const Core::FormField& field, const std::map<uint32_t, int32_t>& pages,
                         std::ostream& out) {
    if (field.GetKids().empty())
        PrintField(field, pages, out);
    for (const std::shared_ptr<Core::FormField>& kid : field.GetKids())
        PrintTerminalFields(*kid, pages, out);
}

}  // namespace

int RunFields(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1) {
        err << "usage: pdfcore fields FILE\n";
        return 2;
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    const std::shared_ptr<Core::AcroForm> form = document.GetAcroForm();
    // A document without a form is no error: nothing is printed and the status is 0.
    if (form == nullptr)
        return 0;
    // Built once for the whole walk, so that each field looks its widgets up instead of going
    // through all the pages again.
    const std::map<uint32_t, int32_t> pages = AnnotationPages(document);
    for (const std::shared_ptr<Core::FormField>& root : form->GetFields())
        PrintTerminalFields(*root, pages, out);
    return 0;
}

// Works in stages: the arguments are split before the document is loaded, every field is found and
// checked before any value is set, and the save comes last. One wrong name among several therefore
// ends the command with no value set and no file written.
int RunFill(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() < 3) {
        err << "usage: pdfcore fill IN OUT NAME=VALUE...\n";
        return 2;
    }
    std::vector<std::pair<std::string, std::u16string>> values;
    for (size_t i = 2; i < arguments.size(); ++i) {
        // The first "=" splits the argument: "a=b=c" sets field "a" to "b=c", and "a=" sets an
        // empty value. A field whose name holds "=" cannot be named here.
        const size_t equals = arguments[i].find('=');
        if (equals == std::string::npos || equals == 0) {
            err << "pdfcore: \"" << arguments[i] << "\" is not NAME=VALUE\n";
            return 2;
        }
        values.emplace_back(arguments[i].substr(0, equals),
                            StringHelpers::FromUtf8(arguments[i].substr(equals + 1)));
    }
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    // Every page's widgets join their fields before a value is set.
    for (int32_t page = 0; page < document.GetPageCount(); ++page)
        document.GetPageRepository().Find(page)->GetAnnotationsManager();
    const std::shared_ptr<Core::AcroForm> form = document.GetAcroForm();
    // Runs parallel to `values`: the loop that sets the values pairs the two by index, so each
    // pair must add exactly one field or end the command.
    std::vector<std::shared_ptr<Core::FormField>> fields;
    for (const auto& [name, value] : values) {
        std::shared_ptr<Core::FormField> field =
            form != nullptr ? FindNamedField(*form, name) : nullptr;
        if (field == nullptr) {
            err << "pdfcore: the form has no field \"" << name << "\"\n";
            return 1;
        }
        // Both tests are needed: check boxes and radio buttons are of kind kButton too, and they
        // do take a value.
        if (field->GetKind() == Core::FormField::kButton &&
            (field->GetFlags() & Core::FormField::kPushButton) != 0) {
            err << "pdfcore: \"" << name << "\" is a push button, which takes no value\n";
            return 1;
        }
        fields.push_back(std::move(field));
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        // Values are set in the order given, so a field named twice is set twice. The value must
        // be in place before the widgets are rebuilt, as their appearance is drawn from it.
        fields[i]->SetValueFromWidget(values[i].second, nullptr);
        // Buttons show a state they have; the text of the others is built anew.
        if (fields[i]->GetKind() != Core::FormField::kButton) {
            for (const std::shared_ptr<Core::WidgetAnnotation>& widget : fields[i]->GetWidgets()) {
                widget->UpdateAppearance();
                widget->SetModified(true);
                // Must follow UpdateAppearance, which finds the letters no font draws. The answer
                // is not used: such letters are named on the error stream, but the save goes on
                // and the status stays the same.
                TellUndrawable(*widget, err);
            }
        }
        // Prints the value read back from the field, not the one typed. The line comes before the
        // save, so it appears even when the save then fails.
        out << Utf8(FieldNameText(*fields[i])) << " = " << Utf8(fields[i]->GetValue()) << "\n";
    }
    // Ends with 1 when the save failed, kSavedWithLosses when objects were lost, else 0.
    return SaveDocument(document, arguments[1], err) ? SavedStatus(document) : 1;
}

}  // namespace PdfcoreTool
