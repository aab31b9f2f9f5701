/*
 * Starts the JavaScript engine on demand, builds the shared global and the objects that documents
 * inherit, and runs script text under a time limit. RunScript needs a realm entered through a
 * ContextScope; it arms the watchdog, evaluates the text and turns a failure into a ScriptStop.
 * The watchdog's callback requests an engine interrupt, and the interrupt callback ends the script
 * once the time has expired. The context, the global holders and the timeout count are state of
 * the whole process, and persistent handles have to be gone before the engine shuts down.
 */
#include "app/scripting/runtime/script_engine.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#include <js/CompilationAndEvaluation.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>
#include <js/SourceText.h>

#include "app/scripting/runtime/app_object.h"
#include "app/scripting/runtime/doc_object.h"
#include "app/scripting/runtime/event_object.h"
#include "app/scripting/runtime/field_object.h"
#include "app/scripting/runtime/script_values.h"
#include "app/scripting/runtime/script_watchdog.h"
#include "app/scripting/runtime/util_object.h"
#include "common/registry/registry.h"

namespace JSApi {

namespace {

constexpr std::u16string_view kSettingsKey = u"Software\\Vorla Office Vovodoz\\Settings";
constexpr std::u16string_view kTimeLimitValue = u"Script Time Limit";
constexpr std::chrono::milliseconds kDefaultTimeLimit{5000};

const JSClass kSharedGlobalClass = {
    "global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

struct Globals {
    // A null pointer here is the mark that the globals do not exist; resetting it drops the
    // persistent root and lets the collector take the object.
    std::unique_ptr<JS::PersistentRooted<JSObject*>> sharedGlobal;
    std::unique_ptr<JS::PersistentRooted<JSObject*>> globalTemplate;
};

Globals& TheGlobals() {
    static Globals globals;
    return globals;
}

// In milliseconds; zero or less means no override, so the setting decides.
std::atomic<int64_t> timeLimitOverride{0};
uint64_t timeouts = 0;

// Returning false ends the running script without an exception it could catch. An interrupt that
// comes while time is left returns true, and the script goes on.
bool InterruptCallback(JSContext*) {
    return !GetWatchdog().HasExpired();
}

// A copy of GetEngine's static for the exit handler, which takes no arguments and so cannot be
// handed the context.
JSContext* engineContext = nullptr;

// At exit, before the engine's own static objects go. The program's handles, made after the
// engine started, are gone by then: their static holders end before this runs.
void ShutDownEngine() {
    // The context has to go first: JS_ShutDown requires that no context is left.
    JS_DestroyContext(engineContext);
    engineContext = nullptr;
    JS_ShutDown();
}

}  // namespace

JSContext* GetEngine() {
    // Started once and kept until the process ends: the engine cannot start again once shut down.
    static JSContext* const engine = []() -> JSContext* {
        // A null from any failed step is kept in the static as well, so later calls return null
        // without a second attempt.
        if (!JS_Init())
            return nullptr;
        JSContext* cx = JS_NewContext(JS::DefaultHeapMaxBytes);
        if (cx == nullptr)
            return nullptr;
        // Self-hosted code has to be in place before the first global is created in the context.
        if (!JS::InitSelfHostedCode(cx)) {
            JS_DestroyContext(cx);
            return nullptr;
        }
        JS_AddInterruptCallback(cx, InterruptCallback);
        engineContext = cx;
        std::atexit(ShutDownEngine);
        return cx;
    }();
    return engine;
}

ScriptWatchdog& GetWatchdog() {
    // The callback stops nothing itself: it asks the engine for an interrupt, and
    // InterruptCallback then decides by HasExpired. The engine is looked up when the callback
    // runs, so making the watchdog does not start it.
    static ScriptWatchdog watchdog([] {
        if (JSContext* cx = GetEngine())
            JS_RequestInterruptCallback(cx);
    });
    return watchdog;
}

std::chrono::milliseconds GetScriptTimeLimit() {
    // An override of 250 gives 250 ms whatever the setting says. With an override of 0, a setting
    // of 2000 gives 2000 ms, and a missing or zero setting gives 5000 ms.
    if (const int64_t forced = timeLimitOverride.load(); forced > 0)
        return std::chrono::milliseconds(forced);
    uint32_t value = 0;
    if (Registry::ReadDWORD(HKEY_CURRENT_USER, kSettingsKey, kTimeLimitValue, value) && value > 0)
        return std::chrono::milliseconds(value);
    return kDefaultTimeLimit;
}

uint64_t GetTimeoutCount() {
    return timeouts;
}

void SetScriptTimeLimit(std::chrono::milliseconds limit) {
    timeLimitOverride = limit.count();
}

void CreateGlobalObjects() {
    // On first use of both, the engine's exit handler is registered before the holder is
    // constructed. Exit work runs in reverse order, so the holder's roots end before the engine
    // does.
    JSContext* cx = GetEngine();
    Globals& globals = TheGlobals();
    // When making the global failed, the holder is still null, so a later call tries again.
    if (cx == nullptr || globals.sharedGlobal != nullptr)
        return;
    JS::RealmOptions options;
    JS::RootedObject shared(
        cx, JS_NewGlobalObject(cx, &kSharedGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
    if (shared == nullptr) {
        JS_ClearPendingException(cx);
        return;
    }
    globals.sharedGlobal = std::make_unique<JS::PersistentRooted<JSObject*>>(cx, shared);
    // Objects are created in the current realm, so the scope has to be open before the first
    // template is built; it closes on return.
    ContextScope enter(shared);
    if (!JS::InitRealmStandardClasses(cx))
        JS_ClearPendingException(cx);
    JS::RootedObject globalTemplate(cx, JS_NewPlainObject(cx));
    globals.globalTemplate = std::make_unique<JS::PersistentRooted<JSObject*>>(cx, globalTemplate);
    // The app template has to exist before NewAppObject, as the util template has to before
    // NewUtilObject below.
    BuildEventTemplate(cx);
    BuildAppTemplate(cx);
    JS::RootedObject app(cx, NewAppObject(cx));
    JS::RootedValue value(cx, app != nullptr ? JS::ObjectValue(*app) : JS::UndefinedValue());
    JS_DefineProperty(cx, globalTemplate, "app", value, JSPROP_ENUMERATE);
    JS_DefineProperty(cx, globalTemplate, "xfa_installed", JS::TrueHandleValue, JSPROP_ENUMERATE);
    value.setInt32(7);
    JS_DefineProperty(cx, globalTemplate, "xfa_version", value, JSPROP_ENUMERATE);
    BuildUtilTemplate(cx);
    JS::RootedObject util(cx, NewUtilObject(cx));
    value = util != nullptr ? JS::ObjectValue(*util) : JS::UndefinedValue();
    JS_DefineProperty(cx, globalTemplate, "util", value, JSPROP_ENUMERATE);
    // Comes after the shared values are defined, and receives the object carrying them as the one
    // documents inherit from.
    BuildDocTemplate(cx, globalTemplate);
    BuildFieldTemplate(cx);
    // An exception left pending by a step above would otherwise surface in the next engine call.
    JS_ClearPendingException(cx);
}

void ReleaseGlobals() {
    ReleaseFieldTemplate();
    ReleaseDocTemplate();
    ReleaseEventTemplate();
    ReleaseAppTemplate();
    ReleaseUtilTemplate();
    Globals& globals = TheGlobals();
    // With both holders null again, CreateGlobalObjects can build everything anew.
    globals.globalTemplate.reset();
    globals.sharedGlobal.reset();
}

bool AreGlobalsCreated() {
    return TheGlobals().sharedGlobal != nullptr;
}

JSObject* GetGlobalContext() {
    const Globals& globals = TheGlobals();
    return globals.sharedGlobal ? globals.sharedGlobal->get() : nullptr;
}

JSObject* GetGlobalTemplate() {
    const Globals& globals = TheGlobals();
    return globals.globalTemplate ? globals.globalTemplate->get() : nullptr;
}

bool IsContextEntered() {
    JSContext* cx = GetEngine();
    return cx != nullptr && JS::GetCurrentRealmOrNull(cx) != nullptr;
}

namespace {

// What was thrown: an error's name, message and line, or the value itself as text. The
// exception is taken, so that reading its properties runs as script of its own.
ScriptStop ThrownStop(JSContext* cx) {
    ScriptStop stop;
    JS::RootedValue thrown(cx);
    if (!JS_GetPendingException(cx, &thrown))
        return stop;
    JS_ClearPendingException(cx);
    if (!thrown.isObject()) {
        stop.message = ToText(cx, thrown);
        return stop;
    }
    JS::RootedObject error(cx, &thrown.toObject());
    JS::RootedValue value(cx);
    // A property read can run a getter that throws, so each read clears the exception before the
    // next one starts. A missing property gives empty text.
    auto text = [&](const char* name) {
        const bool got = JS_GetProperty(cx, error, name, &value);
        JS_ClearPendingException(cx);
        return got && !value.isUndefined() ? ToText(cx, value) : std::u16string();
    };
    stop.name = text("name");
    stop.message = text("message");
    // An object such as `throw {}` has neither name nor message, so its own text form is reported
    // instead.
    if (stop.name.empty() && stop.message.empty())
        stop.message = ToText(cx, thrown);
    // The comparison also rejects NaN, which leaves the line at 0, meaning not known.
    if (JS_GetProperty(cx, error, "lineNumber", &value) && value.isNumber() &&
        value.toNumber() >= 1)
        stop.line = static_cast<uint32_t>(value.toNumber());
    JS_ClearPendingException(cx);
    return stop;
}

}  // namespace

bool RunScript(std::u16string_view text, std::u16string* result, ScriptStop* stop) {
    JSContext* cx = GetEngine();
    // The early returns leave `result` and `stop` untouched.
    if (cx == nullptr || !IsContextEntered())
        return false;
    JS::SourceText<char16_t> source;
    // Borrowed means the engine does not own the characters, so the caller's text has to stay
    // valid until Evaluate returns.
    if (!source.init(cx, text.data(), text.size(), JS::SourceOwnership::Borrowed)) {
        JS_ClearPendingException(cx);
        return false;
    }
    JS::CompileOptions options(cx);
    ScriptWatchdog& watchdog = GetWatchdog();
    watchdog.Arm(GetScriptTimeLimit());
    JS::RootedValue value(cx);
    const bool completed = JS::Evaluate(cx, options, source, &value);
    // Read before Disarm, while the watchdog still speaks for this run. A script that finished
    // just as its time ran out counts as completed, not as a timeout.
    const bool expired = !completed && watchdog.HasExpired();
    if (expired)
        ++timeouts;
    watchdog.Disarm();
    // A thrown value, a syntax error or an interruption goes no further than the caller's
    // report.
    if (!completed && stop != nullptr) {
        *stop = expired ? ScriptStop{} : ThrownStop(cx);
        stop->timedOut = expired;
    }
    JS_ClearPendingException(cx);
    // A stopped script empties `result`, so text from an earlier run cannot be taken for its
    // value.
    if (result != nullptr)
        *result = completed ? ToText(cx, value) : std::u16string();
    return completed;
}

JSObject* FindHostObject(JSContext* cx, JS::HandleValue value) {
    if (!value.isObject())
        return nullptr;
    JS::RootedObject current(cx, &value.toObject());
    JS::RootedObject prototype(cx);
    while (current != nullptr) {
        // The test is the slot count, not a particular class. The value itself is tried first, so
        // a plain object made with a host object as its prototype yields that host object.
        if (JSCLASS_RESERVED_SLOTS(JS::GetClass(current)) > 0)
            return current;
        if (!JS_GetPrototype(cx, current, &prototype)) {
            JS_ClearPendingException(cx);
            return nullptr;
        }
        current = prototype;
    }
    return nullptr;
}

ContextScope::ContextScope(JSObject* global) : cx_(GetEngine()) {
    if (cx_ != nullptr && global != nullptr) {
        // EnterRealm returns the realm that was current, null when there was none. The destructor
        // goes back to it, so nested scopes have to end in reverse order.
        previous_ = JS::EnterRealm(cx_, global);
        entered_ = true;
    }
}

ContextScope::~ContextScope() {
    if (entered_)
        JS::LeaveRealm(cx_, previous_);
}

}  // namespace JSApi
