/*
 * Reads a PDF extended graphics state dictionary into typed members and writes one back. DoLoad
 * resolves the object and hands each known key to ReadEntry, which stores the value and sets that
 * entry's bit in presence_; the setters do the same for values given by code. DoSave consults
 * those bits, so a member's value alone does not tell whether its entry exists. A loaded soft mask
 * also holds a use of its group in the repository, which DoUnload gives back.
 */
#include "engine/page/resources/graphics_state.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "engine/base/geometry/math_helpers.h"
#include "engine/page/resources/core_font.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/resource_factory.h"
#include "engine/page/resources/soft_mask.h"
#include "engine/render/colour/function.h"
#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// The index is the number kept in renderingIntent_, so the order is part of the meaning: moving a
// name changes what stored numbers load and save as.
constexpr std::array<std::string_view, 4> kIntentNames = {"Perceptual", "RelativeColorimetric",
                                                          "Saturation", "AbsoluteColorimetric"};

// The index is the number kept in blendMode_, with "Normal" at 0 as the fallback for unknown
// names. The load loop follows the size of this table, but DoSave compares against a literal 15,
// so a longer table needs that bound changed as well.
constexpr std::array<std::string_view, 16> kBlendModeNames = {
    "Normal",     "Multiply",   "Screen",    "Overlay",   "Darken",     "Lighten",
    "ColorDodge", "ColorBurn",  "HardLight", "SoftLight", "Difference", "Exclusion",
    "Hue",        "Saturation", "Color",     "Luminosity"};

}  // namespace

CGraphics_State::CGraphics_State() : Resource(kGraphicsState) {}

CGraphics_State::~CGraphics_State() = default;

// A number outside the table gives an empty view instead of an error. For 0..3 the view points at
// a string literal, so it stays valid for the whole run.
std::string_view CGraphics_State::RenderingIntentName(int32_t intent) {
    return intent >= 0 && intent < static_cast<int32_t>(kIntentNames.size())
               ? kIntentNames[static_cast<size_t>(intent)]
               : std::string_view();
}

std::string_view CGraphics_State::BlendModeName(int32_t mode) {
    return mode >= 0 && mode < static_cast<int32_t>(kBlendModeNames.size())
               ? kBlendModeNames[static_cast<size_t>(mode)]
               : std::string_view();
}

namespace {

// The value resolved through the context's file; references stay unresolved without one.
PDFObject* Resolved(PDFObject* value, ResourceContext* context) {
    if (value == nullptr)
        return nullptr;
    // Without a context there is no file to look references up in, so a reference counts as no
    // value, while a direct value can still be read. The typed helpers below all go through here
    // and inherit this.
    if (context == nullptr)
        return value->GetType() == EPOT_Reference ? nullptr : value;
    return value->Resolve(context->GetFile());
}

// Integers and reals are both accepted, so 2 and 2.0 load alike. Null covers a missing key, an
// unresolvable reference and a value of another type, and callers need only one check.
PDFObjectNumber* NumberOf(PDFObject* value, ResourceContext* context) {
    PDFObject* resolved = Resolved(value, context);
    if (resolved == nullptr ||
        (resolved->GetType() != EPOT_Int && resolved->GetType() != EPOT_Real))
        return nullptr;
    return static_cast<PDFObjectNumber*>(resolved);
}

const PDFObjectBool* BoolOf(PDFObject* value, ResourceContext* context) {
    PDFObject* resolved = Resolved(value, context);
    return resolved != nullptr && resolved->GetType() == EPOT_Bool
               ? static_cast<const PDFObjectBool*>(resolved)
               : nullptr;
}

const PDFObjectName* NameOf(PDFObject* value, ResourceContext* context) {
    PDFObject* resolved = Resolved(value, context);
    return resolved != nullptr && resolved->GetType() == EPOT_Name
               ? static_cast<const PDFObjectName*>(resolved)
               : nullptr;
}

PDFObjectArray* ArrayOf(PDFObject* value, ResourceContext* context) {
    PDFObject* resolved = Resolved(value, context);
    return resolved != nullptr && resolved->GetType() == EPOT_Array
               ? static_cast<PDFObjectArray*>(resolved)
               : nullptr;
}

// A dictionary makes its function through CreateFromDictionary, a stream through
// CreateFromStream; false for any other value, which leaves the parameter as it was.
bool FunctionOf(PDFObject* value, ResourceContext* context, std::shared_ptr<Function>& result) {
    PDFObject* resolved = Resolved(value, context);
    // Making a function needs the context's file, so even a direct dictionary or stream is turned
    // down without a context, unlike the plain values above.
    if (resolved == nullptr || context == nullptr)
        return false;
    if (resolved->GetType() == EPOT_Dictionary) {
        // True means that the value had a fitting type, not that a function came out: the caller
        // has to test the pointer separately.
        result = Function::CreateFromDictionary(resolved, context->GetFile());
        return true;
    }
    if (resolved->GetType() == EPOT_Stream) {
        result = Function::CreateFromStream(resolved, context->GetFile());
        return true;
    }
    return false;
}

// DoLoad reads just the keys listed here, so a new entry needs both a line in this table and a
// branch in ReadEntry. BG, UCR and TR each stand for a pair of keys, the second being BG2, UCR2 or
// TR2.
constexpr std::array<std::string_view, 22> kKeysInOrder = {
    "LW",  "ML", "LC", "LJ", "D",  "RI", "OP",    "op", "OPM", "Font", "BG",
    "UCR", "TR", "FL", "SM", "SA", "BM", "SMask", "CA", "ca",  "AIS",  "TK"};

}  // namespace

void CGraphics_State::DoLoad(PDFObject* object, ResourceContext* context) {
    auto* dictionary = static_cast<PDFObjectDictionary*>([&]() -> PDFObject* {
        PDFObject* resolved = Resolved(object, context);
        return resolved != nullptr && resolved->GetType() == EPOT_Dictionary ? resolved : nullptr;
    }());
    // Anything but a dictionary returns before the reset below, so the values and bits already
    // held stay as they were.
    if (dictionary == nullptr)
        return;
    // Clearing the bits is what makes a reload forget entries the new dictionary lacks. Apart from
    // the dash array, members keep their old values, which is why a reader has to ask for the bit
    // first.
    presence_ = 0;
    dashArray_.clear();
    for (std::string_view key : kKeysInOrder)
        ReadEntry(key, *dictionary, context);
}

void CGraphics_State::ReadEntry(std::string_view key, PDFObjectDictionary& dictionary,
                                ResourceContext* context) {
    PDFObject* value = dictionary.GetObject(key);
    // The line entries count as present whenever the key is there; a number sets the value.
    const auto lineEntry = [&](Parameter bit, auto store) {
        if (value == nullptr)
            return;
        presence_ |= bit;
        if (const PDFObjectNumber* number = NumberOf(value, context))
            store(number->GetReal());
    };
    // Stricter than the line entries: a value of the wrong type leaves both the member and its bit
    // alone. With /FL /X the flatness stays absent, while /LW /X marks the line width present with
    // the number it already had.
    const auto real = [&](Parameter bit, float& member) {
        if (const PDFObjectNumber* number = NumberOf(value, context)) {
            member = static_cast<float>(number->GetReal());
            presence_ |= bit;
        }
    };
    const auto boolean = [&](Parameter bit, bool& member) {
        if (const PDFObjectBool* flag = BoolOf(value, context)) {
            member = flag->GetValue();
            presence_ |= bit;
        }
    };
    // Tries the value first and the second key only while the member is still empty. The lambda
    // captures value by reference, so a branch can point it at another key before calling. With no
    // BG2 and a BG stream, the first attempt returns false and the second fills the member and
    // sets the bit.
    const auto function = [&](Parameter bit, std::string_view second,
                              std::shared_ptr<Function>& member) {
        if (FunctionOf(value, context, member))
            presence_ |= bit;
        if (member == nullptr && FunctionOf(dictionary.GetObject(second), context, member))
            presence_ |= bit;
    };
    if (key == "LW") {
        lineEntry(kLineWidth, [&](double v) { lineWidth_ = static_cast<float>(v); });
    } else if (key == "ML") {
        lineEntry(kMiterLimit, [&](double v) { miterLimit_ = static_cast<float>(v); });
    } else if (key == "LC") {
        lineEntry(kLineCap, [&](double v) { lineCap_ = Math::SaturateToInt32(v); });
    } else if (key == "LJ") {
        lineEntry(kLineJoin, [&](double v) { lineJoin_ = Math::SaturateToInt32(v); });
    } else if (key == "D") {
        PDFObjectArray* dash = ArrayOf(value, context);
        if (dash == nullptr || dash->GetCount() < 2)
            return;
        PDFObjectArray* lengths = ArrayOf(dash->Get(0), context);
        if (lengths == nullptr)
            return;
        // Cleared only once both arrays have proved usable, so a malformed entry does not wipe the
        // current dash. Lengths that are not numbers are skipped: [[3 2] 1] gives lengths 3 and 2
        // with phase 1, and [[3 /X 2] 1] gives the same.
        dashArray_.clear();
        for (size_t i = 0; i < lengths->GetCount(); ++i) {
            if (const PDFObjectNumber* length = NumberOf(lengths->Get(i), context))
                dashArray_.push_back(static_cast<float>(length->GetReal()));
        }
        // A phase that is not a number keeps the previous one, and the entry still counts as
        // present.
        if (const PDFObjectNumber* phase = NumberOf(dash->Get(1), context))
            dashPhase_ = static_cast<float>(phase->GetReal());
        presence_ |= kDash;
    } else if (key == "RI") {
        const PDFObjectName* name = NameOf(value, context);
        if (name == nullptr)
            return;
        // The four names differ, so at most one matches and the order of the tries does not affect
        // the result. "Saturation" fails at 3 and 1 and stores 2.
        for (int32_t intent : {3, 1, 2, 0}) {
            if (name->GetValue() == RenderingIntentName(intent)) {
                renderingIntent_ = intent;
                break;
            }
        }
        presence_ |= kRenderingIntent;
    } else if (key == "OP") {
        boolean(kStrokeOverprint, strokeOverprint_);
    } else if (key == "op") {
        boolean(kFillOverprint, fillOverprint_);
    } else if (key == "OPM") {
        if (const PDFObjectNumber* number = NumberOf(value, context)) {
            overprintMode_ = Math::SaturateToInt32(number->GetReal());
            presence_ |= kOverprintMode;
        }
    } else if (key == "Font") {
        PDFObjectArray* entry = ArrayOf(value, context);
        if (entry == nullptr || entry->GetCount() < 2)
            return;
        std::shared_ptr<FontResource> font;
        if (auto* repository = Repository::FromContext(context)) {
            // A font that cannot be made leaves the entry without a font rather than the whole
            // state unread.
            try {
                font = repository->GetFont(entry->Get(0));
            } catch (const std::runtime_error&) {
                font.reset();
            }
        }
        // The entry is created even when no font was obtained, so that its size and its presence
        // survive: the selected font then holds a null resource. Only std::runtime_error is
        // absorbed above; other exceptions leave the load.
        auto selected = std::make_shared<CCore_Font>(std::move(font), std::string());
        if (const PDFObjectNumber* size = NumberOf(entry->Get(1), context))
            selected->size = static_cast<float>(size->GetReal());
        font_ = std::move(selected);
        presence_ |= kFont;
    } else if (key == "BG") {
        // Redirects value, which the lambda sees by reference, so that BG2 is tried before BG. The
        // lookup made at the top for "BG" is discarded here; UCR and TR below work the same way.
        value = dictionary.GetObject("BG2");
        function(kBlackGeneration, "BG", blackGeneration_);
    } else if (key == "UCR") {
        value = dictionary.GetObject("UCR2");
        function(kUndercolorRemoval, "UCR", undercolorRemoval_);
    } else if (key == "TR") {
        value = dictionary.GetObject("TR2");
        function(kTransfer, "TR", transfer_);
    } else if (key == "FL") {
        real(kFlatness, flatness_);
    } else if (key == "SM") {
        real(kSmoothness, smoothness_);
    } else if (key == "SA") {
        boolean(kStrokeAdjustment, strokeAdjustment_);
    } else if (key == "BM") {
        // The mode may be a name or an array of names; for an array the first element is the one
        // looked at. An empty array, or a first element that is not a name, leaves the blend mode
        // untouched.
        const PDFObjectName* name = NameOf(value, context);
        if (name == nullptr) {
            const PDFObjectArray* modes = ArrayOf(value, context);
            if (modes == nullptr || modes->GetCount() == 0)
                return;
            name = NameOf(const_cast<PDFObjectArray*>(modes)->Get(0), context);
            if (name == nullptr)
                return;
        }
        // Set before the search so that an unknown name ends as 0, "Normal", and not as the mode
        // of an earlier load. The loop can then start at 1: "Screen" matches at 2, while "Normal"
        // runs through without a match.
        blendMode_ = 0;
        for (int32_t mode = 1; mode < static_cast<int32_t>(kBlendModeNames.size()); ++mode) {
            if (name->GetValue() == kBlendModeNames[static_cast<size_t>(mode)]) {
                blendMode_ = mode;
                break;
            }
        }
        presence_ |= kBlendMode;
    } else if (key == "SMask") {
        if (value == nullptr)
            return;
        // Set before the value is examined, because a name is also a valid entry: it means no
        // mask, kept as a null softMask_ with the bit set. DoSave relies on that pair to write
        // "None".
        presence_ |= kSoftMask;
        if (NameOf(value, context) != nullptr) {
            softMask_.reset();
            return;
        }
        auto* repository = Repository::FromContext(context);
        std::shared_ptr<SoftMask> mask = repository != nullptr
                                             ? repository->GetFactory().MakeSoftMask()
                                             : std::make_shared<SoftMask>();
        softMask_ = mask;
        if (mask != nullptr) {
            mask->Load(value, context);
            // The load took a use of the group form: given back when the state unloads.
            if (repository != nullptr && mask->group != nullptr) {
                // The use held from an earlier load is given back only after the new load has
                // taken its own. If both name the same group, its uses go from 1 to 2 and back to
                // 1, and never reach 0 in between.
                if (groupFrom_ != nullptr)
                    groupFrom_->ReleaseUse(groupUse_);
                // Repository and group are remembered together, since the use has to go back to
                // the repository it came from, even if softMask_ is replaced later.
                groupFrom_ = repository;
                groupUse_ = mask->group;
            }
        }
    } else if (key == "CA") {
        real(kStrokeAlpha, strokeAlpha_);
    } else if (key == "ca") {
        real(kFillAlpha, fillAlpha_);
    } else if (key == "AIS") {
        boolean(kAlphaIsShape, alphaIsShape_);
    } else if (key == "TK") {
        boolean(kTextKnockout, textKnockout_);
    }
}

// A state that has a reference is saved as a copy of that reference, and its members are not
// written out. Otherwise a new dictionary is built from the entries whose bits are set, the
// lambdas below doing the check for the simple types.
std::unique_ptr<PDFObject> CGraphics_State::DoSave(ResourceContext* context) {
    if (const PDFObjectReference* reference = GetReference())
        return reference->Clone();
    auto dictionary = std::make_shared<PDFObjectDictionary>();
    const auto real = [&](std::string_view key, Parameter bit, float value) {
        if (IsPresent(bit))
            dictionary->SetObject(key, std::make_unique<PDFObjectReal>(value));
    };
    const auto integer = [&](std::string_view key, Parameter bit, int32_t value) {
        if (IsPresent(bit))
            dictionary->SetObject(key, std::make_unique<PDFObjectInt>(value));
    };
    const auto boolean = [&](std::string_view key, Parameter bit, bool value) {
        if (IsPresent(bit))
            dictionary->SetObject(key, std::make_unique<PDFObjectBool>(value));
    };
    real("LW", kLineWidth, lineWidth_);
    real("ML", kMiterLimit, miterLimit_);
    integer("LC", kLineCap, lineCap_);
    integer("LJ", kLineJoin, lineJoin_);
    // Nests the lengths inside the outer array, the shape ReadEntry expects: lengths 3 and 2 with
    // phase 1 become [[3 2] 1], all written as reals.
    if (IsPresent(kDash)) {
        auto values = std::make_unique<PDFObjectArray>();
        for (float value : dashArray_)
            values->Add(std::make_unique<PDFObjectReal>(value));
        auto dash = std::make_unique<PDFObjectArray>();
        dash->Add(std::move(values));
        dash->Add(std::make_unique<PDFObjectReal>(dashPhase_));
        dictionary->SetObject("D", std::move(dash));
    }
    if (IsPresent(kRenderingIntent))
        dictionary->SetObject("RI", std::make_unique<PDFObjectName>(
                                        std::string(RenderingIntentName(renderingIntent_))));
    boolean("OP", kStrokeOverprint, strokeOverprint_);
    boolean("op", kFillOverprint, fillOverprint_);
    integer("OPM", kOverprintMode, overprintMode_);
    real("FL", kFlatness, flatness_);
    real("SM", kSmoothness, smoothness_);
    boolean("SA", kStrokeAdjustment, strokeAdjustment_);
    if (IsPresent(kBlendMode)) {
        // SetBlendMode accepts any number, so the range is checked here: 1 is written as
        // "Multiply", while 0, -1 and 16 all become "Normal".
        const bool named = blendMode_ >= 1 && blendMode_ <= 15;
        dictionary->SetObject("BM", std::make_unique<PDFObjectName>(
                                        std::string(named ? BlendModeName(blendMode_) : "Normal")));
    }
    if (IsPresent(kSoftMask)) {
        // A null mask under a set bit is an explicit "None", which differs from leaving the key
        // out. If the mask yields no object, the key is omitted.
        if (softMask_ == nullptr)
            dictionary->SetObject("SMask", std::make_unique<PDFObjectName>("None"));
        else if (std::unique_ptr<PDFObject> mask = softMask_->ToPDF(context))
            dictionary->SetObject("SMask", std::move(mask));
    }
    real("CA", kStrokeAlpha, strokeAlpha_);
    real("ca", kFillAlpha, fillAlpha_);
    boolean("AIS", kAlphaIsShape, alphaIsShape_);
    boolean("TK", kTextKnockout, textKnockout_);
    // Without a context the caller receives the dictionary itself as a direct object. With one,
    // the dictionary is handed over as an indirect object and the caller gets a copy of what that
    // call returned.
    if (context == nullptr)
        return dictionary->Clone();
    return context->AddIndirectObject(std::move(dictionary))->Clone();
}

void CGraphics_State::DoUnload() {
    // The mask stays with its group (placed copies of it may be held), but the use the load
    // took goes back, so that the group's content unloads once no other content uses it.
    if (groupFrom_ != nullptr)
        groupFrom_->ReleaseUse(groupUse_);
    // Forgetting the repository keeps a second unload from giving the same use back twice. This
    // has to follow the release, which needs both members.
    groupFrom_ = nullptr;
    groupUse_.reset();
    font_.reset();
    blackGeneration_.reset();
    undercolorRemoval_.reset();
    transfer_.reset();
}

// This setter and those below store the value unchecked and set the entry's bit. Setting the bit
// is what makes the entry count: a member assigned without it would be ignored by the IsPresent
// checks in DoSave. No setter clears a bit.
void CGraphics_State::SetLineWidth(float value) {
    lineWidth_ = value;
    presence_ |= kLineWidth;
}
void CGraphics_State::SetMiterLimit(float value) {
    miterLimit_ = value;
    presence_ |= kMiterLimit;
}
void CGraphics_State::SetLineCap(int32_t value) {
    lineCap_ = value;
    presence_ |= kLineCap;
}
void CGraphics_State::SetLineJoin(int32_t value) {
    lineJoin_ = value;
    presence_ |= kLineJoin;
}
// An empty array is still a present dash: it is saved as an empty inner array followed by the
// phase, not as a missing entry.
void CGraphics_State::SetDash(std::vector<float> array, float phase) {
    dashArray_ = std::move(array);
    dashPhase_ = phase;
    presence_ |= kDash;
}
void CGraphics_State::SetRenderingIntent(int32_t value) {
    renderingIntent_ = value;
    presence_ |= kRenderingIntent;
}
void CGraphics_State::SetStrokeOverprint(bool value) {
    strokeOverprint_ = value;
    presence_ |= kStrokeOverprint;
}
void CGraphics_State::SetFillOverprint(bool value) {
    fillOverprint_ = value;
    presence_ |= kFillOverprint;
}
void CGraphics_State::SetOverprintMode(int32_t value) {
    overprintMode_ = value;
    presence_ |= kOverprintMode;
}
void CGraphics_State::SetFont(std::shared_ptr<CCore_Font> font) {
    font_ = std::move(font);
    presence_ |= kFont;
}
// A null function still sets the bit here, so presence does not promise a usable pointer. The same
// holds for the two function setters below.
void CGraphics_State::SetBlackGeneration(std::shared_ptr<Function> function) {
    blackGeneration_ = std::move(function);
    presence_ |= kBlackGeneration;
}
void CGraphics_State::SetUndercolorRemoval(std::shared_ptr<Function> function) {
    undercolorRemoval_ = std::move(function);
    presence_ |= kUndercolorRemoval;
}
void CGraphics_State::SetTransfer(std::shared_ptr<Function> function) {
    transfer_ = std::move(function);
    presence_ |= kTransfer;
}
void CGraphics_State::SetFlatness(float value) {
    flatness_ = value;
    presence_ |= kFlatness;
}
void CGraphics_State::SetSmoothness(float value) {
    smoothness_ = value;
    presence_ |= kSmoothness;
}
void CGraphics_State::SetStrokeAdjustment(bool value) {
    strokeAdjustment_ = value;
    presence_ |= kStrokeAdjustment;
}
void CGraphics_State::SetBlendMode(int32_t value) {
    blendMode_ = value;
    presence_ |= kBlendMode;
}
// Passing null selects "no mask" explicitly, as loading a name does. The group use taken by an
// earlier load is not touched here; it stays recorded until DoUnload or the next loaded mask gives
// it back.
void CGraphics_State::SetSoftMask(std::shared_ptr<SoftMask> mask) {
    softMask_ = std::move(mask);
    presence_ |= kSoftMask;
}
void CGraphics_State::SetStrokeAlpha(float value) {
    strokeAlpha_ = value;
    presence_ |= kStrokeAlpha;
}
void CGraphics_State::SetFillAlpha(float value) {
    fillAlpha_ = value;
    presence_ |= kFillAlpha;
}
void CGraphics_State::SetAlphaIsShape(bool value) {
    alphaIsShape_ = value;
    presence_ |= kAlphaIsShape;
}
void CGraphics_State::SetTextKnockout(bool value) {
    textKnockout_ = value;
    presence_ |= kTextKnockout;
}

}  // namespace Core
