/*
 * Changes the format of single runs so that each change can be undone. The actions look their run
 * up again under the content lock whenever they are applied or reverted, and keep no pointer to it
 * in between. ChangeFontAction and PartSpacingAction swap what they hold with what the run has, so
 * Apply and Revert must alternate. IncreaseFontSizeAction keeps both sizes from the start, while
 * ChangeSpaceAction saves the old format on Apply and drops it on Revert. Both actions that change
 * a size go through a RunSizeExchange of their own, which remembers the matrix it replaced.
 */
#include "engine/edit/text/run_format_actions.h"

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/page.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"

namespace Core {

// Up and down are not inverses away from the ladder's own sizes: 11 goes down to 9, but 9 goes up
// to 10. An undo therefore needs the stored old size and cannot step back.
float NextFontSize(float size, bool increase) {
    float next = 0.0f;
    if (size < 10.0f)
        next = increase ? size + 1.0f : size - 1.0f;
    else if (size == 10.0f)
        next = increase ? 12.0f : 9.0f;
    else if (size < 72.0f)
        next = increase ? size + 2.0f : size - 2.0f;
    else if (size == 72.0f)
        next = increase ? 82.0f : 70.0f;
    else
        next = increase ? size + 10.0f : size - 10.0f;
    // Catches small sizes going down: 1.5 gives 0.5 and 1 gives 0, and both are raised to 1.
    return next < 1.0f ? 1.0f : next;
}

// Going from 12 to 14 and back to 12, the second call finds the matrix as the first left it and
// copies the old coefficients back instead of scaling by 12/14. The exact way back is taken only
// when the caller passes the very value returned before.
float RunSizeExchange::Set(CPhrase& run, float size) {
    Math::Matrix& ctm = run.params.ctm;
    Math::LinearPart current;
    ctm.GetLinearPart(current);
    const float previous = run.GetFontSize();
    // Compared exactly on purpose: if another edit has scaled the run since, putting back the old
    // coefficients would wipe that edit out. The position is left out, as a mere move does not
    // matter here.
    const bool untouched = held_ && current.a == produced_.a && current.b == produced_.b &&
                           current.c == produced_.c && current.d == produced_.d;
    // The position comes from the matrix as it is now, so a move made between the two calls is
    // kept.
    if (untouched && size == previousSize_)
        ctm.Set(before_.a, before_.b, before_.c, before_.d, ctm.e(), ctm.f());
    else
        run.SetFontSize(size);
    // What was replaced and what was produced are recorded after either branch, so the next call
    // can reverse this one in turn.
    held_ = true;
    before_ = current;
    previousSize_ = previous;
    ctm.GetLinearPart(produced_);
    return previous;
}

namespace {

// A font that is not found and a character it cannot encode both end here, with the same code.
[[noreturn]] void ThrowUnencodable() {
    throw AbsentProperSystemFontException(
        87,
        FormatExceptionMessage(__FILE__, "Core::ChangeFontAction::ChangeFontAction", __LINE__, ""));
}

}  // namespace

ChangeFontAction::ChangeFontAction(const TextLocation& location, const FontAttributes& request)
    : TextRunAction(location) {
    CPhrase& run = *ElementAt().run;
    const FontAttributes::Color rgba = request.color;
    // Alpha only tells whether a colour was asked for; its value is not passed on. Equal
    // components give a one-component gray: 128, 128, 128 becomes 128/255.
    if (rgba.a != 0) {
        if (rgba.r == rgba.g && rgba.g == rgba.b)
            color_ = Color::MakeGray(static_cast<float>(rgba.r) / 255.0f);
        else
            color_ = Color::MakeRgb(static_cast<float>(rgba.r) / 255.0f,
                                    static_cast<float>(rgba.g) / 255.0f,
                                    static_cast<float>(rgba.b) / 255.0f);
    }
    if (!request.family.name.empty()) {
        PageResources& resources = location_.GetPage().GetResources();
        Repository* repository = resources.GetRepository();
        // A mixed style keeps the style the run has.
        const int32_t style =
            request.style == kStyleMixed ? run.GetFontInfo().style : request.style;
        std::shared_ptr<FontResource> font =
            repository != nullptr ? repository->GetFontByFamily(request.family, style) : nullptr;
        if (font == nullptr)
            ThrowUnencodable();
        for (const std::unique_ptr<PhraseGlyph>& glyph : run.GetChars()) {
            if (!font->CanEncode(glyph->unicode))
                ThrowUnencodable();
        }
        // Entered into the page's resources only once the font is known to fit.
        font_ = std::make_unique<CCore_Font>(font, resources.AddResource(font));
        // One new glyph for each old one, in the same order, made from its Unicode value because
        // the old codes belong to the old font.
        glyphs_ = std::make_unique<std::vector<std::unique_ptr<PhraseGlyph>>>();
        glyphs_->reserve(run.GetChars().size());
        for (const std::unique_ptr<PhraseGlyph>& glyph : run.GetChars())
            glyphs_->push_back(
                std::make_unique<PhraseGlyph>(run.GetTextState(), *font, glyph->unicode));
    }
    if (request.size > 0.0f)
        size_ = request.size;
}

ChangeFontAction::~ChangeFontAction() = default;

void ChangeFontAction::Apply(Document& document) {
    UnderContentLock(document, [this] {
        Exchange();
        forward_ = false;
    });
}

void ChangeFontAction::Revert(Document& document) {
    UnderContentLock(document, [this] {
        Exchange();
        forward_ = true;
    });
}

// Swaps each held part with the run's: with 20 held and a run at 12, the run becomes 20 and 12 is
// held for the next call.
void ChangeFontAction::Exchange() {
    CPhrase& run = *ElementAt().run;
    if (font_ != nullptr) {
        CCore_Font& current = run.GetTextState().font;
        // Copied before the assignments below, since current refers to the run's own font entry.
        auto previous = std::make_unique<CCore_Font>(current.font, current.name);
        run.SwapGlyphs(*glyphs_);
        current.name = font_->name;
        current.font = font_->font;
        font_ = std::move(previous);
    }
    if (color_ != nullptr) {
        std::shared_ptr<Color> previous = run.params.fillColor;
        run.SetFillColor(color_);
        color_ = std::move(previous);
    }
    if (size_ != -1.0f) {
        size_ = sizes_.Set(run, size_);
    }
}

// newSize_ is declared first and so initialised before oldSize_; it can only be worked out in the
// body.
IncreaseFontSizeAction::IncreaseFontSizeAction(const TextLocation& location, bool increase)
    : TextRunAction(location), newSize_(0.0f), oldSize_(ElementAt().run->GetFontSize()) {
    newSize_ = NextFontSize(oldSize_, increase);
}

void IncreaseFontSizeAction::Apply(Document& document) {
    UnderContentLock(document, [this] { sizes_.Set(*ElementAt().run, newSize_); });
}

void IncreaseFontSizeAction::Revert(Document& document) {
    UnderContentLock(document, [this] { sizes_.Set(*ElementAt().run, oldSize_); });
}

ChangeSpaceAction::ChangeSpaceAction(const TextLocation& location, const TextState& textState,
                                     const GraphicsParameters& graphics, float rise)
    : TextRunAction(location), newTextState_(textState), newGraphics_(graphics), newRise_(rise) {}

ChangeSpaceAction::ChangeSpaceAction(const TextLocation& location, const WordSpace& space)
    : ChangeSpaceAction(location, space.GetPhrase()->GetTextState(), space.GetPhrase()->params,
                        space.GetRise()) {}

ChangeSpaceAction::ChangeSpaceAction(const TextLocation& location, const WordPart& part)
    : ChangeSpaceAction(location, part.GetPhrase()->GetTextState(), part.GetPhrase()->params,
                        part.GetRise()) {}

// The text state must be in place before the glyph is inserted, and the widths follow last. The
// rise is set on the space itself, not on its run.
void ChangeSpaceAction::Give(const TextState& textState, const GraphicsParameters& graphics,
                             float rise) const {
    WordSpace& space = location_.GetWord().GetSpace();
    CPhrase& run = *space.GetPhrase();
    run.GetTextState() = textState;
    run.params = graphics;
    // The space's one glyph again, encoded in the font the run now has.
    if (!run.GetChars().empty())
        run.TakeGlyph(0);
    run.InsertChar(0, u' ');
    run.RecalculateWidths();
    space.SetRise(rise);
}

void ChangeSpaceAction::Apply(Document& document) {
    UnderContentLock(document, [this] {
        const WordSpace& space = location_.GetWord().GetSpace();
        const CPhrase& run = *space.GetPhrase();
        // Kept in locals until Give has returned, so that if it throws, the saved members stay as
        // they were.
        auto textState = std::make_unique<TextState>(run.GetTextState());
        auto graphics = std::make_unique<GraphicsParameters>(run.params);
        const float rise = space.GetRise();
        Give(newTextState_, newGraphics_, newRise_);
        savedTextState_ = std::move(textState);
        savedGraphics_ = std::move(graphics);
        savedRise_ = rise;
    });
}

void ChangeSpaceAction::Revert(Document& document) {
    UnderContentLock(document, [this] {
        // Without an Apply before it, or when called twice, Revert does nothing.
        if (savedTextState_ == nullptr || savedGraphics_ == nullptr)
            return;
        Give(*savedTextState_, *savedGraphics_, savedRise_);
        savedTextState_.reset();
        savedGraphics_.reset();
    });
}

PartSpacingAction::PartSpacingAction(const TextLocation& location, float spacing)
    : TextRunAction(location), spacing_(spacing) {}

void PartSpacingAction::Exchange() {
    // A copy, so its spacing is still the old one after the part has been changed. The rise is
    // passed back unchanged because the setter takes both.
    const Element element = ElementAt();
    SetRiseAndSpacing(element.rise, spacing_);
    spacing_ = element.spacing;
}

void PartSpacingAction::Apply(Document& document) {
    UnderContentLock(document, [this] { Exchange(); });
}

void PartSpacingAction::Revert(Document& document) {
    UnderContentLock(document, [this] { Exchange(); });
}

}  // namespace Core
