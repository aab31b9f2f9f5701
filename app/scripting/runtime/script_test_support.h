/*
 * Gives script tests a real form opened as a document, with a script context and a host that
 * records requests instead of acting on a user interface. MakeForm produces the file, and
 * ScriptSession loads it, links host and context, and runs the library and the document scripts in
 * its constructor. Tests then run text through Eval and look at field values, the host's records
 * or a saved copy. The scratch folders and the table of made forms are statics shared by the whole
 * test program.
 */
#pragma once

// Test support: real forms made by reportlab and given their scripts by qpdf
// (tests/scripting/script_form.py), opened as engine documents with a script context and a host
// that records what the scripts ask of the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/scripting/runtime/document_host.h"
#include "app/scripting/runtime/document_script_context.h"
#include "app/scripting/runtime/field_events.h"
#include "app/scripting/runtime/script_engine.h"
#include "common/strings/string_helpers.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace ScriptTesting {

inline std::string Utf8(const std::u16string& text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

class TestDocument final : public Core::Document {
public:
    // Answers at once, without asking anyone.
    bool RequestPassword() override { return true; }
};

// The forms made in this test program, by their description, in one scratch folder.
inline std::filesystem::path MakeForm(const std::string& description) {
    // The function is inline, so every source file of the test program shares this folder and the
    // table below.
    static Core::Testing::ScratchFolder scratch;
    static std::map<std::string, std::filesystem::path> made;
    // The same description gives the same file without another tool run, so a test must not change
    // the file it receives.
    if (const auto found = made.find(description); found != made.end())
        return found->second;
    // Numbered by the table's size before the insertion: form-0.pdf for the first description,
    // form-1.pdf for the second.
    const std::filesystem::path path = scratch / ("form-" + std::to_string(made.size()) + ".pdf");
    const CodecInterop::ToolResult result = CodecInterop::RunTool(
        scratch,
        {"/usr/bin/python3", std::string(VORLA_FIXTURES_DIR) + "/../scripting/script_form.py",
         path.string(), description});
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a path.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    made[description] = path;
    return path;
}

// A host that records the requests of the scripts.
class RecordingHost : public JSApi::DocumentHost {
public:
    Core::Document* GetScriptDocument() override { return document; }
    std::u16string GetScriptPathName() override { return pathName; }
    bool HasScriptView() override { return hasView; }
    int32_t GetViewPage() override { return page; }
    void GoToViewPage(uint32_t number) override {
        // Page numbers start at 1, and others are ignored: with three pages, 3 moves the view
        // while 0 and 4 leave it. The wider type compares the unsigned number with the signed
        // count without wrapping.
        if (number > 0 && document != nullptr &&
            static_cast<int64_t>(number) <= document->GetPageCount())
            page = static_cast<int32_t>(number);
    }
    float GetViewZoom() override { return zoom; }
    void SetViewZoom(float percent) override { zoom = percent; }
    void ShowInsertedPage(int32_t number) override { shown.push_back(number); }
    void RunScriptActions(Core::PDFActionTree& actions) override {
        // Counted even when no context is set and nothing runs.
        ++actionRuns;
        if (context != nullptr)
            JSApi::RunJavaScriptActions(*context, actions);
    }
    void CloseAfterScript() override { ++closes; }
    bool IsPrintAllowed() override { return printAllowed; }
    void PrintDocument() override { ++prints; }
    void MailDocument(const std::u16string& to, const std::u16string& cc, const std::u16string& bcc,
                      const std::u16string& subject, const std::u16string& message) override {
        // Each entry holds five texts in this order: to, cc, bcc, subject, message.
        mails.push_back({to, cc, bcc, subject, message});
    }
    std::filesystem::path GetEmptyTemplatePath() override { return emptyTemplate; }

    // Neither pointer is owned. ScriptSession points them at its own members; while they are null,
    // page moves and script actions have no effect.
    Core::Document* document = nullptr;
    JSApi::DocumentScriptContext* context = nullptr;
    std::u16string pathName;
    // Tests set values such as this one to choose what scripts are told; the counters and lists
    // record what scripts asked for.
    bool hasView = true;
    int32_t page = 1;
    float zoom = 100.0f;
    std::vector<int32_t> shown;
    int actionRuns = 0;
    int closes = 0;
    bool printAllowed = true;
    int prints = 0;
    std::vector<std::vector<std::u16string>> mails;
    std::filesystem::path emptyTemplate;
};

// One document opened with its scripts: context, library (the given text), document scripts.
struct ScriptSession {
    explicit ScriptSession(const std::filesystem::path& path, const std::u16string& library = {}) {
        // Comes before the context is created, since a document's global inherits from the shared
        // objects. From the second session on it does nothing.
        JSApi::CreateGlobalObjects();
        loaded = document.Load(path, Core::FileInfoDefaults{});
        // The index starts at 0 here, unlike the host's page numbers. A failed load skips the loop
        // but not the steps after it, so a test has to check `loaded` itself.
        for (int32_t page = 0; loaded && page < document.GetPageCount(); ++page)
            document.GetPageRepository().Find(page)->GetAnnotationsManager();
        // Both links are set before any script runs, because the host drops actions while its
        // context is null.
        host.document = &document;
        host.context = &context;
        context.Create(&host);
        // The library runs ahead of the document scripts, so they can use what it defines.
        context.RunFormLibrary(&library);
        document.ForEachJavaScript(
            [this](const std::string&, const std::shared_ptr<Core::PDFActionTree>& tree) {
                // Going through the host raises actionRuns, so a test that counts runs has to
                // start from the value the constructor leaves.
                host.RunScriptActions(*tree);
            });
    }
    // The body runs before any member is destroyed, so the workers are stopped while the document
    // is still whole.
    ~ScriptSession() { document.StopPageWorkers(); }

    // The string form of the script's value, "(stopped)" when it did not run to its end.
    std::string Eval(const std::string& script) {
        std::u16string result;
        return context.Run(StringHelpers::FromUtf8(script), &result) ? Utf8(result) : "(stopped)";
    }
    std::shared_ptr<Core::FormField> Field(const std::string& name) {
        const std::shared_ptr<Core::AcroForm> form = document.GetAcroForm();
        return form != nullptr ? form->FindField(name) : nullptr;
    }
    std::string Value(const std::string& name) {
        const std::shared_ptr<Core::FormField> field = Field(name);
        // "(none)" means no form or no such field; a field with an empty value gives an empty
        // string.
        return field != nullptr ? Utf8(field->GetValue()) : "(none)";
    }
    // Saves to a new file of the scratch folder; its path, empty when the save failed.
    std::filesystem::path Save() {
        static Core::Testing::ScratchFolder saved;
        // Shared by all sessions and raised before use, so names start at saved-1.pdf and no save
        // overwrites an earlier one.
        static int count = 0;
        const std::filesystem::path path = saved / ("saved-" + std::to_string(++count) + ".pdf");
        SaveContext save;
        const Core::SaveResult result =
            document.SaveAs(path, false, false, save, Core::FileInfoDefaults{});
        EXPECT_EQ(result, Core::kSaved);
        return result == Core::kSaved ? path : std::filesystem::path();
    }
    // The result works with this session's context and host, so it must not outlive the session.
    JSApi::FieldEvents Events() {
        return JSApi::FieldEvents(
            context, [this](Core::PDFActionTree& actions) { host.RunScriptActions(actions); });
    }

    // Members are destroyed in reverse order: the context goes first, while the host and the
    // document it was created with still exist.
    TestDocument document;
    bool loaded = false;
    RecordingHost host;
    JSApi::DocumentScriptContext context;
};

// What an installed tool prints for the arguments (its exit code checked).
inline std::string ToolOutput(const std::vector<std::string>& arguments) {
    // The first argument is the program itself and has to be present; it also names the tool in
    // the failure message.
    static Core::Testing::ScratchFolder scratch;
    const CodecInterop::ToolResult result = CodecInterop::RunTool(scratch, arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments[0] << ": " << result.err;
    return result.out;
}

}  // namespace ScriptTesting
