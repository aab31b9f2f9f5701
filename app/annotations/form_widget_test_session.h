/*
 * Builds a document, controller and view for one test and takes them apart in a fixed order. The
 * constructor installs the static key and message hooks, opens the generated form and lays out its
 * widgets; the helpers then find fields by name and read the stored value, the text shown or the
 * result of a script. Widgets not yet made are created on demand by walking the pages. The hooks
 * are shared by the whole process, so two sessions must not overlap.
 */
#pragma once

// A document opened in a windowless view over a form made by tests/scripting/script_form.py
// (reportlab, scripts set by qpdf), with its form widgets laid out: the session the form widget
// suites share.

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/scripting/runtime/document_script_context.h"
#include "app/scripting/runtime/script_test_support.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "engine/forms/variable_text.h"
#include "engine/forms/widget_annotation.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace FormWidgetTesting {

namespace fs = std::filesystem;
using ScriptTesting::MakeForm;
using ScriptTesting::Utf8;

// A view that runs the script actions it is given, as the document view does, and counts them.
class ScriptView : public ViewTesting::FakeView {
public:
    using FakeView::FakeView;
    void RunActions(Core::PDFActionTree& actions) override {
        // Counts each request, also when no controller or script context is there to run it.
        ++actionRuns;
        if (const auto controller = GetDocument())
            if (JSApi::DocumentScriptContext* context = controller->GetScriptContext())
                JSApi::RunJavaScriptActions(*context, actions);
    }
    bool IsEditMode() override { return editMode; }
    bool editMode = false;
};

// The commit of a value, which the editing widgets call.
class Committer : public GUIWidgetAnnotation {
public:
    using GUIWidgetAnnotation::CommitText;
    using GUIWidgetAnnotation::GUIWidgetAnnotation;
};

struct Session {
    explicit Session(const std::string& spec) {
        // The hooks capture this session, so the destructor must take them back. Tests hold a key
        // down by setting ctrl or shift.
        GUIWidgetAnnotation::SetKeyStateReader([this](int key) {
            return (key == WXK_CONTROL && ctrl) || (key == WXK_SHIFT && shift);
        });
        GUIWidgetAnnotation::SetMessageShower(
            [this](const std::u16string& text) { messages.push_back(text); });
        controller = std::make_shared<DocumentController>();
        view = std::make_unique<ScriptView>(controller);
        document->AddView(view.get());
        controller->SetDocument(document.get());
        controller->SetSaveWindowShown(false);
        // The first prompt swallows its text and the second answers true, so neither waits for a
        // user.
        controller->SetPrompts(
            {[](const std::u16string&) {}, [](const std::u16string&) { return true; }});
        loaded = controller->Open(MakeForm(spec), Core::FileInfoDefaults{}, false);
        // EXPECT does not end the constructor: the steps below run after a failed open too, and a
        // test can look at loaded.
        EXPECT_TRUE(loaded) << spec;
        view->Refresh();
        Widgets().LoadAnnotations(view->GetPageManager(), *view);
        Widgets().UpdatePageViews(view->GetPageManager());
        // Actions run while opening are left out, so a test counts from 0.
        view->actionRuns = 0;
    }
    ~Session() {
        // Runs while the view, controller and document still exist.
        Widgets().Refresh(true);
        GUIWidgetAnnotation::SetKeyStateReader(nullptr);
        GUIWidgetAnnotation::SetMessageShower(nullptr);
        // Drops this session's own reference. The members die afterwards in reverse order of
        // declaration.
        controller.reset();
        document->StopPageWorkers();
    }
    GUIWidgetAnnotationsManager& Widgets() { return view->GetWidgetAnnotations(); }
    // The document must have a form, since the pointer is dereferenced untested.
    Core::AcroForm& Form() { return *document->GetAcroForm(); }
    std::shared_ptr<Core::FormField> Field(const std::string& name) {
        return Form().FindField(name);
    }
    // The on-screen widget of the field's first widget.
    GUIWidgetAnnotation* Widget(const std::string& name) {
        const auto field = Field(name);
        EXPECT_NE(field, nullptr) << name;
        if (field == nullptr)
            return nullptr;
        // A widget of a page not laid out yet is made with its page.
        for (int32_t page = 0; page < document->GetPageCount(); ++page) {
            // Looks before moving, so a widget already laid out leaves the view where it is.
            // Otherwise pages are shown from 1 upward: with 2 pages the loop looks, shows page 1,
            // looks, shows page 2, and the line after the loop takes the last look. The view stays
            // on the last page shown.
            if (GUIWidgetAnnotation* found = Widgets().FindWidget(field->GetFirstWidget().get()))
                return found;
            view->GoToPage(static_cast<uint32_t>(page + 1));
            Widgets().LoadAnnotations(view->GetPageManager(), *view);
            Widgets().UpdatePageViews(view->GetPageManager());
        }
        return Widgets().FindWidget(field->GetFirstWidget().get());
    }
    // The field must exist, as its pointer is used untested.
    std::string Value(const std::string& name) { return Utf8(Field(name)->GetValue()); }
    // The text the field's widget shows.
    std::string Shown(const std::string& name) {
        // The cast gives null for a first widget that is no VariableText, and the answer is then
        // "(none)".
        auto* text = dynamic_cast<Core::VariableText*>(Field(name)->GetFirstWidget().get());
        return text != nullptr ? Utf8(text->GetText()) : "(none)";
    }
    std::string Eval(const std::string& script) {
        std::u16string result;
        controller->GetScriptContext()->Run(StringHelpers::FromUtf8(script), &result);
        return Utf8(result);
    }
    Committer MakeCommitter(const std::string& name) {
        // Makes a second object on the same widget, page and view, one whose CommitText a test can
        // call. The name must have an on-screen widget.
        GUIWidgetAnnotation* widget = Widget(name);
        return Committer(widget->GetWidget(), widget->GetPage(), widget->GetPageView(), view.get());
    }
    std::string FocusedName() {
        GUIWidgetAnnotation* focused = Widgets().GetFocusedWidget();
        return focused != nullptr ? Utf8(focused->GetName()) : "(none)";
    }
    // The form of a saved copy as qpdf reads it: one line per widget, its field's full name,
    // its page and its rectangle's width and height.
    std::string SavedFields() {
        // Counted names, saved-1.pdf and then saved-2.pdf, keep repeated saves of one session
        // apart.
        const fs::path saved = scratch / ("saved-" + std::to_string(++saves) + ".pdf");
        EXPECT_TRUE(controller->Save(saved, true));
        // qpdf exits with 0 only when it finds neither errors nor warnings, so a damaged copy
        // fails the test.
        EXPECT_EQ(CodecInterop::RunTool(scratch, {"qpdf", "--check", saved.string()}).exitCode, 0);
        const CodecInterop::ToolResult json = CodecInterop::RunTool(
            scratch,
            {"qpdf", "--json=2", "--json-key=acroform", "--json-key=qpdf", saved.string()});
        EXPECT_EQ(json.exitCode, 0) << json.err;
        const fs::path dump = scratch.Write("acroform.json", json.out);
        return CodecInterop::RunTool(scratch,
                                     {"/usr/bin/python3", "-c", kListFields, dump.string()})
            .out;
    }
    // The function value follows a reference such as "12 0 R" to the object under "obj:12 0 R" and
    // returns direct values as they are. A widget on the first page with the rectangle 100, 700,
    // 250, 720 prints its field's name, then p1 and 150x20.
    static constexpr const char* kListFields = R"(import json, sys
d = json.load(open(sys.argv[1]))
objects = d["qpdf"][1]
def value(x):
    return objects["obj:" + x]["value"] if isinstance(x, str) and x.endswith(" R") else x
for f in d["acroform"]["fields"]:
    r = [float(value(n)) for n in value(value(f["annotation"]["object"])["/Rect"])]
    print("%s p%d %gx%g" % (f["fullname"], f["pageposfrom1"], round(r[2] - r[0], 2),
                            round(r[3] - r[1], 2)))
)";

    Core::Testing::ScratchFolder scratch;
    // Declared before the view, so it is destroyed after it.
    std::unique_ptr<PDFDocument> document = std::make_unique<PDFDocument>();
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<ScriptView> view;
    std::vector<std::u16string> messages;
    bool loaded = false;
    bool ctrl = false;
    bool shift = false;
    int saves = 0;
};

}  // namespace FormWidgetTesting
