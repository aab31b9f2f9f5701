#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include <jsapi.h>

#include "app/scripting/runtime/class_template.h"

class ScriptWatchdog;

// The document JavaScript of the program. One engine context on the GUI thread holds a shared
// global in which the classes are built; every open document gets a global of its own (class
// "Doc") in the same compartment, whose prototype chain leads to the shared "app", "util",
// "xfa_installed" and "xfa_version". Script errors are dropped without a message. GUI thread
// only; the engine starts on first use and is torn down when the process exits.
namespace JSApi {

// The engine context, started on first use; null when the engine cannot start.
JSContext* GetEngine();

// Builds the shared global, the classes and the global values; a second call does nothing.
void CreateGlobalObjects();
// Forgets the classes and the shared global, in the order field, doc, event, app, util, global.
void ReleaseGlobals();
bool AreGlobalsCreated();

// The shared global (the realm the classes are built in); null before CreateGlobalObjects.
JSObject* GetGlobalContext();
// The object that carries "app", "util", "xfa_installed" and "xfa_version"; "Doc" inherits it.
JSObject* GetGlobalTemplate();

// Why a script did not run to its end.
struct ScriptStop {
    bool timedOut = false;   // its time ran out
    std::u16string name;     // the name of the error thrown ("TypeError"); empty for another value
    std::u16string message;  // the error's message, or the thrown value as text
    uint32_t line = 0;       // the script's line it was thrown at, from 1; 0 when not known
};

// Compiles and runs the text in the realm entered now, under the time limit; a syntax error,
// an uncaught exception or the end of the time leaves what the script did before. False when
// the script did not run to its end, with the reason in `stop` when given. `result`, when
// given, receives the string form of the script's completion value.
bool RunScript(std::u16string_view text, std::u16string* result = nullptr,
               ScriptStop* stop = nullptr);
// Whether a script context (a realm) is entered now.
bool IsContextEntered();

// The first object from the value along its prototype chain whose class has reserved slots;
// null when a value that is no object is reached first.
JSObject* FindHostObject(JSContext* cx, JS::HandleValue value);

// The time every script may run: the setting "Script Time Limit" (milliseconds) of the
// program's settings, 5 s when missing or 0.
std::chrono::milliseconds GetScriptTimeLimit();
// Replaces the limit for this process (tests); zero goes back to the setting.
void SetScriptTimeLimit(std::chrono::milliseconds limit);
// How many script runs the time limit has ended so far in this process.
uint64_t GetTimeoutCount();
// The watchdog of the running scripts, for code that waits on the user inside a script.
ScriptWatchdog& GetWatchdog();

// Enters the realm of a global for the scope (no-op for null).
class ContextScope {
public:
    explicit ContextScope(JSObject* global);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    JSContext* cx_;
    JS::Realm* previous_ = nullptr;
    bool entered_ = false;
};

}  // namespace JSApi
