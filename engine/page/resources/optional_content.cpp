/*
 * Decides whether content tied to optional content groups is shown. The constructor reads the
 * catalog once into two sets of object numbers, the known groups and those that are off. Queries
 * enter through IsHidden, and IsShown then settles a group directly or works out a membership
 * dictionary, by its expression or by its policy. Answers for numbered objects are kept in a map
 * guarded by the mutex, so const queries still write to shared state. Data that is missing or of
 * the wrong kind mostly counts as shown.
 */
#include "engine/page/resources/optional_content.h"

#include <string_view>

#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// Deeper membership expressions than this are taken as shown: a loop of references, or a file
// made to exhaust the stack.
constexpr int32_t kMaxDepth = 32;

// The object number of a reference; 0 for anything else.
uint32_t NumberOf(const PDFObject* value) {
    // Looks at the reference itself without resolving it. The generation is ignored, so groups are
    // told apart by object number alone.
    return value != nullptr && PDFObjectReference::ClassOf(*value)
               ? static_cast<const PDFObjectReference*>(value)->GetObjectNumber()
               : 0;
}

// A missing value or one that is not a name gives an empty view, which matches none of the names
// compared with it, so callers fall through to their default branch.
std::string_view NameOf(const PDFObject* value, PDFObjectResolver& file) {
    const PDFObjectName* name = value != nullptr ? value->AsName(file) : nullptr;
    return name != nullptr ? std::string_view(name->GetValue()) : std::string_view();
}

// The object numbers of the references in an array (or of one reference).
template <class Add>
void ForEachReference(const PDFObject* value, PDFObjectResolver& file, const Add& add) {
    if (value == nullptr)
        return;
    if (const uint32_t number = NumberOf(value)) {
        // A reference to the array itself, or to one group.
        const PDFObjectArray* array = value->AsArray(file);
        // Whatever the reference leads to, if it is not an array its number is passed on without a
        // check that it is a group.
        if (array == nullptr) {
            add(number);
            return;
        }
        value = array;
    }
    const PDFObjectArray* array = value->AsArray(file);
    if (array == nullptr)
        return;
    // Elements that are not references are skipped. Duplicates are passed on each time.
    for (size_t i = 0; i < array->GetCount(); ++i) {
        if (const uint32_t number = NumberOf(array->Get(i)))
            add(number);
    }
}

}  // namespace

OptionalContent::OptionalContent(const PDFObject* catalog, PDFObjectResolver& file) {
    const PDFObjectDictionary* root = catalog != nullptr ? catalog->AsDictionary(file) : nullptr;
    const PDFObject* properties = root != nullptr ? root->GetObject("OCProperties") : nullptr;
    const PDFObjectDictionary* ocProperties =
        properties != nullptr ? properties->AsDictionary(file) : nullptr;
    // Leaving early here or below keeps the set of off groups empty, so every group counts as on.
    if (ocProperties == nullptr)
        return;
    // Has to come before the base state is read, because /OFF walks this set.
    ForEachReference(ocProperties->GetObject("OCGs"), file,
                     [this](uint32_t number) { groups_.insert(number); });
    const PDFObject* defaults = ocProperties->GetObject("D");
    const PDFObjectDictionary* configuration =
        defaults != nullptr ? defaults->AsDictionary(file) : nullptr;
    if (configuration == nullptr)
        return;
    // BaseState /ON (the default) or /Unchanged: what /OFF lists is off; /OFF: all is off but
    // what /ON lists.
    if (NameOf(configuration->GetObject("BaseState"), file) == "OFF") {
        std::unordered_set<uint32_t> on;
        ForEachReference(configuration->GetObject("ON"), file,
                         [&on](uint32_t number) { on.insert(number); });
        // With groups 4, 5 and 6 and an /ON list of 5, the off set becomes 4 and 6.
        for (const uint32_t group : groups_) {
            if (on.count(group) == 0)
                off_.insert(group);
        }
    } else {
        // The list may name groups that /OCGs lacks; IsShown therefore looks in both sets.
        ForEachReference(configuration->GetObject("OFF"), file,
                         [this](uint32_t number) { off_.insert(number); });
    }
}

// A number that neither set knows counts as on.
bool OptionalContent::IsOn(uint32_t group) const {
    return off_.count(group) == 0;
}

bool OptionalContent::IsHidden(const PDFObject* value, PDFObjectResolver& file) const {
    if (!HidesAny() || value == nullptr)
        return false;
    return !IsShown(value, file, 0);
}

bool OptionalContent::IsShown(const PDFObject* value, PDFObjectResolver& file,
                              int32_t depth) const {
    if (depth > kMaxDepth)
        return true;
    const uint32_t number = NumberOf(value);
    if (number != 0) {
        // Groups are answered from the sets without resolving the object.
        if (groups_.count(number) != 0 || off_.count(number) != 0)
            return IsOn(number);
        // The lock covers the lookup only and is free again while the object is worked out. Two
        // threads may thus compute the same answer.
        std::lock_guard lock(mutex_);
        if (const auto known = shownByNumber_.find(number); known != shownByNumber_.end())
            return known->second;
    }
    const PDFObjectDictionary* dictionary = value->AsDictionary(file);
    bool shown = true;
    if (dictionary != nullptr) {
        const std::string_view type = NameOf(dictionary->GetObject("Type"), file);
        if (type == "OCG") {
            // A group that /OCGs leaves out: its state is what the configuration says.
            shown = number == 0 || IsOn(number);
        } else if (type == "OCMD") {
            // An expression takes precedence over /OCGs and /P. If /VE is not an array, the policy
            // decides.
            if (const PDFObject* expression = dictionary->GetObject("VE");
                expression != nullptr && expression->AsArray(file) != nullptr) {
                shown = ExpressionShown(expression, file, depth + 1);
            } else {
                size_t on = 0;
                size_t count = 0;
                ForEachReference(dictionary->GetObject("OCGs"), file, [&](uint32_t group) {
                    ++count;
                    on += IsOn(group) ? 1 : 0;
                });
                const std::string_view policy = NameOf(dictionary->GetObject("P"), file);
                // With one group on and one off, count is 2 and on is 1: /AllOn and /AllOff hide,
                // /AnyOff shows, and so does the default, which needs one group on. No groups at
                // all means shown.
                if (count == 0)
                    shown = true;
                else if (policy == "AllOn")
                    shown = on == count;
                else if (policy == "AnyOff")
                    shown = on < count;
                else if (policy == "AllOff")
                    shown = on == 0;
                else
                    shown = on > 0;
            }
        }
    }
    if (number != 0) {
        std::lock_guard lock(mutex_);
        // If another thread stored its answer first, emplace leaves that one in place.
        shownByNumber_.emplace(number, shown);
    }
    return shown;
}

bool OptionalContent::ExpressionShown(const PDFObject* expression, PDFObjectResolver& file,
                                      int32_t depth) const {
    if (depth > kMaxDepth)
        return true;
    if (const uint32_t number = NumberOf(expression)) {
        const PDFObjectArray* nested = expression->AsArray(file);
        // A reference that does not lead to an array is a leaf of the expression, a single group.
        if (nested == nullptr)
            return IsOn(number);
        expression = nested;
    }
    const PDFObjectArray* array = expression->AsArray(file);
    if (array == nullptr || array->GetCount() == 0)
        return true;
    const std::string_view op = NameOf(array->Get(0), file);
    // Uses the first operand only; without one the result is shown.
    if (op == "Not")
        return array->GetCount() < 2 || !ExpressionShown(array->Get(1), file, depth + 1);
    if (op != "And" && op != "Or")
        return true;
    const bool all = op == "And";
    for (size_t i = 1; i < array->GetCount(); ++i) {
        // Stops at the first operand that settles the result: a false one ends /And with false, a
        // true one ends /Or with true.
        if (ExpressionShown(array->Get(i), file, depth + 1) != all)
            return !all;
    }
    // No operand settled it. With no operands at all, /And gives true and /Or false.
    return all;
}

}  // namespace Core
