// The appearance steps every widget kind shares: the default appearance DA resolved and written
// again, the appearance form with its box, matrix and resources, the rectangular background and
// border in the five border styles, the bevel bands, the clip to the inside of the border and
// the matrix from the form onto the page.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/fonts/font_resource.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/border_style.h"
#include "engine/forms/form_field.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/content/content_stream_input.h"
#include "engine/page/content/content_stream_lexer.h"
#include "engine/page/content/content_stream_parser.h"
#include "engine/page/content/content_stream_recognizer_state.h"
#include "engine/page/content/content_stream_token_stream.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/page_element_sequence_builder.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// Below this a size counts as none: nothing is scaled by it.
constexpr float kTinySize = 1e-4f;

// Taking the smaller edge gives the same answer when left and right are swapped; Bottom does the
// same for the other direction. Code that moves a turned box to a point relies on this.
float Left(const Math::Rectangle& r) {
    return std::min(r.left, r.right);
}

float Bottom(const Math::Rectangle& r) {
    return std::min(r.bottom, r.top);
}

// The size and font of the last "name size Tf" of a DA, for a font the resources lack: the
// parse then loses the size.
bool LastFontOperator(const std::string& da, std::string& name, float& size) {
    // Tokens end at white space and also before a slash, so "0 g/Helv 12 Tf" splits into 0, g,
    // /Helv, 12 and Tf although no blank precedes the name.
    std::vector<std::string> tokens;
    std::string token;
    for (char c : da) {
        const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0;
        if (space || c == '/') {
            if (!token.empty())
                tokens.push_back(std::move(token));
            // A string that was moved from has an unspecified value, so it is cleared before it
            // collects the next token.
            token.clear();
            if (c == '/')
                token.push_back(c);
            continue;
        }
        token.push_back(c);
    }
    if (!token.empty())
        tokens.push_back(std::move(token));
    // Runs from the last token down to index 2, so that i - 1 and i - 2 stay in range. With fewer
    // than three tokens the body does not run at all.
    for (size_t i = tokens.size(); i-- > 2;) {
        if (tokens[i] != "Tf")
            continue;
        // The last Tf decides alone: when its operands are malformed the answer is false, and no
        // earlier Tf is tried. A lone slash does not count as a name.
        if (tokens[i - 2].size() < 2 || tokens[i - 2][0] != '/')
            return false;
        char* end = nullptr;
        const float value = std::strtof(tokens[i - 1].c_str(), &end);
        // The whole token has to be a finite number: "12" passes, "12pt" does not. The outputs are
        // written after this check, so a false answer leaves the caller's values as they were.
        if (end == tokens[i - 1].c_str() || *end != 0 || !std::isfinite(value))
            return false;
        name = tokens[i - 2].substr(1);
        size = value;
        return true;
    }
    return false;
}

}  // namespace

void WidgetAnnotation::UpdateAppearance() {
    // The appearance state selects which normal appearance is rebuilt, and the element goes back
    // under the same state at the end.
    const std::string& state = GetAppearanceState();
    std::shared_ptr<RasterImage> element = GetAppearances().GetNormal(state);
    std::shared_ptr<XObjectForm> form =
        element != nullptr ? std::dynamic_pointer_cast<XObjectForm>(element->GetXObject())
                           : nullptr;
    // Reached when the state has no element, or one that does not paint a form. The element is
    // replaced along with the form, and box, matrix, resources and content are all set because the
    // drawing below needs them.
    if (form == nullptr) {
        form = std::make_shared<XObjectForm>();
        form->bbox = GetRotatedBox();
        form->matrix = GetFormMatrix();
        form->SetResources(std::make_shared<PageResources>(GetRepository()));
        form->SetContent(std::make_shared<PageElementSequence>());
        element = std::make_shared<RasterImage>(state, form, GraphicsParameters());
    }
    // An existing form may come without a content sequence, and AppendFrame appends to it without
    // a check. Content that is there already stays, and the frame is added after it.
    if (form->GetContent() == nullptr)
        form->SetContent(std::make_shared<PageElementSequence>());
    SetAppearance(element);
    DrawBackgroundAndBorder(*form);
    GetAppearances().SetNormal(state, element);
    // Comes after the drawing, so that nothing cached from the former content is shown for the new
    // one.
    form->ReleaseCache();
}

// For a Rect of 100 by 20 and a rotation of 90 the box becomes 20 by 100; with rotation 0 or 180
// it keeps 100 by 20. The position of Rect plays no part, as only its size is read.
Math::Rectangle WidgetAnnotation::GetRotatedBox() const {
    const Math::Rectangle& rect = GetRect();
    Math::Rectangle box(0.0f, rect.Height(), rect.Width(), 0.0f);
    Math::Matrix turn;
    turn.Rotate(static_cast<float>(GetRotation()), false);
    turn.TransformRectangle(box);
    return Math::Rectangle(0.0f, box.Height(), box.Width(), 0.0f);
}

// With a Rect of 100 by 20 and a rotation of 90, the form's box of 20 by 100 is turned back to 100
// by 20. The turn can leave it on the negative side of an axis, so its lower left corner is then
// moved to the origin.
Math::Matrix WidgetAnnotation::GetFormMatrix() const {
    Math::Matrix matrix;
    matrix.Rotate(static_cast<float>(GetRotation()), false);
    Math::Rectangle turned = GetRotatedBox();
    matrix.TransformRectangle(turned);
    // The move is measured on the box after the turn and has to follow the turn in the matrix; the
    // other way round the offset would itself be rotated.
    matrix.Translate(-Left(turned), -Bottom(turned), false);
    return matrix;
}

// Takes the box through the form matrix first, then scales and moves the result onto Rect. For a
// Rect from (50, 700) to (150, 720) turned by 90, the box arrives as 100 by 20 at the origin, both
// scales are 1, and the move is (50, 700).
Math::Matrix WidgetAnnotation::GetWidgetMatrix() const {
    const Math::Matrix form = GetFormMatrix();
    Math::Rectangle box = GetRotatedBox();
    form.TransformRectangle(box);
    const Math::Rectangle& rect = GetRect();
    // A box with next to no width or height is left unscaled, which avoids a division by zero.
    const float sx = box.Width() < kTinySize ? 1.0f : rect.Width() / box.Width();
    const float sy = box.Height() < kTinySize ? 1.0f : rect.Height() / box.Height();
    Math::Matrix fit;
    // The corner goes to the origin before the scaling, so that the scale does not shift it, and
    // to its place in Rect afterwards. The scales are given in percent: 100 leaves the size alone.
    fit.Translate(-Left(box), -Bottom(box), false);
    fit.ScalePercentXY(sx * 100.0f, sy * 100.0f, false);
    fit.Translate(Left(rect), Bottom(rect), false);
    // The form matrix applies first and the fit second; the order of the product matters.
    return form * fit;
}

std::shared_ptr<RasterImage> WidgetAnnotation::CreateAppearanceForm(
    const std::shared_ptr<RasterImage>& current) {
    std::shared_ptr<XObjectForm> form =
        current != nullptr ? std::dynamic_pointer_cast<XObjectForm>(current->GetXObject())
                           : nullptr;
    // A form that the file holds would keep its stored content at the next save: the new
    // content goes into a new form.
    if (form == nullptr || form->HasReference())
        form = std::make_shared<XObjectForm>();
    // Content and resources are both replaced, so a form that is used again carries nothing over
    // from its last build.
    form->SetContent(std::make_shared<PageElementSequence>());
    auto resources = std::make_shared<PageResources>(GetRepository());
    if (const std::shared_ptr<FormField> field = GetFormField()) {
        // The default resources are loaded before DA is resolved below, because DA looks up its
        // font names in them. Without a field or a form the resources stay empty.
        if (AcroForm* acroForm = field->GetAcroForm())
            resources->Load(acroForm->GetDR());
    }
    form->SetResources(resources);
    form->bbox = GetRotatedBox();
    form->matrix = GetFormMatrix();
    form->ReleaseCache();
    // DA is parsed here so that a widget kind can build its text into the form right after this
    // call.
    if (!defaultAppearanceResolved_)
        ResolveDefaultAppearance(resources.get());
    DrawBackgroundAndBorder(*form);
    // The new element is only returned: this method does not enter it into the widget's
    // appearances, so the caller has to.
    return std::make_shared<RasterImage>(std::string(), form, GraphicsParameters());
}

VectorImage& WidgetAnnotation::AppendFrame(XObjectForm& form, float& width,
                                           const BevelPainter& bevel) {
    // Visibility depends on the width and the colour, which may have changed since the last build,
    // so it is worked out again before it is used.
    UpdateBorderVisible();
    auto path = std::make_unique<VectorImage>(GraphicsParameters());
    if (borderVisible_) {
        path->params.strokeColor = borderColor_;
        if (backgroundColor_ != nullptr) {
            path->SetPaintOperation(VectorImage::FillStroke);
            path->params.fillColor = backgroundColor_;
        } else {
            path->SetPaintOperation(VectorImage::Stroke);
        }
    } else if (backgroundColor_ != nullptr) {
        path->SetPaintOperation(VectorImage::Fill);
        path->params.fillColor = backgroundColor_;
    }
    // The border may take at most half the box in either direction. A width of 4 in a box of 100
    // by 6 becomes 3, since 6 is less than 8; the check of the box width then works with the 3.
    const Math::Rectangle box = GetRotatedBox();
    float w = borderVisible_ ? GetEffectiveBorderWidth() : 0.0f;
    if (box.Height() < 2.0f * w)
        w = box.Height() / 2.0f;
    if (box.Width() < 2.0f * w)
        w = box.Width() / 2.0f;
    width = w;
    path->params.lineWidth = w;
    // The path goes first; the style still changes it below.
    VectorImage& frame = *path;
    // Ownership passes to the form's content, and the reference taken before stays valid as long
    // as that content keeps the path. Being first, the background lies under the bevel bands and
    // the underline.
    form.GetContent()->Append(std::move(path));

    if (borderStyle_ != nullptr) {
        switch (borderStyle_->GetStyle()) {
            case BorderStyle::Dashed:
                frame.params.dashArray = borderStyle_->GetDashArray();
                frame.params.dashPhase = 0.0f;
                break;
            case BorderStyle::Beveled:
                // The lighter grey goes to the upper left bands and the darker one to the lower
                // right, which looks raised. Inset passes the same greys swapped and looks sunken.
                bevel(w, Color::MakeGray(0.75f), Color::MakeGray(0.5f), frame.params);
                break;
            case BorderStyle::Inset:
                bevel(w, Color::MakeGray(0.5f), Color::MakeGray(0.75f), frame.params);
                break;
            case BorderStyle::Underline: {
                // Copies the parameters while they still hold the border's width and colour; the
                // frame's own width is set to 0 further down, so these steps cannot be swapped.
                auto line = std::make_unique<VectorImage>(frame.params);
                line->SetPaintOperation(VectorImage::Stroke);
                // A stroke spreads evenly to both sides of its path: with a width of 2 the line
                // lies at height 1 and covers 0 to 2, the bottom edge of the box.
                line->MoveTo(0.0f, w / 2.0f);
                line->LineTo(box.Width(), w / 2.0f);
                form.GetContent()->Append(std::move(line));
                // The underline replaces the outline, so the frame keeps at most its background.
                // The caller's width was answered earlier and still tells the border's real width.
                frame.params.lineWidth = 0.0f;
                frame.SetPaintOperation(backgroundColor_ != nullptr ? VectorImage::Fill
                                                                    : VectorImage::None);
                break;
            }
            default:
                break;
        }
    } else if (const std::shared_ptr<AnnotationBorder>& border = GetBorder()) {
        // The dashes of the /Border record count only when there is no border style; a style takes
        // precedence even if it is solid.
        frame.params.dashArray = border->dash;
        frame.params.dashPhase = border->phase;
    }
    return frame;
}

void WidgetAnnotation::DrawBackgroundAndBorder(XObjectForm& form) {
    const Math::Rectangle box = GetRotatedBox();
    // The answered width is not used for the rectangle, because the style may have changed the
    // frame's line width after it was set.
    float width = 0.0f;
    // The painter captures the form and the box by reference; AppendFrame calls it before it
    // returns and does not keep it.
    VectorImage& frame =
        AppendFrame(form, width,
                    [&](float w, std::shared_ptr<Color> a, std::shared_ptr<Color> b,
                        const GraphicsParameters& parameters) {
                        DrawBevel(form, w, box, parameters, std::move(a), std::move(b));
                    });
    // The rectangle lies on the final line width: none after an underline.
    const float w = frame.params.lineWidth;
    // Inset by half the line width, so the stroke ends at the edge of the box: a box of 100 by 20
    // and a width of 2 give a rectangle at (1, 1) of 98 by 18. With width 0 the background fills
    // the whole box.
    frame.AddRect(w / 2.0f, w / 2.0f, box.Width() - w, box.Height() - w);
}

void WidgetAnnotation::DrawBevel(XObjectForm& form, float w, const Math::Rectangle& box,
                                 const GraphicsParameters& parameters, std::shared_ptr<Color> a,
                                 std::shared_ptr<Color> b) const {
    const float width = box.Width();
    const float height = box.Height();
    // In a box of 100 by 20 with a width of 1 this band runs along (1, 1), (1, 19), (99, 19) and
    // back through (98, 18), (2, 18), (2, 2). Filling closes the open path.
    auto upper = std::make_unique<VectorImage>(parameters);
    upper->SetPaintOperation(VectorImage::Fill);
    upper->params.fillColor = std::move(a);
    upper->MoveTo(w, w);
    upper->LineTo(w, height - w);
    upper->LineTo(width - w, height - w);
    upper->LineTo(width - w - 1.0f, height - w - 1.0f);
    upper->LineTo(w + 1.0f, height - w - 1.0f);
    upper->LineTo(w + 1.0f, w + 1.0f);
    auto lower = std::make_unique<VectorImage>(parameters);
    lower->SetPaintOperation(VectorImage::Fill);
    lower->params.fillColor = std::move(b);
    // Shares its slanted ends at the lower left and upper right corners with the upper band, so
    // the two colours meet there on a diagonal.
    lower->MoveTo(w, w);
    lower->LineTo(width - w, w);
    lower->LineTo(width - w, height - w);
    lower->LineTo(width - w - 1.0f, height - w - 1.0f);
    lower->LineTo(width - w - 1.0f, w + 1.0f);
    lower->LineTo(w + 1.0f, w + 1.0f);
    form.GetContent()->Append(std::move(upper));
    form.GetContent()->Append(std::move(lower));
}

std::shared_ptr<CClipping> WidgetAnnotation::InteriorClipping() const {
    // This is the stated width, not the clamped one that AppendFrame answers, so the room for it
    // has to be checked here.
    const float w = GetEffectiveBorderWidth();
    const Math::Rectangle box = GetRotatedBox();
    const bool room = box.Width() >= 2.0f * w && box.Height() >= 2.0f * w;
    // A border that leaves no room gives an empty rectangle, which clips away everything, rather
    // than a negative size. A box of 100 by 20 with a width of 2 leaves 96 by 16 from (2, 2).
    const float width = room ? box.Width() - 2.0f * w : 0.0f;
    const float height = room ? box.Height() - 2.0f * w : 0.0f;
    return RectangleClipping(Math::Rectangle(w, w + height, w + width, w));
}

void WidgetAnnotation::ClipToInterior(PageElement& element) const {
    // Text and graphics objects keep their clipping in different places. An element of another
    // type is left unchanged.
    if (auto* text = dynamic_cast<TextObject*>(&element))
        text->SetClipping(InteriorClipping());
    else if (auto* graphics = dynamic_cast<GraphicsObject*>(&element))
        graphics->params.clipping = InteriorClipping();
}

void WidgetAnnotation::ResolveDefaultAppearance(PageResources* resources) {
    if (defaultAppearanceResolved_)
        return;
    const std::shared_ptr<FormField> field = GetFormField();
    AcroForm* form = field != nullptr ? field->GetAcroForm() : nullptr;
    // The resolved mark stays unset here, so a later call can still succeed once the widget has a
    // field that belongs to a form.
    if (form == nullptr)
        return;
    std::string da = defaultAppearance_;
    if (da.empty())
        da = field->GetDefaultAppearance();
    if (da.empty())
        da = form->GetDefaultAppearance();
    if (resources != nullptr)
        ParseDefaultAppearance(*resources, da);
    // The resources of an appearance that came with the file seldom hold the font DA names:
    // DA names its fonts in the form's default resources.
    if (resources == nullptr ||
        (textState_.font.font == nullptr && !textState_.font.name.empty())) {
        // This parse replaces the whole result of the first one. The resources are temporary, but
        // the text state shares ownership of the font it found, so the font outlives them.
        PageResources defaults(GetRepository());
        defaults.Load(form->GetDR());
        ParseDefaultAppearance(defaults, da);
    }
    // Set whatever the parse gave, so a DA that fails is not parsed again at each build.
    defaultAppearanceResolved_ = true;
}

void WidgetAnnotation::ParseDefaultAppearance(PageResources& resources, const std::string& da) {
    // The leading blank keeps the last operator of DA apart from BT; without it "Tf" and "BT"
    // would run together into one word.
    const std::string text = da + " BT()Tj ET";
    try {
        // The elements built here are thrown away with the sequence; the state the builder ends in
        // is what counts.
        PageElementSequence scratch;
        PageElementSequenceBuilder builder(scratch, resources);
        ContentStreamRecognizerState state;
        // Input, lexer, token stream and parser each refer to the one before, so they are declared
        // in this order and destroyed in the reverse one.
        ContentStreamInput input(text, ContentStreamInput::Storage::InPlace);
        std::unique_ptr<ContentStreamLexer> lexer = ContentStreamLexerNewSSD(&input, &state);
        ContentStreamTokenStream tokens(kContentStreamSizeHint, *lexer);
        std::unique_ptr<ContentStreamParser> parser = ContentStreamParserNewSSD(&tokens, &state);
        parser->Content(builder);
        GraphicsParameters graphics = builder.GetGraphicsParameters();
        // Clipping and matrices belong to the scratch content. Left in place, they would shift or
        // cut text that is later built with these parameters.
        graphics.clipping.reset();
        graphics.ctm = Math::Matrix();
        textGraphics_ = graphics;
        textState_ = builder.GetTextState();
        textState_.textMatrix = Math::Matrix();
        // The empty text shown makes the builder pick its default font when DA selected none
        // that loads: that font is no part of DA. A font the resources lack keeps its name and
        // the size DA asked for; text is then built in the default font.
        std::string name;
        float size = 0.0f;
        // Three cases: no usable Tf empties the font; another name than the builder's means the
        // font was not found; otherwise the builder's font stays. For "/F9 10 Tf" without F9 in
        // the resources, the name F9 and size 10 remain without a font, which makes
        // ResolveDefaultAppearance try the form's default resources.
        if (!LastFontOperator(da, name, size)) {
            textState_.font = CCore_Font();
        } else if (textState_.font.name != name) {
            textState_.font = CCore_Font(nullptr, name);
            textState_.font.size = size;
        }
    } catch (const std::runtime_error&) {
        textGraphics_ = GraphicsParameters();
        textState_ = TextState();
    }
}

void WidgetAnnotation::RefreshDefaultAppearance() {
    const std::shared_ptr<RasterImage> appearance = GetAppearance();
    if (appearance == nullptr) {
        // The call is virtual, so a widget kind runs its own rebuild here.
        UpdateAppearance();
        return;
    }
    if (auto form = std::dynamic_pointer_cast<XObjectForm>(appearance->GetXObject()))
        ResolveDefaultAppearance(form->GetResources().get());
}

TextState WidgetAnnotation::TextStateForBuilding() {
    // Works on a copy: the substitute font does not enter the stored state, which still tells what
    // DA itself named.
    TextState state = textState_;
    if (state.font.font == nullptr) {
        try {
            if (std::shared_ptr<FontResource> font = GetRepository()->GetHelveticaFont()) {
                // A new font entry would lose the size DA asked for, so it is carried over.
                const float size = state.font.size;
                state.font = CCore_Font(std::move(font), "Helv");
                state.font.size = size;
            }
        } catch (const std::runtime_error&) {
            // Without a font the text is laid out without glyphs.
        }
    }
    return state;
}

TextState WidgetAnnotation::TextStateForBuilding(const std::u16string& text,
                                                 PageResources* resources) {
    TextState state = TextStateForBuilding();
    // Cleared before the early returns, so that letters from an earlier build are not reported for
    // this text.
    undrawable_.clear();
    Repository* repository = GetRepository();
    const std::shared_ptr<FontResource> font = state.font.font;
    if (repository == nullptr || font == nullptr)
        return state;
    // Gives each letter the candidate cannot draw once, however often it occurs. Control
    // characters such as line ends are skipped, since they need no glyph.
    const auto lacking = [&](FontResource& candidate) {
        std::u16string letters;
        for (const char16_t c : text) {
            if (c >= u' ' && letters.find(c) == std::u16string::npos &&
                !repository->Draws(candidate, c))
                letters += c;
        }
        return letters;
    };
    const std::u16string missing = lacking(*font);
    if (missing.empty())
        return state;
    // The installed face of the font, else the default font: the one of them that draws the
    // most of the letters the font lacks, when it draws all the font draws.
    std::shared_ptr<FontResource> best;
    // Starts with what DA's font lacks, so a candidate has to lack fewer letters to be taken. On a
    // tie the earlier one stays, which puts the installed face before the default font.
    std::u16string left = missing;
    for (const std::shared_ptr<FontResource>& other :
         {repository->GetInstalledFontWithGlyph(font->GetName().name, font->GetStyle(), missing[0]),
          repository->GetDefaultFont()}) {
        if (other == nullptr || other == font || resources == nullptr)
            continue;
        const std::u16string lacks = lacking(*other);
        // Fewer gaps are not enough: a candidate must not lose a letter that DA's font draws. If
        // that font lacks two letters of the text, one lacking just one of those two is taken, but
        // one lacking a different letter is refused.
        if (lacks.size() < left.size() && std::all_of(lacks.begin(), lacks.end(), [&](char16_t c) {
                return missing.find(c) != std::u16string::npos;
            })) {
            best = other;
            left = lacks;
        }
    }
    if (best != nullptr) {
        const float size = state.font.size;
        // The font is entered into the resources of the appearance, and the name it gets there is
        // the one the text has to use.
        state.font = CCore_Font(best, resources->AddResource(best));
        state.font.size = size;
    }
    // When no candidate was better this is all that DA's font lacks, and the text stays in that
    // font.
    undrawable_ = left;
    return state;
}

std::string WidgetAnnotation::BuildDefaultAppearanceString() {
    Repository* repository = GetRepository();
    PageResources names(repository);
    // Without any font in DA the text is built in Helvetica: DA names it so.
    TextState state = textState_.font.font == nullptr && textState_.font.name.empty()
                          ? TextStateForBuilding()
                          : textState_;
    const std::shared_ptr<FormField> field = GetFormField();
    AcroForm* form = field != nullptr ? field->GetAcroForm() : nullptr;
    if (state.font.font != nullptr) {
        // DA names its font in the form's default resources: a font they lack goes there.
        if (form != nullptr && (state.font.name.empty() || !form->HasDefaultFont(state.font.name)))
            state.font.name = form->AddDefaultFont(state.font.name, state.font.font);
        // The writer looks the font up in these local resources, so it is entered under the very
        // name DA shall use.
        if (!state.font.name.empty())
            names.Replace(state.font.name, state.font.font);
        else
            state.font.font.reset();
    }
    CMemory_Output_Buffer out(1024);
    ContentWriteContext context;
    // Against a state without a fill colour, so that the text colour is always written, even
    // the default black.
    WrittenState start;
    start.params.emplace();
    start.params->fillColor.reset();
    context.push_back(std::move(start));
    // The graphics state, with the text colour, is written before the text state; the text state
    // is left out when no font has a name.
    textGraphics_.WriteContent(out, names, context, repository->GetPDFFile());
    if (!state.font.name.empty())
        state.WriteContent(out, names, context, repository->GetPDFFile());
    std::string da = out.GetString();
    // Trailing line ends and blanks go, and the inner line ends become blanks, so the operators
    // stand on one line: "0 g", then "/Helv 12 Tf", gives "0 g /Helv 12 Tf".
    while (!da.empty() && (da.back() == '\n' || da.back() == ' '))
        da.pop_back();
    for (char& c : da) {
        if (c == '\n')
            c = ' ';
    }
    return da;
}

void WidgetAnnotation::StoreDefaultAppearance() {
    // A DA that was never resolved is kept as it was read; writing it again from the unparsed
    // defaults would lose its font and colour.
    if (!defaultAppearanceResolved_)
        return;
    const std::shared_ptr<RasterImage> appearance = GetAppearance();
    if (appearance == nullptr ||
        std::dynamic_pointer_cast<XObjectForm>(appearance->GetXObject()) == nullptr)
        return;
    // This can add a font to the form's default resources, so it has to run before those are
    // written.
    const std::string da = BuildDefaultAppearanceString();
    const std::shared_ptr<FormField> field = GetFormField();
    if (field != nullptr && field->GetWidgetCount() == 1) {
        field->SetDefaultAppearance(da);
        // A widget merged with its field writes the field's DA itself.
        const bool merged = GetReference() != nullptr &&
                            field->GetObjectNumber() == GetReference()->GetObjectNumber();
        defaultAppearance_ = merged ? da : std::string();
    } else {
        // With several widgets the field's DA would apply to them all, so each keeps its own.
        defaultAppearance_ = da;
    }
}

void WidgetAnnotation::SetFontSizeQuietly(float size) {
    // The mark stops a later ResolveDefaultAppearance from putting DA's size back. It also stops
    // DA's colour and font from being read, so DA should be resolved before this is called.
    textState_.font.size = size;
    defaultAppearanceResolved_ = true;
}

std::shared_ptr<CClipping> WidgetAnnotation::RectangleClipping(const Math::Rectangle& area) {
    auto path = std::make_shared<VectorImage>(GraphicsParameters());
    // The path serves as a clip instead of being painted; the clipping shares its ownership
    // through the clip object.
    path->SetClip(true);
    path->AddRect(Left(area), Bottom(area), area.Width(), area.Height());
    auto clipping = std::make_shared<CClipping>();
    clipping->AddClipObject(std::make_shared<CVector_Clip_Object>(std::move(path)));
    return clipping;
}

void WidgetAnnotation::SetBorderStyleCodeQuietly(int32_t code) {
    // Changes the stored style itself, not a copy, so the caller has to set the former code again
    // after its build.
    if (borderStyle_ != nullptr)
        borderStyle_->SetStyle(code);
}

}  // namespace Core
