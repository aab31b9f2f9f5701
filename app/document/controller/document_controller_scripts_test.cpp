// The document controller's scripts over real forms (reportlab, scripts set by qpdf): the
// library first, the document-level scripts through the controller's view, the calculations
// through every view, and the context's lifetime.
#include "app/document/controller/document_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/document/model/pdf_document.h"
#include "app/scripting/runtime/document_script_context.h"
#include "app/scripting/runtime/script_test_support.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/structure/file_info.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"

namespace {

using ScriptTesting::MakeForm;
using ScriptTesting::Utf8;

// A view that runs the script actions it is given, as the document view does.
class ScriptView : public ViewTesting::FakeView {
public:
    using FakeView::FakeView;
    // Counts each call before looking for a context, so a run is counted even when there is
    // nothing to run the scripts in.
    void RunActions(Core::PDFActionTree& actions) override {
        ++actionRuns;
        // Holds the controller for the length of the call, and does nothing when it is gone or has
        // no script context.
        if (const auto controller = GetDocument())
            if (JSApi::DocumentScriptContext* context = controller->GetScriptContext())
                JSApi::RunJavaScriptActions(*context, actions);
    }
};

struct Session {
    explicit Session(const std::string& spec, std::u16string library = u"") {
        controller = std::make_shared<DocumentController>();
        view = std::make_unique<ScriptView>(controller);
        document->AddView(view.get());
        controller->SetDocument(document.get());
        controller->SetPrompts(
            {[](const std::u16string&) {}, [](const std::u16string&) { return true; }});
        // Has to come before Open, because the library and the document-level scripts run during
        // the open.
        controller->SetFormLibraryText(std::move(library));
        loaded = controller->Open(MakeForm(spec), Core::FileInfoDefaults{}, false);
    }
    // The controller goes first and the workers stop while the document is still there; the view,
    // declared last of the objects, is then destroyed before the document.
    ~Session() {
        controller.reset();
        document->StopPageWorkers();
    }
    // A missing form and a missing field both give "(none)", which keeps them apart from a field
    // whose value is empty.
    std::string Value(const std::string& name) {
        const auto form = document->GetAcroForm();
        const auto field = form != nullptr ? form->FindField(name) : nullptr;
        return field != nullptr ? Utf8(field->GetValue()) : "(none)";
    }
    // Uses the context without testing it, so it may be called only after a successful open. The
    // result is what the script's last expression gives, as text.
    std::string Eval(const std::string& script) {
        std::u16string result;
        controller->GetScriptContext()->Run(StringHelpers::FromUtf8(script), &result);
        return Utf8(result);
    }

    std::unique_ptr<PDFDocument> document = std::make_unique<PDFDocument>();
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<ScriptView> view;
    bool loaded = false;
};

// The init script calls a function that only the library defines, so it works only if the library
// ran first: 20 * 2 + 2 = 42. The calculation then reads the variable, which shows that all three
// share one global scope.
TEST(ControllerScripts, TheLibraryRunsBeforeTheDocumentScripts) {
    Session session(
        R"({"fields": ["shown"], "documentScripts": {"init": "var answer = LibraryAnswer(20);"},
                       "calculate": {"shown": "event.value = answer;"}, "order": ["shown"]})",
        u"function LibraryAnswer(n) { return n * 2 + 2; }");
    ASSERT_TRUE(session.loaded);
    session.controller->CalculateFields();
    EXPECT_EQ(session.Value("shown"), "42");
}

// A library that cannot be parsed costs only its own functions: the open succeeds and the init
// script still sets its variable.
TEST(ControllerScripts, SyntaxErrorInTheLibraryStillLetsTheDocumentScriptsRun) {
    Session session(R"({"fields": ["a"], "documentScripts": {"init": "var ran = 'yes';"}})",
                    u"function broken( {");
    ASSERT_TRUE(session.loaded);
    EXPECT_EQ(session.Eval("ran"), "yes");
}

TEST(ControllerScripts, CalculationsFollowTheOrderThroughTheView) {
    Session session(R"({"fields": ["a", "b", "c", "total"],
                       "calculate": {"total": "event.value = 2 + 3", "c": "event.value = typeof event.target"},
                       "order": ["total", "c"]})");
    ASSERT_TRUE(session.loaded);
    // Opening a document may already have sent actions to the view, so only the difference is
    // compared. Two fields in the order have a calculation, hence two runs.
    const int before = session.view->actionRuns;
    session.controller->CalculateFields();
    EXPECT_EQ(session.Value("total"), "5");
    EXPECT_EQ(session.Value("c"), "object");
    EXPECT_EQ(session.view->actionRuns - before, 2);
}

// The file has a calculation script but no form to list it, so the view receives no further
// actions.
TEST(ControllerScripts, DocumentWithoutFormCalculatesNothing) {
    Session session(
        R"({"fields": ["a"], "calculate": {"a": "event.value = 'x'"}, "order": ["a"], "noForm": true})");
    ASSERT_TRUE(session.loaded);
    const int before = session.view->actionRuns;
    session.controller->CalculateFields();
    EXPECT_EQ(session.view->actionRuns, before);
}

TEST(ControllerScripts, TopLevelThisIsTheDocumentsGlobal) {
    Session session(R"({"fields": ["a"]})");
    ASSERT_TRUE(session.loaded);
    // The && gives the type name only if the comparison holds; otherwise the result would be
    // "false".
    EXPECT_EQ(session.Eval("this === globalThis && typeof this.getField"), "function");
    EXPECT_EQ(session.Eval("typeof app"), "object");
}

}  // namespace
