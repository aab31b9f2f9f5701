/*
 * Turns the name of a key into calls on the register engine, so keys can be pressed from text. The
 * name is tried as the double zero, as a run of digits, as a department key and last against a
 * table, with letters matched in either case. The result says only whether the name is known; a
 * key the engine refuses still gives true.
 */
#include "calculator/engine/key_names.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

namespace TillCalc {

bool PressKeyName(RegisterEngine& engine, std::string_view name) {
    if (name.empty())
        return false;
    if (name == "00") {
        engine.DoubleZero();
        return true;
    }
    // "125" becomes three separate presses, 1, 2 and 5, each judged by the engine on its own.
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        for (char c : name)
            engine.Digit(c - '0');
        return true;
    }
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // "d3" gives department 3; "D0" and "D9" fall through to the table and end as unknown.
    if (upper.size() == 2 && upper[0] == 'D' && upper[1] >= '1' && upper[1] <= '8') {
        engine.Department(upper[1] - '0');
        return true;
    }
    // Built on the first call that gets this far. The functions capture nothing and receive the
    // engine when pressed, so one table serves all engines.
    static const std::pair<const char*, std::function<void(RegisterEngine&)>> kKeys[] = {
        {"PLU", [](RegisterEngine& e) { e.Plu(); }},
        {"QTY", [](RegisterEngine& e) { e.Quantity(); }},
        {"RF", [](RegisterEngine& e) { e.RefundMinus(); }},
        {"VOID", [](RegisterEngine& e) { e.Void(); }},
        {"DISC", [](RegisterEngine& e) { e.Discount(); }},
        {"-%", [](RegisterEngine& e) { e.Discount(); }},
        {"TAXSHIFT", [](RegisterEngine& e) { e.TaxShift(); }},
        {"ST", [](RegisterEngine& e) { e.Subtotal(); }},
        {"RA", [](RegisterEngine& e) { e.ReceivedOnAccount(); }},
        {"PO", [](RegisterEngine& e) { e.PaidOut(); }},
        {"TOTAL", [](RegisterEngine& e) { e.Total(); }},
        {"ENTER", [](RegisterEngine& e) { e.Total(); }},
        {"CHECK", [](RegisterEngine& e) { e.Tender(TenderKind::Check); }},
        {"CHARGE", [](RegisterEngine& e) { e.Tender(TenderKind::Charge); }},
        {"C", [](RegisterEngine& e) { e.ClearEntry(); }},
        {"CLEAR", [](RegisterEngine& e) { e.ClearTransaction(); }},
        {"FEED", [](RegisterEngine& e) { e.Feed(); }},
    };
    for (const auto& [key, press] : kKeys) {
        if (upper == key) {
            press(engine);
            return true;
        }
    }
    return false;
}

}  // namespace TillCalc
