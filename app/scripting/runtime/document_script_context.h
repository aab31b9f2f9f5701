#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <jsapi.h>

#include "app/scripting/runtime/script_engine.h"

namespace Core {
class PDFAction;
class PDFActionTree;
}  // namespace Core

namespace JSApi {

class DocumentHost;

// The script context of one open document: a "Doc" global bound to the document's host, in
// which the form script library and every script of the document run. A script of another
// document never sees its globals; "app" and "util" are shared. GUI thread only.
class DocumentScriptContext {
public:
    DocumentScriptContext() = default;
    // Unbinds the host first, so that functions of this document kept elsewhere reach nothing.
    ~DocumentScriptContext();
    DocumentScriptContext(const DocumentScriptContext&) = delete;
    DocumentScriptContext& operator=(const DocumentScriptContext&) = delete;

    // Makes the context bound to the host (made from within the shared context); false when
    // the runtime has no globals or the engine failed. Once only.
    bool Create(DocumentHost* host);
    bool IsCreated() const noexcept { return global_ != nullptr; }
    JSObject* GetGlobal() const { return global_ ? global_->get() : nullptr; }

    // Runs the text in this context, entering it for the duration unless a field event of the
    // document has entered it already. False when it did not run to its end: the reason goes
    // into `stop` when given, else to the stop reporter when there is one.
    bool Run(std::u16string_view script, std::u16string* result = nullptr,
             ScriptStop* stop = nullptr);
    // Who hears of the scripts of this context that did not run to their end (its document's
    // scripts, field events and actions); none by default: they stop without a word.
    void SetStopReporter(std::function<void(const ScriptStop&)> reporter) {
        reporter_ = std::move(reporter);
    }
    // Runs the form script library: the given text, or the program's own when none is given.
    bool RunFormLibrary(const std::u16string* text = nullptr);

private:
    std::unique_ptr<JS::PersistentRooted<JSObject*>> global_;
    std::function<void(const ScriptStop&)> reporter_;
};

// The program's form script library: resource "JavaScript" 65000 up to its zero byte, widened
// from Windows-1252; empty when the program carries none.
std::u16string LoadFormLibrary();

// Calls the function for every action of the list in execution order (an action, then its
// /Next chain).
void ForEachAction(const Core::PDFActionTree& actions,
                   const std::function<void(const std::shared_ptr<Core::PDFAction>&)>& function);
// Runs the JavaScript actions of the list in the context, in order; the other kinds are left
// to the caller. Each script's bytes are widened from Windows-1252.
void RunJavaScriptActions(DocumentScriptContext& context, const Core::PDFActionTree& actions);
// A script action's text: PDF text strings (a byte order mark first) decoded, other bytes
// widened from Windows-1252.
std::u16string ScriptText(const std::string& bytes);

}  // namespace JSApi
