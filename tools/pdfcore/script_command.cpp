// pdfcore script FILE [STEP...]: opens the document as the program does for its scripts (its
// context, the form script library, the document-level scripts, a script open action), then
// runs the steps in the order given, each reporting a line:
//   --run JS          runs a script in the document's context and prints its value
//   --type NAME=TEXT  types the text into the field key by key (Keystroke), then commits it
//                     (Keystroke at commit, Validate, the value, the calculations, Format)
//   --commit NAME=V   commits a value without typing it
//   --calculate       runs the form's calculations
//   --fields          prints every terminal field's value
//   --save OUT        saves the document
// Options before the steps: --library FILE (a script text in place of the program's form script
// library), --no-library, --limit MS (the time every script may run).
#include <charconv>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/scripting/runtime/document_script_context.h"
#include "app/scripting/runtime/field_events.h"
#include "app/scripting/runtime/script_engine.h"
#include "app/scripting/runtime/script_user_interface.h"
#include "common/strings/string_helpers.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "tools/pdfcore/commands.h"
#include "tools/pdfcore/engine_document.h"
#include "tools/pdfcore/engine_session.h"
#include "tools/pdfcore/field_names.h"
#include "tools/pdfcore/script_host.h"
#include "tools/pdfcore/tool_script_user_interface.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {

namespace {

// The engine's strings are UTF-16 and the output streams take bytes, so the text printed from
// names, values and messages goes through here.
std::string Utf8Text(const std::u16string& text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

// Splits at the first '=', so the value may hold more of them: "total=a=b" gives the name "total"
// and the value "a=b", and "total=" gives an empty value. Text without '=' or with nothing before
// it returns false and leaves both outputs untouched.
bool SplitAssignment(const std::string& text, std::string& name, std::u16string& value) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        return false;
    name = text.substr(0, equals);
    value = StringHelpers::FromUtf8(text.substr(equals + 1));
    return true;
}

// The open action's list when the catalog names one by dictionary; empty otherwise.
std::unique_ptr<Core::PDFActionTree> OpenActions(ToolDocument& document) {
    // An open action given as an array is a destination to show, not an action, so it yields no
    // list.
    Core::CPDF_Root* root = document.GetRoot();
    if (root == nullptr || root->GetOpenActionArray() != nullptr)
        return nullptr;
    const Core::PDFObject* dictionary = root->GetOpenActionReference();
    if (dictionary != nullptr) {
        // The target is looked up only to check its type. The reference itself stays in the
        // variable and is what the tree is built from below.
        const Core::PDFObject* target = dictionary->Resolve(document.GetFile());
        if (target == nullptr || target->GetType() != Core::EPOT_Dictionary)
            return nullptr;
    } else {
        dictionary = root->GetOpenActionDictionary();
    }
    if (dictionary == nullptr)
        return nullptr;
    auto actions = std::make_unique<Core::PDFActionTree>(root);
    actions->Load(Core::CPDF_Dictionary(dictionary, 39, "Wrong Next Action"));
    return actions;
}

// Why a script stopped, for the output: the time limit, or the error's name, message and line.
std::string StopText(const JSApi::ScriptStop& stop) {
    // Tested first, so a timeout is told by the limit alone and the stop's name, message and line
    // are not used.
    if (stop.timedOut)
        return "the time limit of " + std::to_string(JSApi::GetScriptTimeLimit().count()) +
               " ms ran out";
    std::string text = Utf8Text(stop.name);
    if (!stop.message.empty())
        text += (text.empty() ? "" : ": ") + Utf8Text(stop.message);
    if (stop.line > 0)
        text += (text.empty() ? "line " : ", line ") + std::to_string(stop.line);
    return text;
}

// Walks the field tree depth first. A field with kids prints nothing itself, so one line comes out
// for each leaf, under its full name.
void PrintTerminalValues(const Core::FormField& field, std::ostream& out) {
    if (field.GetKids().empty())
        out << field.GetFullName() << " = " << Utf8Text(field.GetValue()) << "\n";
    for (const std::shared_ptr<Core::FormField>& kid : field.GetKids())
        PrintTerminalValues(*kid, out);
}

}  // namespace

int RunScript(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) {
        err << "usage: pdfcore script FILE [--library FILE|--no-library] [--limit MS] [--run JS] "
               "[--type NAME=TEXT] [--commit NAME=VALUE] [--calculate] [--fields] [--save OUT]\n";
        return 2;
    }
    // A working copy: the loop below erases the leading options from its front, so what remains is
    // exactly the list of steps.
    std::vector<std::string> steps(arguments.begin() + 1, arguments.end());
    std::unique_ptr<std::u16string> library;
    bool noLibrary = false;
    while (!steps.empty()) {
        if (steps[0] == "--no-library") {
            // This wins over --library in either order, because the flag alone decides whether the
            // form library runs.
            noLibrary = true;
            steps.erase(steps.begin());
        } else if ((steps[0] == "--library" || steps[0] == "--limit") && steps.size() >= 2) {
            if (steps[0] == "--library") {
                if (!CanRead(steps[1], err))
                    return 1;
                std::ifstream file(steps[1], std::ios::binary);
                if (!file) {
                    err << "pdfcore: cannot read " << steps[1] << "\n";
                    return 1;
                }
                // Held by pointer so that "no --library given" (null) stays distinct from a file
                // that is empty (a string of length 0).
                library = std::make_unique<std::u16string>(
                    StringHelpers::FromUtf8(std::string(std::istreambuf_iterator<char>(file), {})));
            } else {
                int64_t limit = 0;
                const char* end = steps[1].data() + steps[1].size();
                // The parse must end at the last character, so "500ms" is refused. An empty
                // argument or a number too large for 64 bits leaves limit at 0, which the second
                // test refuses.
                if (std::from_chars(steps[1].data(), end, limit).ptr != end || limit <= 0) {
                    err << "pdfcore: --limit takes a number of milliseconds\n";
                    return 2;
                }
                // Set while the options are read, so the limit is in place before the library and
                // the document's own scripts run.
                JSApi::SetScriptTimeLimit(std::chrono::milliseconds(limit));
            }
            steps.erase(steps.begin(), steps.begin() + 2);
        } else {
            break;
        }
    }
    // The whole line is checked before the first step runs: a wrong one runs none of them.
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string& step = steps[i];
        if (step == "--calculate" || step == "--fields")
            continue;
        if (step != "--run" && step != "--save" && step != "--type" && step != "--commit") {
            err << "pdfcore: unknown step " << step << "\n";
            return 2;
        }
        // The word after such a step is its value whatever it looks like: "--run --fields" runs
        // the text "--fields" as a script.
        if (i + 1 >= steps.size()) {
            err << "pdfcore: " << step << " needs a value\n";
            return 2;
        }
        // The split is done only for its check here and the parts are dropped; the step splits its
        // value again when it runs. Whether the field exists cannot be told yet, as no document is
        // loaded.
        std::string name;
        std::u16string text;
        if ((step == "--type" || step == "--commit") &&
            !SplitAssignment(steps[i + 1], name, text)) {
            err << "pdfcore: \"" << steps[i + 1] << "\" is not NAME=VALUE\n";
            return 2;
        }
        ++i;
    }
    // Declared before the document, so it is destroyed after it.
    EngineSession session;
    ToolDocument document;
    if (!LoadDocument(document, arguments[0], err))
        return 1;
    // Every page's widgets join their fields before a script changes a value.
    for (int32_t page = 0; page < document.GetPageCount(); ++page)
        document.GetPageRepository().Find(page)->GetAnnotationsManager();

    JSApi::CreateGlobalObjects();
    ToolScriptHost host(document, arguments[0], out);
    JSApi::DocumentScriptContext context;
    if (!context.Create(&host)) {
        err << "pdfcore: the script engine did not start\n";
        return 1;
    }
    // The host and the context refer to each other: the context is created with the host, and the
    // host learns of the context only once that has succeeded.
    host.SetContext(&context);
    // Nobody sees a message box here: the alerts and the scripts that stop are written out.
    ToolScriptUserInterface userInterface(out);
    JSApi::SetScriptUserInterface(&userInterface);
    // The interface is registered globally but lives on this stack. This guard is declared after
    // it and so destroyed first, which clears the global pointer on every way out before the
    // object goes.
    struct UserInterfaceScope {
        ~UserInterfaceScope() { JSApi::SetScriptUserInterface(nullptr); }
    } userInterfaceScope;
    context.SetStopReporter([&out](const JSApi::ScriptStop& stop) {
        const std::string why = StopText(stop);
        out << "script stopped" << (why.empty() ? "" : ": " + why) << "\n";
    });
    if (!noLibrary)
        context.RunFormLibrary(library.get());
    document.ForEachJavaScript(
        [&host](const std::string&, const std::shared_ptr<Core::PDFActionTree>& tree) {
            if (tree != nullptr)
                host.RunScriptActions(*tree);
        });
    // A failure here costs only the open action: it is reported, and the steps still run with the
    // exit status unchanged.
    try {
        if (std::unique_ptr<Core::PDFActionTree> open = OpenActions(document))
            host.RunScriptActions(*open);
    } catch (const std::exception& failure) {
        err << "pdfcore: open action left out: " << FailureText(failure) << "\n";
    }

    // Scripts attached to fields run through the same host call as the document's own actions.
    JSApi::FieldEvents events(
        context, [&host](Core::PDFActionTree& actions) { host.RunScriptActions(actions); });
    // Null without a form: --calculate then just prints its line, --fields prints nothing, and
    // --type or --commit ends with "no field".
    const std::shared_ptr<Core::AcroForm> form = document.GetAcroForm();
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string& step = steps[i];
        if (step == "--calculate") {
            if (form != nullptr)
                events.CalculateFields(*form);
            out << "calculated\n";
            continue;
        }
        if (step == "--fields") {
            for (const std::shared_ptr<Core::FormField>& root :
                 form != nullptr ? form->GetFields()
                                 : std::vector<std::shared_ptr<Core::FormField>>())
                PrintTerminalValues(*root, out);
            continue;
        }
        if (i + 1 >= steps.size()) {
            err << "pdfcore: " << step << " needs a value\n";
            return 2;
        }
        const std::string& value = steps[++i];
        if (step == "--run") {
            std::u16string result;
            JSApi::ScriptStop stop;
            const bool completed = context.Run(StringHelpers::FromUtf8(value), &result, &stop);
            const std::string why = StopText(stop);
            out << (completed ? "= " + Utf8Text(result)
                              : "(stopped" + (why.empty() ? "" : ": " + why) + ")")
                << "\n";
        } else if (step == "--save") {
            // Writes the document as the steps so far have left it, and later steps go on with the
            // same document. A failed save ends the run, and the remaining steps are skipped.
            if (!SaveDocument(document, value, err))
                return 1;
        } else if (step == "--type" || step == "--commit") {
            std::string name;
            std::u16string text;
            if (!SplitAssignment(value, name, text)) {
                err << "pdfcore: \"" << value << "\" is not NAME=VALUE\n";
                return 2;
            }
            std::shared_ptr<Core::FormField> field =
                form != nullptr ? FindNamedField(*form, name) : nullptr;
            if (field == nullptr) {
                err << "pdfcore: the form has no field \"" << name << "\"\n";
                return 1;
            }
            // --commit hands the text over whole; --type starts from empty and keeps only what the
            // keystrokes let through.
            std::u16string typed = text;
            if (step == "--type") {
                typed.clear();
                Core::PDFActionTree* keystroke =
                    field->GetAdditionalActions().GetTree(Core::FormFieldActions::kKeystroke).get();
                // One keystroke per UTF-16 unit, so a character outside the basic plane arrives as
                // two. A refused key adds nothing and typing goes on: "12a" against a script that
                // refuses letters leaves "12".
                for (const char16_t key : text) {
                    std::u16string change(1, key);
                    if (events.Keystroke(field, keystroke, change, false))
                        typed += change;
                }
            }
            std::u16string shown;
            // A refusal is a result, not an error: it is printed with the value the field holds
            // now, and the next step runs.
            const bool committed = JSApi::CommitFieldValue(events, field, typed, &shown);
            out << name << ": typed=" << Utf8Text(typed);
            if (committed)
                out << " value=" << Utf8Text(field->GetValue()) << " shown=" << Utf8Text(shown)
                    << "\n";
            else
                out << " refused, value=" << Utf8Text(field->GetValue()) << "\n";
        } else {
            err << "pdfcore: unknown step " << step << "\n";
            return 2;
        }
    }
    // Reached once every step has run, even if scripts stopped or values were refused; those show
    // only in the output.
    return 0;
}

}  // namespace PdfcoreTool
