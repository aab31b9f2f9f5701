#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace Core {

class PDFObject;
class PDFObjectResolver;

// Which content the document's default optional-content configuration (the /D dictionary of
// the catalog's /OCProperties) hides: the groups it turns off through BaseState, /ON and
// /OFF, and what a membership dictionary (/P over its /OCGs, or its visibility expression /VE)
// makes of them. Everything that draws, prints, finds, copies or converts content asks here,
// through the content's /OC entry (of a BDC /OC property list, an XObject or an annotation).
// Only the default configuration counts: the groups' states are never changed.
//
// Safe to ask from several threads at once.
class OptionalContent {
public:
    // No configuration: nothing is hidden.
    OptionalContent() = default;
    // From the catalog (resolved through the file); a catalog without /OCProperties, or one
    // whose /D is no dictionary, hides nothing.
    OptionalContent(const PDFObject* catalog, PDFObjectResolver& file);

    // Whether the document has optional content at all: without, nothing is ever hidden. (A
    // membership dictionary may hide content while every group is on: /AllOff, /Not.)
    bool HidesAny() const noexcept { return !groups_.empty() || !off_.empty(); }
    // Whether content marked with the /OC value (a reference to a group or a membership
    // dictionary, or such a dictionary given directly) is hidden. Anything else, a group the
    // configuration does not list, and a membership dictionary that names no group, hide
    // nothing.
    bool IsHidden(const PDFObject* value, PDFObjectResolver& file) const;

private:
    // Whether the group under the object number is on.
    bool IsOn(uint32_t group) const;
    // The visibility of a membership dictionary or of an expression (/And, /Or, /Not over
    // groups and expressions); `depth` bounds the nesting.
    bool IsShown(const PDFObject* value, PDFObjectResolver& file, int32_t depth) const;
    bool ExpressionShown(const PDFObject* expression, PDFObjectResolver& file, int32_t depth) const;

    // The groups of /OCGs and those the configuration turns off.
    std::unordered_set<uint32_t> groups_;
    std::unordered_set<uint32_t> off_;
    // Membership dictionaries already worked out, by object number.
    mutable std::mutex mutex_;
    mutable std::unordered_map<uint32_t, bool> shownByNumber_;
};

}  // namespace Core
