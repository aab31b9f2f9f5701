/*
 * Runs the actions of a field's trigger around a global "event" and turns the script's answers
 * into field values and shown text. Each cycle has the same order: an EventRun enters the
 * document's context and makes the event, the caller defines what its trigger offers, publishes
 * it, runs the actions and reads the answers from the same object. A commit chains these cycles
 * and stops at the first refusal. Calculated values are stored one by one, so a later script sees
 * the earlier results.
 */
#include "app/scripting/runtime/field_events.h"

#include <js/PropertyAndElement.h>

#include "app/scripting/runtime/document_script_context.h"
#include "app/scripting/runtime/event_object.h"
#include "app/scripting/runtime/field_object.h"
#include "app/scripting/runtime/script_engine.h"
#include "app/scripting/runtime/script_values.h"
#include "common/logger/logger.h"
#include "common/strings/string_helpers.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "engine/forms/variable_text.h"
#include "engine/forms/widget_annotation.h"

namespace JSApi {

namespace {

// A tree without a root action counts as no script, just like a null tree, so callers can leave
// before any event is made.
bool HasAction(const Core::PDFActionTree* trigger) {
    return trigger != nullptr && trigger->GetRootAction() != nullptr;
}

// The pointer is borrowed: it is good as long as the field's actions hold the tree.
Core::PDFActionTree* FieldTrigger(const std::shared_ptr<Core::FormField>& field, size_t index) {
    return field != nullptr ? field->GetAdditionalActions().GetTree(index).get() : nullptr;
}

// One event: the document's context entered, the event made, filled, published and read.
class EventRun {
public:
    // A null `event_` is the single failure state, whether the context has no global or one of the
    // two objects could not be made. The callers test IsReady() before they publish or read.
    EventRun(DocumentScriptContext& context, const std::shared_ptr<Core::FormField>& field,
             std::u16string_view name)
        : cx_(GetEngine()),
          enter_(context.GetGlobal()),
          global_(cx_, context.GetGlobal()),
          event_(cx_) {
        if (global_ == nullptr)
            return;
        event_ = NewEventObject(cx_);
        JS::RootedObject target(cx_, NewFieldObject(cx_, field));
        if (event_ == nullptr || target == nullptr) {
            event_ = nullptr;
            return;
        }
        JS::RootedValue value(cx_, TextValue(cx_, u"Field"));
        Define("type", value, false);
        value = TextValue(cx_, name);
        Define("name", value, false);
        value.setObject(*target);
        Define("target", value, false);
    }

    bool IsReady() const { return event_ != nullptr; }

    void Define(const char* name, JS::HandleValue value, bool writable) {
        // Defines an own property instead of assigning, because assignment would fail on names
        // that are read-only on the prototype, such as "type". The rights are chosen per event:
        // "value" is writable on the prototype, yet Focus makes it read-only.
        if (event_ != nullptr &&
            !JS_DefineProperty(cx_, event_, name, value,
                               JSPROP_ENUMERATE | (writable ? 0 : JSPROP_READONLY)))
            JS_ClearPendingException(cx_);
    }
    void DefineText(const char* name, std::u16string_view text, bool writable) {
        JS::RootedValue value(cx_, TextValue(cx_, text));
        Define(name, value, writable);
    }
    void DefineBoolean(const char* name, bool on, bool writable) {
        JS::RootedValue value(cx_, JS::BooleanValue(on));
        Define(name, value, writable);
    }

    // The global "event" becomes this event; it stays there after the script.
    void Publish() {
        // Dereferences the event, so IsReady() must hold. The previous global event is replaced,
        // but its object stays intact for whoever still holds it.
        JS::RootedValue value(cx_, JS::ObjectValue(*event_));
        if (!JS_SetProperty(cx_, global_, "event", value))
            JS_ClearPendingException(cx_);
    }

    // Reads from the event object, not from the global, so a script that assigns another object to
    // `event` does not change where the answer comes from. A read that fails counts as true, that
    // is, as no refusal.
    bool ReadBoolean(const char* name) {
        JS::RootedValue value(cx_);
        if (!JS_GetProperty(cx_, event_, name, &value)) {
            JS_ClearPendingException(cx_);
            return true;
        }
        return ToBoolean(value);
    }
    // A value of another type is turned into text: a script that sets 2 + 3 gives "5". A failed
    // read gives empty text.
    std::u16string ReadText(const char* name) {
        JS::RootedValue value(cx_);
        if (!JS_GetProperty(cx_, event_, name, &value)) {
            JS_ClearPendingException(cx_);
            return {};
        }
        return ToText(cx_, value);
    }

private:
    JSContext* cx_;
    // Members are constructed in this order, so the context is entered before the roots are filled
    // and objects are made, and it is left after the roots are gone. The roots must end in reverse
    // order of their making, so an EventRun belongs on the stack.
    ContextScope enter_;
    JS::RootedObject global_;
    JS::RootedObject event_;
};

}  // namespace

void StoreFieldValue(Core::FormField& field, const std::u16string& value) {
    field.SetValueFromWidget(value, nullptr);
    // Buttons show a state they have; the text of the others is laid out anew.
    if (field.GetKind() == Core::FormField::kButton)
        return;
    for (const std::shared_ptr<Core::WidgetAnnotation>& widget : field.GetWidgets()) {
        widget->UpdateAppearance();
        widget->SetModified(true);
    }
}

// The context is kept by reference and must outlive this object. The runner is called without a
// test, so it must not be empty.
FieldEvents::FieldEvents(DocumentScriptContext& context, ActionRunner run)
    : context_(context), run_(std::move(run)) {}

void FieldEvents::Mouse(std::u16string_view name, const std::shared_ptr<Core::FormField>& field,
                        Core::PDFActionTree* trigger, Core::PDFActionTree* activation,
                        bool modifier, bool shift) {
    // The activation counts for this exact name alone and is ignored for the other mouse events.
    // It is enough by itself: a Mouse Up whose trigger has no action still makes an event for it.
    const bool withActivation = name == u"Mouse Up" && HasAction(activation);
    if (!HasAction(trigger) && !withActivation)
        return;
    EventRun event(context_, field, name);
    if (!event.IsReady())
        return;
    event.DefineBoolean("modifier", modifier, false);
    event.DefineBoolean("shift", shift, false);
    event.Publish();
    // Both lists run under one event, the trigger first, so the activation sees what the trigger's
    // script left in it.
    if (HasAction(trigger))
        run_(*trigger);
    if (withActivation)
        run_(*activation);
}

void FieldEvents::Focus(std::u16string_view name, const std::shared_ptr<Core::FormField>& field,
                        Core::PDFActionTree* trigger, bool modifier, bool shift) {
    if (!HasAction(trigger))
        return;
    EventRun event(context_, field, name);
    if (!event.IsReady())
        return;
    event.DefineBoolean("modifier", modifier, false);
    event.DefineBoolean("shift", shift, false);
    event.DefineText("value", field != nullptr ? field->GetValue() : std::u16string(), false);
    event.Publish();
    run_(*trigger);
}

bool FieldEvents::Keystroke(const std::shared_ptr<Core::FormField>& field,
                            Core::PDFActionTree* trigger, std::u16string& change, bool willCommit,
                            std::u16string* committed) {
    if (!HasAction(trigger))
        return true;
    EventRun event(context_, field, u"Keystroke");
    // An event that cannot be made refuses nothing: the typed change stays as it came and is
    // accepted.
    if (!event.IsReady())
        return true;
    // The text being committed is offered only when the caller can take a replacement back.
    // Typing, or a commit without `committed`, shows the field's stored value read-only.
    const bool withValue = willCommit && committed != nullptr;
    if (withValue)
        event.DefineText("value", *committed, true);
    else
        event.DefineText("value", field != nullptr ? field->GetValue() : std::u16string(), false);
    event.DefineText("change", change, true);
    event.DefineBoolean("willCommit", willCommit, false);
    event.DefineBoolean("rc", true, true);
    event.Publish();
    run_(*trigger);
    const bool accepted = event.ReadBoolean("rc");
    // The change is read back even after a refusal, while `committed` is replaced only on
    // acceptance. A script that turns "q" into "Q" and sets "rc" to false thus leaves "Q" in
    // `change`, and the caller has to look at the answer first.
    change = event.ReadText("change");
    if (withValue && accepted)
        *committed = event.ReadText("value");
    return accepted;
}

bool FieldEvents::Validate(const std::shared_ptr<Core::FormField>& field,
                           Core::PDFActionTree* trigger, std::u16string& value) {
    if (!HasAction(trigger))
        return true;
    EventRun event(context_, field, u"Validate");
    if (!event.IsReady())
        return true;
    event.DefineText("value", value, true);
    event.DefineBoolean("rc", true, true);
    event.Publish();
    run_(*trigger);
    // A refusal leaves the caller's `value` as it was, whatever the script assigned.
    if (!event.ReadBoolean("rc"))
        return false;
    value = event.ReadText("value");
    return true;
}

std::u16string FieldEvents::Format(const std::shared_ptr<Core::FormField>& field,
                                   Core::PDFActionTree* trigger, const std::u16string& value) {
    if (!HasAction(trigger))
        return value;
    EventRun event(context_, field, u"Format");
    if (!event.IsReady())
        return value;
    event.DefineText("value", value, true);
    event.Publish();
    run_(*trigger);
    // No "rc" is read here: a Format script can change the text but cannot refuse it.
    return event.ReadText("value");
}

void FieldEvents::CalculateFields(Core::AcroForm& form) {
    // A local copy of the list, so a script that changes the form does not disturb the loop, and
    // its shared pointers keep the fields alive meanwhile.
    const std::vector<std::shared_ptr<Core::FormField>> order = form.GetCalculationOrder();
    if (order.empty() || context_.GetGlobal() == nullptr)
        return;
    ContextScope enter(context_.GetGlobal());
    for (const std::shared_ptr<Core::FormField>& field : order) {
        Core::PDFActionTree* trigger = FieldTrigger(field, Core::FormFieldActions::kCalculate);
        if (!HasAction(trigger))
            continue;
        EventRun event(context_, field, u"Calculate");
        if (!event.IsReady())
            continue;
        // No own "value" is defined, so the script starts from the prototype's empty text rather
        // than from the field's current value.
        event.DefineBoolean("rc", true, true);
        event.Publish();
        // The runner returns nothing, so a changed count is how this loop learns that the time
        // limit ended the script.
        const uint64_t timeouts = GetTimeoutCount();
        run_(*trigger);
        if (GetTimeoutCount() != timeouts) {
            Logger::Instance().WriteLine(u"script time limit: the calculation of \"" +
                                         StringHelpers::ToWide(field->GetFullName()) +
                                         u"\" was ended");
            // Leaves before anything is read: a script that set event.value and then looped for
            // ever must not have that half-done value stored.
            continue;
        }
        if (!event.ReadBoolean("rc"))
            continue;
        StoreFieldValue(*field, event.ReadText("value"));
        // The field shows its value as its format makes it ("125.00"), in the window and in the
        // appearance a save writes; the value itself stays as calculated.
        Core::PDFActionTree* format = FieldTrigger(field, Core::FormFieldActions::kFormat);
        if (HasAction(format))
            ShowFieldText(*field, Format(field, format, field->GetValue()));
    }
}

// With a Validate that allows under five characters and a Format that adds brackets, "123" is
// stored as "123" and shown as "[123]". "123456" stops at Validate: the answer is false, and
// neither the field nor `shown` is touched.
bool CommitFieldValue(FieldEvents& events, const std::shared_ptr<Core::FormField>& field,
                      std::u16string value, std::u16string* shown) {
    if (field == nullptr)
        return false;
    // The commit's check sees the value being committed and may refuse it, as the number and
    // date actions of forms expect.
    std::u16string change;
    if (!events.Keystroke(field, FieldTrigger(field, Core::FormFieldActions::kKeystroke), change,
                          true, &value))
        return false;
    if (!events.Validate(field, FieldTrigger(field, Core::FormFieldActions::kValidate), value))
        return false;
    StoreFieldValue(*field, value);
    if (Core::AcroForm* form = field->GetAcroForm())
        events.CalculateFields(*form);
    // Formats the value read back from the field, not the local one, because the calculations just
    // run may have changed this very field.
    const std::u16string text = events.Format(
        field, FieldTrigger(field, Core::FormFieldActions::kFormat), field->GetValue());
    ShowFieldText(*field, text);
    if (shown != nullptr)
        *shown = text;
    return true;
}

// Changes what the widgets display and leaves the field's value alone. Widgets that hold no
// variable text are skipped.
void ShowFieldText(Core::FormField& field, const std::u16string& text) {
    for (const std::shared_ptr<Core::WidgetAnnotation>& widget : field.GetWidgets()) {
        auto* variable = dynamic_cast<Core::VariableText*>(widget.get());
        if (variable == nullptr)
            continue;
        // Rebuilt before the text is set, so that the formatted text is what the layout below
        // works on.
        widget->UpdateAppearance();
        variable->SetText(text);
        // The appearance written at a save is the one laid out last.
        variable->Layout();
        // What it shows is formatted already.
        widget->SetFormatPending(false);
        widget->SetModified(true);
    }
}

}  // namespace JSApi
