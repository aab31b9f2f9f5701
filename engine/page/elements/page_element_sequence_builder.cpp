/*
 * Turns content-stream operators, one call each, into page elements. State operators change the
 * current graphics and text state; painting operators append an element carrying that state to
 * `target_`, which is the given sequence or the innermost open marked-content group. Paths and
 * text objects grow over several calls and are appended when painted or closed, and a clip they
 * define enters the state only after that. Text placement is kept in floats and in doubles, which
 * must change together. Resources that fail to load and text without a font are counted in
 * `failures_`, and the destructor closes what the content left open.
 */
#include "engine/page/elements/page_element_sequence_builder.h"

#include <stdexcept>
#include <string>

#include "engine/fonts/font_resource.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/hidden_content.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_clip_object.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/shading_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/graphics_state.h"
#include "engine/page/resources/optional_content.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/shading.h"
#include "engine/page/resources/x_object.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/icc_transform.h"
#include "engine/render/colour/pattern.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// Text rendering modes 4 to 7 add the text to the clipping, and this bit is what they share: mode
// 7 (binary 111) clips, mode 3 (011) does not.
bool IsClippingMode(int32_t mode) {
    return (mode & 4) != 0;
}

// A state without clipping holds null. It gets an empty clipping here, so the caller can add to
// the result without a check.
std::shared_ptr<CClipping> CopyOf(const std::shared_ptr<CClipping>& clipping) {
    return clipping != nullptr ? clipping->Clone() : std::make_shared<CClipping>();
}

// What a TJ array may hold.
bool IsShownElement(const PDFObject& element) {
    return PDFObjectNumber::ClassOf(element) || PDFObjectString::ClassOf(element);
}

}  // namespace

PageElementSequenceBuilder::PageElementSequenceBuilder(PageElementSequence& target,
                                                       PageResources& resources)
    : target_(&target), root_(&target), resources_(resources) {
    // Read once, so the target's flag must be set before the builder is made. The setters below
    // then clear the bit of whatever the content sets itself.
    if (target.InheritsState())
        state_.inherited = GraphicsParameters::kInheritsAll;
    if (Repository* repository = resources.GetRepository()) {
        std::shared_ptr<const OptionalContent> configuration = repository->GetOptionalContent();
        // Kept only when it hides something: with `optionalContent_` null, the visibility checks
        // answer at once without looking up an entry.
        if (configuration != nullptr && configuration->HidesAny())
            optionalContent_ = std::move(configuration);
    }
}

PageElementSequenceBuilder::~PageElementSequenceBuilder() {
    // Text shown after a BT whose ET the content lacks is shown, as other readers show it.
    try {
        // This comes before the groups are closed, because the text belongs to the innermost open
        // group, which `target_` still points to.
        CloseTextObject(true);
    } catch (const std::exception&) {
        // Out of memory at the very end: the text object goes.
    }
    // Groups a parse left open keep their content: each goes into its parent.
    while (!openGroups_.empty()) {
        // Innermost first: the parent of an inner group is the next one on the stack, which still
        // owns it. Moving an entry does not move the sequence it owns, so the `parent` pointers
        // stay good.
        OpenGroup open = std::move(openGroups_.back());
        openGroups_.pop_back();
        CloseGroup(open);
    }
}

void PageElementSequenceBuilder::CloseGroup(OpenGroup& open) {
    if (open.hidden)
        open.parent->Append(std::make_unique<HiddenContent>(std::move(open.group)));
    else
        open.parent->Append(std::move(open.group));
}

bool PageElementSequenceBuilder::HiddenBy(const PDFObject* oc) const {
    return optionalContent_ != nullptr && oc != nullptr &&
           optionalContent_->IsHidden(oc, resources_.GetFile());
}

// Reads the OC entry from the stream's own dictionary instead of the loaded resource. It does not
// go through Lookup, so it adds nothing to the failures.
bool PageElementSequenceBuilder::HidesXObject(std::string_view name) const {
    if (optionalContent_ == nullptr)
        return false;
    const PDFObject* entry = resources_.FindEntry(name, Resource::kXObject);
    const PDFObjectStream* stream =
        entry != nullptr ? entry->AsStream(resources_.GetFile()) : nullptr;
    return stream != nullptr && HiddenBy(stream->GetObject("OC"));
}

// Counts a failure only when the resources do name the entry and still give nothing for it. A name
// they do not hold also yields null, but uncounted, so callers have to expect null either way.
std::shared_ptr<Resource> PageElementSequenceBuilder::Lookup(std::string_view name, int32_t kind) {
    std::shared_ptr<Resource> resource = resources_.Get(name, kind);
    if (resource == nullptr && resources_.Names(name, kind))
        ++failures_;
    return resource;
}

// Graphics state.

void PageElementSequenceBuilder::SaveGraphicsState() {
    // The copy shares the clipping by pointer, which is why AddClip replaces the clipping instead
    // of changing it. The path being built, the open text object and the line matrices are not
    // saved.
    savedStates_.push_back({state_, textState_, exact_, exactLeading_});
}

void PageElementSequenceBuilder::RestoreGraphicsState() {
    // More Q than q: there is nothing to restore and the state stays as it is.
    if (savedStates_.empty())
        return;
    SavedState& saved = savedStates_.back();
    state_ = std::move(saved.state);
    textState_ = std::move(saved.textState);
    // The text matrix is not part of the graphics state.
    const Math::ExactMatrix textMatrix = exact_.textMatrix;
    // `textMatrix_` and the line matrices are members of their own and outlast a Q untouched. Only
    // `exact_` carries its text matrix inside, so that one is set aside and put back.
    exact_ = saved.exact;
    exact_.textMatrix = textMatrix;
    exactLeading_ = saved.exactLeading;
    savedStates_.pop_back();
}

void PageElementSequenceBuilder::ConcatMatrix(double a, double b, double c, double d, double e,
                                              double f) {
    // The new matrix stands on the left, so it acts before the one in force. After a scaling by 2,
    // a translation by 10 moves the origin by 20 and not by 10. The exact matrix is combined in
    // the same order.
    state_.ctm = Math::Matrix::MatrixFromCoefficients(
                     static_cast<float>(a), static_cast<float>(b), static_cast<float>(c),
                     static_cast<float>(d), static_cast<float>(e), static_cast<float>(f)) *
                 state_.ctm;
    exact_.ctm = Math::ExactMatrix{{a, b, c, d, e, f}}.Then(exact_.ctm);
}

// Clearing the bit makes the value set here count. With the bit left on, a form would go on using
// the width in force where it is drawn. The setters for cap, join, miter limit, dash and colours
// keep the same rule.
void PageElementSequenceBuilder::SetLineWidth(float width) {
    state_.inherited &= ~GraphicsParameters::kInheritsLineWidth;
    state_.lineWidth = width;
}

void PageElementSequenceBuilder::SetLineCap(int32_t cap) {
    state_.inherited &= ~GraphicsParameters::kInheritsLineCap;
    state_.lineCap = cap;
}

void PageElementSequenceBuilder::SetLineJoin(int32_t join) {
    state_.inherited &= ~GraphicsParameters::kInheritsLineJoin;
    state_.lineJoin = join;
}

void PageElementSequenceBuilder::SetMiterLimit(float limit) {
    state_.inherited &= ~GraphicsParameters::kInheritsMiterLimit;
    state_.miterLimit = limit;
}

// The old pattern is dropped even when the array is empty, which stands for a solid line. An array
// [3 /X 2] gives the pattern 3 2.
void PageElementSequenceBuilder::SetDash(PDFObjectArray& array, float phase) {
    state_.inherited &= ~GraphicsParameters::kInheritsDash;
    state_.dashArray.clear();
    // Elements that are no numbers add nothing to the pattern.
    for (size_t i = 0; i < array.GetCount(); ++i) {
        const PDFObject* element = array.Get(i);
        if (element != nullptr && PDFObjectNumber::ClassOf(*element))
            state_.dashArray.push_back(
                static_cast<float>(static_cast<const PDFObjectNumber*>(element)->GetReal()));
    }
    state_.dashPhase = phase;
}

void PageElementSequenceBuilder::SetRenderingIntent(std::string_view intent) {
    if (intent == "AbsoluteColorimetric")
        state_.renderingIntent = IccTransform::kAbsoluteColorimetric;
    else if (intent == "RelativeColorimetric")
        state_.renderingIntent = IccTransform::kRelativeColorimetric;
    else if (intent == "Saturation")
        state_.renderingIntent = IccTransform::kSaturation;
    else if (intent == "Perceptual")
        state_.renderingIntent = IccTransform::kPerceptual;
}

void PageElementSequenceBuilder::SetFlatness(float flatness) {
    state_.flatness = flatness;
}

void PageElementSequenceBuilder::SetGraphicsState(std::string_view name) {
    std::shared_ptr<Resource> state = Lookup(name, Resource::kGraphicsState);
    if (state != nullptr)
        ApplyGraphicsState(*state);
}

// One such dictionary can change both states, since it may also name a font. The cast is not
// checked, so the resource has to come from a lookup of kind kGraphicsState.
void PageElementSequenceBuilder::ApplyGraphicsState(const Resource& resource) {
    const auto& state = static_cast<const CGraphics_State&>(resource);
    state.ApplyToGraphicsParameters(state_);
    state.ApplyToTextState(textState_);
}

// Paths.

VectorImage& PageElementSequenceBuilder::CurrentPath() {
    // Any path operator may be the first, so the path is made on demand and lives until Paint
    // takes it.
    if (path_ == nullptr) {
        path_ = std::make_unique<VectorImage>(state_);
        // A clip operator that came before the first segment takes effect here, once: in `W 0 0 10
        // 10 re n` the rectangle still becomes the clip.
        if (pendingClip_ != PendingClip::kNone) {
            path_->SetClip(true);
            path_->SetEvenOddClip(pendingClip_ == PendingClip::kEvenOdd);
            pendingClip_ = PendingClip::kNone;
        }
    }
    return *path_;
}

void PageElementSequenceBuilder::MoveTo(float x, float y) {
    CurrentPath().MoveTo(x, y);
}

void PageElementSequenceBuilder::LineTo(float x, float y) {
    CurrentPath().LineTo(x, y);
}

void PageElementSequenceBuilder::CurveTo(float x1, float y1, float x2, float y2, float x3,
                                         float y3) {
    CurrentPath().CurveTo(x1, y1, x2, y2, x3, y3);
}

void PageElementSequenceBuilder::CurveToV(float x2, float y2, float x3, float y3) {
    CurrentPath().CurveToV(x2, y2, x3, y3);
}

void PageElementSequenceBuilder::CurveToY(float x1, float y1, float x3, float y3) {
    CurrentPath().CurveToY(x1, y1, x3, y3);
}

void PageElementSequenceBuilder::Rectangle(float x, float y, float width, float height) {
    CurrentPath().AddRect(x, y, width, height);
}

void PageElementSequenceBuilder::ClosePath() {
    CurrentPath().ClosePath();
}

template <class ClipObject, class... Args>
void PageElementSequenceBuilder::AddClip(Args&&... args) {
    // Saved states keep the clipping they had: the current one is copied before it grows.
    std::shared_ptr<CClipping> clipping = CopyOf(state_.clipping);
    clipping->AddClipObject(std::make_shared<ClipObject>(std::forward<Args>(args)...));
    // Elements appended earlier hold the old pointer in their parameters, so the new clip object
    // does not reach back to them.
    state_.clipping = std::move(clipping);
}

// Ends the current path; all the painting operators and `n` come through here. `re f` leaves an
// element, `re W n` leaves only a clip, and `re W f` leaves both.
void PageElementSequenceBuilder::Paint(VectorImage::PaintOperation operation) {
    // Cleared even when there is no path: in `W n 0 0 10 10 re f` the clip mark ends at `n` and
    // does not pass to the rectangle that follows.
    pendingClip_ = PendingClip::kNone;
    if (path_ == nullptr)
        return;
    std::unique_ptr<VectorImage> path = std::move(path_);
    path->SetPaintOperation(operation);
    // The state at the painting operator, not at the path's start.
    path->params = state_;
    std::shared_ptr<VectorImage> clip;
    if (path->IsClip()) {
        // Cloned while the path is still here, and after its parameters were set, so that the clip
        // is placed by the same matrix as the painted path.
        clip = std::shared_ptr<VectorImage>(path->Clone());
        // The clone is about to join a copy of this clipping, so it need not carry the clipping
        // along a second time.
        clip->params.clipping.reset();
    }
    if (operation != VectorImage::None)
        target_->Append(std::move(path));
    // The clip acts on what is painted after the path.
    if (clip != nullptr)
        AddClip<CVector_Clip_Object>(std::move(clip));
}

void PageElementSequenceBuilder::Stroke() {
    Paint(VectorImage::Stroke);
}

void PageElementSequenceBuilder::CloseStroke() {
    Paint(VectorImage::CloseStroke);
}

void PageElementSequenceBuilder::Fill() {
    Paint(VectorImage::Fill);
}

void PageElementSequenceBuilder::EvenOddFill() {
    Paint(VectorImage::EvenOddFill);
}

void PageElementSequenceBuilder::FillStroke() {
    Paint(VectorImage::FillStroke);
}

void PageElementSequenceBuilder::EvenOddFillStroke() {
    Paint(VectorImage::EvenOddFillStroke);
}

void PageElementSequenceBuilder::CloseFillStroke() {
    Paint(VectorImage::CloseFillStroke);
}

void PageElementSequenceBuilder::CloseEvenOddFillStroke() {
    Paint(VectorImage::CloseEvenOddFillStroke);
}

void PageElementSequenceBuilder::EndPath() {
    Paint(VectorImage::None);
}

// Only marks the path; the clipping itself changes when the path is painted or ended. The last
// mark decides the rule, so `W W*` clips by even-odd.
void PageElementSequenceBuilder::MarkClip(bool evenOdd) {
    if (path_ == nullptr) {
        pendingClip_ = evenOdd ? PendingClip::kEvenOdd : PendingClip::kNonZero;
        return;
    }
    path_->SetClip(true);
    path_->SetEvenOddClip(evenOdd);
}

void PageElementSequenceBuilder::Clip() {
    MarkClip(false);
}

void PageElementSequenceBuilder::EvenOddClip() {
    MarkClip(true);
}

// Text objects.

void PageElementSequenceBuilder::OpenTextObject() {
    // The object takes the clipping in force now. A clip made from its own text is added at its
    // end and does not apply to it.
    textObject_ = std::make_unique<TextObject>(state_.clipping);
    textObject_->SetClipMode(IsClippingMode(textState_.renderingMode));
}

// Moves the open text object into the target and leaves none open. An object without runs is
// dropped and adds no clip, so an empty BT ET pair leaves no trace. The callers that pass false
// have made sure that the object is not in clip mode, so no clip is lost by it.
void PageElementSequenceBuilder::CloseTextObject(bool addClip) {
    if (textObject_ == nullptr)
        return;
    std::unique_ptr<TextObject> text = std::move(textObject_);
    if (text->GetRuns().empty())
        return;
    TextObject* appended = text.get();
    // Asked before the object is moved away. The clip is added after the append, so it acts on
    // what follows the text.
    const bool clips = addClip && text->IsClipMode();
    target_->Append(std::move(text));
    if (clips)
        AddClip<CPhrase_Clip_Object>(appended);
}

// Only the matrices start anew at BT. Font, spacings, leading and rendering mode carry over from
// the text before.
void PageElementSequenceBuilder::BeginText() {
    textMatrix_ = Math::Matrix();
    textLineMatrix_ = Math::Matrix();
    exact_.textMatrix = Math::ExactMatrix();
    exactLineMatrix_ = Math::ExactMatrix();
    OpenTextObject();
}

void PageElementSequenceBuilder::EndText() {
    CloseTextObject(true);
}

// Lets text shown outside BT and ET use the same path as text inside them.
TextObject& PageElementSequenceBuilder::TextTarget() {
    if (textObject_ == nullptr)
        OpenTextObject();
    return *textObject_;
}

// The float goes into the text state and the double into `exact_`, so that placement need not
// suffer from rounding: 0.1 as a float is about 0.1000000015. A setter that changed only one of
// them would leave the two apart.
void PageElementSequenceBuilder::SetCharSpacing(double spacing) {
    textState_.characterSpacing = static_cast<float>(spacing);
    exact_.characterSpacing = spacing;
}

void PageElementSequenceBuilder::SetWordSpacing(double spacing) {
    textState_.wordSpacing = static_cast<float>(spacing);
    exact_.wordSpacing = spacing;
}

void PageElementSequenceBuilder::SetHorizontalScaling(double scaling) {
    textState_.horizontalScaling = static_cast<float>(scaling);
    exact_.horizontalScaling = scaling;
}

void PageElementSequenceBuilder::SetTextLeading(double leading) {
    textState_.leading = static_cast<float>(leading);
    exactLeading_ = leading;
}

void PageElementSequenceBuilder::SetFont(std::string_view name, double size) {
    try {
        std::shared_ptr<Resource> resource = Lookup(name, Resource::kFont);
        // The font in force stays when the name gives none.
        if (resource == nullptr)
            return;
        auto font = std::static_pointer_cast<FontResource>(resource);
        textState_.font = CCore_Font(font, std::string(name));
        // The size is set after the font, because the assignment above replaces the whole font
        // object, its size included.
        textState_.font.size = static_cast<float>(size);
        exact_.fontSize = size;
        // Left to the end: if it throws, the font and size just set stay in force and one failure
        // is counted.
        if (font->IsType3())
            font->UpdateGlyphDescription(resources_);
    } catch (const std::runtime_error&) {
        // A font that does not load leaves the text state as far as it was set; the text shown
        // in it cannot be laid out as the content means.
        ++failures_;
    }
}

void PageElementSequenceBuilder::SetTextRenderMode(int32_t mode) {
    textState_.renderingMode = mode;
    if (textObject_ == nullptr)
        return;
    if (!textObject_->IsClipMode() && IsClippingMode(mode)) {
        // Text that clips goes into a text object of its own; the matrices carry on.
        CloseTextObject(false);
        OpenTextObject();
        textObject_->SetClipMode(true);
    }
    // An object without runs can still take the mode either way. Once it has runs and clips, it
    // stays a clipping object up to its end, whatever mode comes later.
    if (textObject_->GetRuns().empty())
        textObject_->SetClipMode(IsClippingMode(mode));
}

void PageElementSequenceBuilder::SetTextRise(float rise) {
    textState_.rise = rise;
}

void PageElementSequenceBuilder::MoveText(double tx, double ty) {
    // The exact line matrix is trusted only while it matches the float one; otherwise it starts
    // again from the float matrix, so that an old value cannot leak into the new line.
    if (!exactLineMatrix_.Agrees(textLineMatrix_))
        exactLineMatrix_ = Math::ExactMatrix::Of(textLineMatrix_);
    // The offset is in the units of the line matrix: with 2 0 0 2 100 100 in force, a move by 10 5
    // puts the next line at 120 110.
    exactLineMatrix_.TranslateFirst(tx, ty);
    exact_.textMatrix = exactLineMatrix_;
    textLineMatrix_ = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, static_cast<float>(tx),
                                                           static_cast<float>(ty)) *
                      textLineMatrix_;
    // The move counts from the start of the line, not from the end of the text shown, so the text
    // matrix is replaced by the line matrix.
    textMatrix_ = textLineMatrix_;
}

// The leading is the downward distance, hence the sign: `0 -14 TD` sets it to 14, and each T*
// after it moves by 0 -14 again.
void PageElementSequenceBuilder::MoveTextSetLeading(double tx, double ty) {
    textState_.leading = static_cast<float>(-ty);
    exactLeading_ = -ty;
    MoveText(tx, ty);
}

// Replaces the matrices instead of combining with them, and sets the line matrix too, so that the
// next Td or T* counts from here.
void PageElementSequenceBuilder::SetTextMatrix(double a, double b, double c, double d, double e,
                                               double f) {
    textMatrix_ = Math::Matrix::MatrixFromCoefficients(
        static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), static_cast<float>(d),
        static_cast<float>(e), static_cast<float>(f));
    textLineMatrix_ = textMatrix_;
    exact_.textMatrix = Math::ExactMatrix{{a, b, c, d, e, f}};
    exactLineMatrix_ = exact_.textMatrix;
}

void PageElementSequenceBuilder::NextLine() {
    // The double is used only while it rounds to the leading in the text state. When the float was
    // changed without it, the float wins.
    if (static_cast<float>(exactLeading_) != textState_.leading)
        exactLeading_ = textState_.leading;
    MoveText(0.0, -exactLeading_);
}

// The float state is handed to KeepTo each time before a run gets the exact figures, because
// ApplyGraphicsState gives only the float state to the dictionary. Call it when the run is built,
// not earlier.
ExactTextPlacement& PageElementSequenceBuilder::ExactPlacement() {
    exact_.KeepTo(textState_, state_.ctm, textMatrix_);
    return exact_;
}

// Falls back on the repository's default font when no font was set. It may still leave the font
// null (no repository, no default font, or one that fails to load), so the caller has to check
// again.
void PageElementSequenceBuilder::EnsureFont() {
    if (textState_.font.font != nullptr)
        return;
    Repository* repository = resources_.GetRepository();
    if (repository == nullptr)
        return;
    try {
        std::shared_ptr<FontResource> font = repository->GetDefaultFont();
        if (font == nullptr)
            return;
        // The font is entered in the resources first, since the text state refers to a font by its
        // resource name as well.
        const std::string name = resources_.AddResource(font);
        textState_.font = CCore_Font(font, name);
        // Size 0 in both forms, so that the float and the exact size agree.
        textState_.font.size = 0.0f;
        exact_.fontSize = 0.0;
    } catch (const std::runtime_error&) {
        // Without a default font the run is laid out without glyphs.
    }
}

// The common frame of the operators that show text: it sees to a font and a text object, then lets
// `addRuns` build the runs into that object.
template <class AddRuns>
void PageElementSequenceBuilder::ShowRuns(AddRuns&& addRuns) {
    EnsureFont();
    // Without any font the text cannot be laid out.
    if (textState_.font.font == nullptr) {
        // Left before TextTarget is called, so that text without a font does not open an object of
        // its own.
        ++failures_;
        return;
    }
    // Text outside BT and ET goes into a text object of its own.
    const bool implicit = textObject_ == nullptr;
    TextObject& object = TextTarget();
    textState_.textMatrix = textMatrix_;
    addRuns(object);
    // Closed straight away with its clip, as if BT and ET stood around this one operator. The
    // matrices are not reset, though, as they would be by BT.
    if (implicit)
        CloseTextObject(true);
}

void PageElementSequenceBuilder::ShowText(PDFObjectString& text) {
    ShowRuns([&](TextObject& object) {
        // The index is the current number of runs, so the run goes to the end.
        object.Insert(static_cast<int>(object.GetRuns().size()),
                      std::make_unique<CPhrase>(&object, &text, textMatrix_, textState_, state_,
                                                &ExactPlacement()));
    });
}

void PageElementSequenceBuilder::NextLineShowText(PDFObjectString& text) {
    NextLine();
    ShowText(text);
}

// The spacings are set before the line moves and the text is shown, and they stay in force for the
// text after it.
void PageElementSequenceBuilder::SetSpacingNextLineShowText(double wordSpacing, double charSpacing,
                                                            PDFObjectString& text) {
    SetWordSpacing(wordSpacing);
    SetCharSpacing(charSpacing);
    NextLineShowText(text);
}

void PageElementSequenceBuilder::ShowTextArray(PDFObjectArray& array) {
    // An element that is neither a string nor a number is passed over, as other readers do:
    // the text around it is shown.
    std::unique_ptr<PDFObjectArray> shown;
    // The copy is made only when something has to be left out, and the parsed array itself is not
    // changed. [(A) /X -120 (B)] is shown as [(A) -120 (B)].
    for (size_t i = 0; i < array.GetCount(); ++i) {
        const PDFObject* element = array.Get(i);
        if (!IsShownElement(*element)) {
            shown = std::make_unique<PDFObjectArray>();
            for (size_t j = 0; j < array.GetCount(); ++j) {
                const PDFObject* kept = array.Get(j);
                if (IsShownElement(*kept))
                    shown->Add(kept->Clone());
            }
            break;
        }
    }
    // `shown` lives to the end of the method, so the reference holds while the runs are built.
    PDFObjectArray& elements = shown != nullptr ? *shown : array;
    ShowRuns([&](TextObject& object) {
        std::list<std::unique_ptr<CPhrase>> runs;
        CPhrase::GetPhrases(runs, &object, &elements, textMatrix_, textState_, state_,
                            &ExactPlacement());
        // Runs are only appended while the content loads: the count so far numbers the array.
        const auto number = static_cast<uint32_t>(object.GetRuns().size() + 1);
        for (std::unique_ptr<CPhrase>& run : runs) {
            // Runs of one array share a number, and no other array in the object gives its runs
            // the same one. In an empty object the first array is 1; if it adds two runs, the next
            // array is 3.
            run->SetShownArray(number);
            object.Insert(static_cast<int>(object.GetRuns().size()), std::move(run));
        }
    });
}

void PageElementSequenceBuilder::SetCharWidth(float, float) {
    // A d0 glyph is coloured by its own operators; without any it keeps the colour of the text
    // that shows it, which is the graphics state it inherits.
    if (!target_->IsGlyphDescription())
        colouredGlyph_ = target_;
    // Set after the test above, so that only the first width operator counts. A d0 that follows a
    // d1 finds the flag on and leaves `colouredGlyph_` null, and the glyph keeps to the colour of
    // the text.
    target_->SetGlyphDescription(true);
    // Catches colours that were set before the d0; later ones are reported by NoteColour.
    if (coloursSet_ && colouredGlyph_ != nullptr)
        colouredGlyph_->SetOwnColours(true);
}

void PageElementSequenceBuilder::SetCacheDevice(float, float, float, float, float, float) {
    // A d1 glyph is a shape only: it paints in the colour of the text whatever it sets.
    target_->SetGlyphDescription(true);
}

// Puts a new colour object in place and leaves the old one unchanged, so saved states and elements
// already built keep the colour they had.
void PageElementSequenceBuilder::SetFill(std::shared_ptr<Color> color) {
    state_.fillColor = std::move(color);
    state_.inherited &= ~GraphicsParameters::kInheritsFill;
}

void PageElementSequenceBuilder::SetStroke(std::shared_ptr<Color> color) {
    state_.strokeColor = std::move(color);
    state_.inherited &= ~GraphicsParameters::kInheritsStroke;
}

// Records that the content sets a colour: for a d0 still to come, for whoever draws this content
// as a form, and for a d0 glyph already begun. The colour operators call it first, so it counts
// even if the colour then fails to load.
void PageElementSequenceBuilder::NoteColour() {
    coloursSet_ = true;
    root_->SetSetsColours(true);
    if (colouredGlyph_ != nullptr)
        colouredGlyph_->SetOwnColours(true);
}

// Colours.

std::shared_ptr<Color> PageElementSequenceBuilder::InitialColor(std::string_view spaceName) {
    // Null when the space is not found or does not load. The callers then keep the colour in
    // force.
    std::shared_ptr<Resource> space = Lookup(spaceName, Resource::kColorSpace);
    if (space == nullptr)
        return nullptr;
    return std::make_shared<Color>(std::static_pointer_cast<ColorSpace>(space));
}

// Keeps the colour space and changes only the components. Without a current colour, the space is
// that of gray.
std::shared_ptr<Color> PageElementSequenceBuilder::ColorIn(
    const std::shared_ptr<Color>& current, const std::vector<float>& components) const {
    std::shared_ptr<ColorSpace> space =
        current != nullptr ? current->GetSpace() : Color::MakeGray(0.0f)->GetSpace();
    return std::make_shared<Color>(std::move(space), components);
}

std::shared_ptr<Color> PageElementSequenceBuilder::PatternColor(
    const std::shared_ptr<Color>& current, const std::vector<float>& components,
    std::string_view name) {
    // A pattern name means something only in a Pattern space. In any other space the name is
    // ignored and the components are used as an ordinary colour.
    if (current == nullptr || current->GetSpace() == nullptr ||
        current->GetSpace()->GetSpaceKind() != ColorSpace::kPattern)
        return ColorIn(current, components);
    // May be null. The colour is then made without a pattern, and is still set in place of the one
    // before.
    std::shared_ptr<Resource> pattern = Lookup(name, Resource::kPattern);
    return std::make_shared<Color>(current->GetSpace(), std::static_pointer_cast<Pattern>(pattern),
                                   components);
}

void PageElementSequenceBuilder::SetStrokeColorSpace(std::string_view name) {
    NoteColour();
    if (std::shared_ptr<Color> color = InitialColor(name))
        SetStroke(std::move(color));
}

void PageElementSequenceBuilder::SetFillColorSpace(std::string_view name) {
    NoteColour();
    if (std::shared_ptr<Color> color = InitialColor(name))
        SetFill(std::move(color));
}

void PageElementSequenceBuilder::SetStrokeColor(const std::vector<float>& components) {
    NoteColour();
    SetStroke(ColorIn(state_.strokeColor, components));
}

void PageElementSequenceBuilder::SetStrokeColorPattern(const std::vector<float>& components,
                                                       std::string_view name) {
    NoteColour();
    SetStroke(PatternColor(state_.strokeColor, components, name));
}

void PageElementSequenceBuilder::SetStrokeColorN(const std::vector<float>& components) {
    SetStrokeColor(components);
}

void PageElementSequenceBuilder::SetFillColor(const std::vector<float>& components) {
    NoteColour();
    SetFill(ColorIn(state_.fillColor, components));
}

void PageElementSequenceBuilder::SetFillColorPattern(const std::vector<float>& components,
                                                     std::string_view name) {
    NoteColour();
    SetFill(PatternColor(state_.fillColor, components, name));
}

void PageElementSequenceBuilder::SetFillColorN(const std::vector<float>& components) {
    SetFillColor(components);
}

// Sets space and value at once, as the RGB and CMYK operators do, whereas SetStrokeColor stays in
// the space in force.
void PageElementSequenceBuilder::SetStrokeGray(float gray) {
    NoteColour();
    SetStroke(Color::MakeGray(gray));
}

void PageElementSequenceBuilder::SetFillGray(float gray) {
    NoteColour();
    SetFill(Color::MakeGray(gray));
}

void PageElementSequenceBuilder::SetStrokeRgb(float r, float g, float b) {
    NoteColour();
    SetStroke(Color::MakeRgb(r, g, b));
}

void PageElementSequenceBuilder::SetFillRgb(float r, float g, float b) {
    NoteColour();
    SetFill(Color::MakeRgb(r, g, b));
}

void PageElementSequenceBuilder::SetStrokeCmyk(float c, float m, float y, float k) {
    NoteColour();
    SetStroke(Color::MakeCmyk(c, m, y, k));
}

void PageElementSequenceBuilder::SetFillCmyk(float c, float m, float y, float k) {
    NoteColour();
    SetFill(Color::MakeCmyk(c, m, y, k));
}

// Images and shadings.

template <class Element, class Named>
void PageElementSequenceBuilder::AppendNamed(std::string_view name, int32_t kind) {
    // The cast to `Named` below is not checked at run time, so `kind` must be the one whose
    // resources are of that type, as Shading is for kShading.
    std::shared_ptr<Resource> resource = Lookup(name, kind);
    if (resource == nullptr)
        return;
    target_->Append(std::make_unique<Element>(
        std::string(name), std::static_pointer_cast<Named>(std::move(resource)), state_));
}

void PageElementSequenceBuilder::PaintShading(std::string_view name) {
    AppendNamed<ShadingImage, Shading>(name, Resource::kShading);
}

void PageElementSequenceBuilder::DrawInlineImage(PDFObjectDictionary& dictionary,
                                                 std::span<const uint8_t> data) {
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    // The image gets the resources as well as its dictionary, because an inline image may name a
    // colour space that is defined there.
    target_->Append(
        std::make_unique<InlineImage>(dictionary, bytes, resources_, state_, resources_.GetFile()));
}

// Appends the XObject with the state in force. The colours of a form are noted before the image is
// built, and they count even when optional content hides the form.
void PageElementSequenceBuilder::DrawXObject(std::string_view name) {
    std::shared_ptr<Resource> resource = Lookup(name, Resource::kXObject);
    if (resource == nullptr)
        return;
    // A form paints in the colours it sets, as the content that draws it would.
    if (const auto* form = dynamic_cast<const XObjectForm*>(resource.get());
        form != nullptr && form->GetContent() != nullptr && form->GetContent()->SetsColours())
        NoteColour();
    // A form is placed through the same element type as an image; its content is not copied into
    // this sequence.
    auto image = std::make_unique<RasterImage>(
        std::string(name), std::static_pointer_cast<XObject>(std::move(resource)), state_);
    // Hidden objects are wrapped and not left out, so they keep their place in the drawing order.
    if (HidesXObject(name))
        target_->Append(std::make_unique<HiddenContent>(std::move(image)));
    else
        target_->Append(std::move(image));
}

// Marked content.

template <class Between>
void PageElementSequenceBuilder::SplitTextAround(Between&& between) {
    // Closes the text so far, runs `between`, and goes on in a new text object, which keeps text
    // and marks in the order of the content. With `BT (A) Tj /Span BMC (B) Tj EMC ET`, A goes to
    // the page, B into the group, and the empty object opened at EMC is dropped at ET. Text in
    // clip mode is not split, because its runs have to form one clip; it goes whole into the
    // sequence that is the target when it closes.
    const bool split = textObject_ != nullptr && !textObject_->IsClipMode();
    if (split)
        CloseTextObject(false);
    between();
    if (split)
        OpenTextObject();
}

void PageElementSequenceBuilder::MarkPoint(std::string_view tag) {
    SplitTextAround([&] { target_->Append(std::make_unique<MPElement>(std::string(tag))); });
}

void PageElementSequenceBuilder::MarkPointWithPropertyName(std::string_view tag,
                                                           std::string_view properties) {
    SplitTextAround([&] {
        target_->Append(std::make_unique<DPElement>(std::string(tag), std::string(properties)));
    });
}

void PageElementSequenceBuilder::MarkPointWithProperties(std::string_view tag,
                                                         PDFObjectDictionary& properties) {
    SplitTextAround(
        [&] { target_->Append(std::make_unique<DPElement>(std::string(tag), properties)); });
}

// Makes the group the target of what follows. It reaches its parent only when it is closed, so
// until then `openGroups_` is its sole owner.
void PageElementSequenceBuilder::OpenMarkedContent(std::unique_ptr<PageElementSequence> group,
                                                   const PDFObject* oc) {
    const bool hidden = HiddenBy(oc);
    SplitTextAround([&] {
        // The address is taken before the group is moved onto the stack. The current target is
        // stored there as its parent and then replaced.
        PageElementSequence* opened = group.get();
        openGroups_.push_back({std::move(group), target_, hidden});
        target_ = opened;
    });
}

void PageElementSequenceBuilder::BeginMarkedContent(std::string_view tag) {
    OpenMarkedContent(std::make_unique<BMCElement>(std::string(tag)));
}

void PageElementSequenceBuilder::BeginMarkedContentWithPropertyName(std::string_view tag,
                                                                    std::string_view properties) {
    // Looked up only for the tag OC and only when something can be hidden. For other groups `oc`
    // stays null and the group counts as visible.
    const PDFObject* oc = optionalContent_ != nullptr && tag == "OC"
                              ? resources_.FindEntry(properties, Resource::kPropertyList)
                              : nullptr;
    OpenMarkedContent(std::make_unique<BDCElement>(std::string(tag), std::string(properties)), oc);
}

void PageElementSequenceBuilder::BeginMarkedContentWithProperties(std::string_view tag,
                                                                  PDFObjectDictionary& properties) {
    OpenMarkedContent(std::make_unique<BDCElement>(std::string(tag), properties),
                      tag == "OC" ? &properties : nullptr);
}

// An EMC without an open group is passed over, and the text object is not split for it.
void PageElementSequenceBuilder::EndMarkedContent() {
    if (openGroups_.empty())
        return;
    // The text the group marks stays in it; what follows goes on in a text object of its own.
    SplitTextAround([&] {
        OpenGroup open = std::move(openGroups_.back());
        openGroups_.pop_back();
        // The target goes back to the parent before the text object is opened again, so text shown
        // after the group is appended beside it and not inside.
        target_ = open.parent;
        CloseGroup(open);
    });
}

void PageElementSequenceBuilder::BeginCompatibility() {}

void PageElementSequenceBuilder::EndCompatibility() {}

}  // namespace Core
