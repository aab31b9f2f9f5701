#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Core {
class AcroForm;
class FormField;
class PDFActionTree;
}  // namespace Core

namespace JSApi {

class DocumentScriptContext;

// Runs an action list for a trigger: the document's views run it (the main view's action
// executor finds the event's context entered and runs its scripts there).
using ActionRunner = std::function<void(Core::PDFActionTree& actions)>;

// The event cycle around one field script: the document's context is entered, a field object
// bound to the field (none for null) and a fresh event with "type" "Field", the trigger's
// "name" and "target" (all read-only) become the global "event", the trigger's actions run,
// and the answers are read back. A trigger without an action makes no event.
class FieldEvents {
public:
    FieldEvents(DocumentScriptContext& context, ActionRunner run);

    // "Mouse Enter", "Mouse Exit", "Mouse Down", "Mouse Up": "modifier" and "shift" set; a
    // Mouse Up then runs the widget's activation action (`activation`, may be null).
    void Mouse(std::u16string_view name, const std::shared_ptr<Core::FormField>& field,
               Core::PDFActionTree* trigger, Core::PDFActionTree* activation, bool modifier,
               bool shift);
    // "Focus", "Blur": also "value" (read-only), the field's value.
    void Focus(std::u16string_view name, const std::shared_ptr<Core::FormField>& field,
               Core::PDFActionTree* trigger, bool modifier, bool shift);
    // "Keystroke": "value" the field's value (read-only), "change" (writable), "willCommit"
    // and "rc" (writable). The change text becomes the script's "change"; answers "rc". At a
    // commit, `committed` (when given) is the value being committed: "value" is that text,
    // writable, and when "rc" stays true the script's "value" replaces it.
    bool Keystroke(const std::shared_ptr<Core::FormField>& field, Core::PDFActionTree* trigger,
                   std::u16string& change, bool willCommit, std::u16string* committed = nullptr);
    // "Validate": "value" the value to commit and "rc", both writable; answers "rc", and when
    // true the value becomes the script's "value".
    bool Validate(const std::shared_ptr<Core::FormField>& field, Core::PDFActionTree* trigger,
                  std::u16string& value);
    // "Format": "value" writable; answers the text to show, the value itself without a script.
    std::u16string Format(const std::shared_ptr<Core::FormField>& field,
                          Core::PDFActionTree* trigger, const std::u16string& value);

    // Runs the Calculate script of every field of the form's calculation order that has one,
    // in order, each with a fresh field object and event ("rc" true, writable); when "rc"
    // stays true the string form of "value" becomes the field's value for every widget. A
    // script ended by the time limit leaves its field and is logged.
    void CalculateFields(Core::AcroForm& form);

private:
    DocumentScriptContext& context_;
    ActionRunner run_;
};

// An editing widget's commit of a typed value, in its order: Keystroke with an empty change,
// willCommit and the value being committed (a refusal stops here, an accepted "value" is the
// value from then on), Validate (false stops here), the value set for every widget, the
// calculations, then Format, whose text the field's widgets show.
// Answers whether the value was committed; `shown` receives the formatted text.
bool CommitFieldValue(FieldEvents& events, const std::shared_ptr<Core::FormField>& field,
                      std::u16string value, std::u16string* shown = nullptr);

// Sets the value for every widget of the field, their appearances built anew with it (buttons
// show a state they have).
void StoreFieldValue(Core::FormField& field, const std::u16string& value);

// Shows the text in every widget of the field (their appearances rebuilt with it).
void ShowFieldText(Core::FormField& field, const std::u16string& text);

}  // namespace JSApi
