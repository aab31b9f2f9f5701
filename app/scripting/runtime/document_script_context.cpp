/*
 * Ties one document to its own script global and runs the document's scripts there. Create makes
 * the global and binds the host; after that Run, RunFormLibrary and RunJavaScriptActions can
 * execute text, and before it they run nothing. Action scripts pass from the action tree through
 * ForEachAction and ScriptText into Run, which hands stops to the reporter when the caller didn't
 * ask for them.
 */
#include "app/scripting/runtime/document_script_context.h"

#include <js/Object.h>

#include "app/scripting/runtime/doc_object.h"
#include "app/scripting/runtime/script_engine.h"
#include "common/resources/resource_helpers.h"
#include "common/strings/string_helpers.h"
#include "common/strings/windows_1252.h"
#include "engine/document/structure/pdf_action_kinds.h"
#include "engine/document/structure/pdf_action_tree.h"

namespace JSApi {

namespace {

constexpr std::u16string_view kLibraryName = u"65000";
constexpr std::u16string_view kLibraryType = u"JavaScript";

// Visits a node before its children and its children before its next sibling: A with child B and
// sibling C gives A, B, C. A node without a payload is passed over, but its children are still
// visited.
void VisitActions(const Core::PDFActionTree::Node* node,
                  const std::function<void(const std::shared_ptr<Core::PDFAction>&)>& function) {
    for (; node != nullptr; node = node->GetNext()) {
        if (node->GetPayload() != nullptr)
            function(node->GetPayload());
        VisitActions(node->GetFirstChild(), function);
    }
}

}  // namespace

DocumentScriptContext::~DocumentScriptContext() {
    if (global_ != nullptr)
        SetDocHost(global_->get(), nullptr);
}

bool DocumentScriptContext::Create(DocumentHost* host) {
    JSContext* cx = GetEngine();
    if (cx == nullptr || global_ != nullptr || !AreGlobalsCreated())
        return false;
    // NewDocObject needs a current realm to create the new global from, so the shared one is
    // entered first.
    ContextScope shared(GetGlobalContext());
    JS::RootedObject global(cx, NewDocObject(cx));
    if (global == nullptr)
        return false;
    SetDocHost(global, host);
    // The local root ends with this function; the persistent one keeps the global alive between
    // scripts for as long as this object exists.
    global_ = std::make_unique<JS::PersistentRooted<JSObject*>>(cx, global);
    return true;
}

bool DocumentScriptContext::Run(std::u16string_view script, std::u16string* result,
                                ScriptStop* stop) {
    if (global_ == nullptr)
        return false;
    ScriptStop reported;
    // The caller's own stop wins; the local one is used only when a reporter is set, and otherwise
    // no reason is collected.
    ScriptStop* why = stop != nullptr ? stop : reporter_ ? &reported : nullptr;
    bool completed = false;
    // A field event of this document has entered its context already; a context of another
    // document entered (its script waits in a dialog) is not this document's.
    JSContext* cx = GetEngine();
    if (JS::CurrentGlobalOrNull(cx) == global_->get()) {
        completed = RunScript(script, result, why);
    } else {
        ContextScope enter(global_->get());
        completed = RunScript(script, result, why);
    }
    if (!completed && why == &reported)
        reporter_(reported);
    return completed;
}

// Enters the global directly instead of going through Run, so a library that stops is told only by
// the return value and not to the reporter.
bool DocumentScriptContext::RunFormLibrary(const std::u16string* text) {
    if (global_ == nullptr)
        return false;
    ContextScope enter(global_->get());
    return RunScript(text != nullptr ? *text : LoadFormLibrary());
}

std::u16string LoadFormLibrary() {
    uint32_t size = 0;
    const void* data = ResourceHelpers::LoadResource(kLibraryName, kLibraryType, size);
    if (data == nullptr)
        return {};
    // The text ends at its zero byte whatever the block's size.
    return StringHelpers::ToWide(std::string_view(static_cast<const char*>(data), size));
}

void ForEachAction(const Core::PDFActionTree& actions,
                   const std::function<void(const std::shared_ptr<Core::PDFAction>&)>& function) {
    VisitActions(actions.GetTree().GetRoot()->GetFirstChild(), function);
}

std::u16string ScriptText(const std::string& bytes) {
    // The casts matter where char is signed: there the byte 0xFE would compare as -2 and the mark
    // would be missed. The mark itself is dropped, so FE FF 00 41 gives "A".
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF)
        return StringHelpers::FromUtf16BigEndian(bytes.substr(2));
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return StringHelpers::FromUtf8(bytes.substr(3));
    return Common::Windows1252::Decode(bytes);
}

void RunJavaScriptActions(DocumentScriptContext& context, const Core::PDFActionTree& actions) {
    ForEachAction(actions, [&context](const std::shared_ptr<Core::PDFAction>& action) {
        // The result of Run is ignored, so a script that stops does not keep the following ones
        // from running.
        if (const auto* script = dynamic_cast<const Core::PDFActionJavaScript*>(action.get()))
            context.Run(ScriptText(script->GetScript()));
    });
}

}  // namespace JSApi
