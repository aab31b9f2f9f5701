/*
 * Shows a choice field's selection as combo text or as list rows and rebuilds the normal
 * appearance when it changes. A choice takes effect in SetSelectedIndex: it clamps the index,
 * scrolls, takes the option's text and calls UpdateAppearance, which turns to BuildComboText or
 * BuildListText. The selection is kept in the widget, while the field supplies options, value and
 * flags. listText_ is null until list rows are built, and other methods branch on it.
 * BuildListText also settles the visible row count, the top row and the bars, so scrolling relies
 * on the last build.
 */
#include "engine/forms/choice_widget_annotation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/forms/border_style.h"
#include "engine/forms/choice_form_field.h"
#include "engine/forms/letter_extent.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/surface.h"

namespace Core {

namespace {

// The room of the drop-down button and of the scroll bar.
constexpr float kButtonWidth = 12.0f;
// The automatic size of single-line text in its rectangle's height.
constexpr float kAutomaticSize = 0.7058823f;
// The size lists start from when DA leaves it automatic.
constexpr float kListSize = 10.0f;
// Highest and lowest drop-down list.
constexpr float kMostDropDown = 100.0f;
constexpr float kLeastDropDown = 5.0f;

// The drop-down button's colours (ARGB).
constexpr uint32_t kButtonStart = 0x8FEDF0F4u;
constexpr uint32_t kButtonEnd = 0x8FC6D1DFu;
constexpr uint32_t kPressedStart = 0x8FC6D1DFu;
constexpr uint32_t kPressedEnd = 0x8F616F95u;
constexpr uint32_t kButtonOutline = 0x8F616F95u;
constexpr uint32_t kArrow = 0x8F445171u;

// A rectangle of the form's space from its lower-left corner and size.
// Where a row of the width starts in the room by the field's quadding.
float QuaddedOffset(int32_t quadding, float room, float width) {
    // In a room of 100 a row 40 wide starts at 30 for quadding 1, at 60 for 2 and at 0 otherwise.
    // A row wider than the room gets a negative offset for 1 and 2 and so begins left of it.
    switch (quadding) {
        case 1:
            return (room - width) * 0.5f;
        case 2:
            return room - width;
        default:
            return 0.0f;
    }
}

// The rectangle's constructor takes left, top, right, bottom, so the upper edge is bottom + height
// and goes second.
Math::Rectangle Box(float left, float bottom, float width, float height) {
    return Math::Rectangle(left, bottom + height, left + width, bottom);
}

// A row drawn chosen: its run's box below and above its baseline, and the baseline.
struct MarkedRow {
    // Relative to the baseline, so low is negative for a box that reaches below it. BarExtent can
    // then compare the box with the row pitch wherever the row stands.
    float low;
    float high;
    float baseline;
    bool selected;
};

// How far a chosen row's bar reaches below and above its baseline: the run's box. Rows stand fs
// apart, and a box taller than that (a font's box may reach far above and below its letters)
// would cover the letters of the rows beside it: such a bar is the band of the rows' pitch
// around the letters the list shows.
std::pair<float, float> BarExtent(float low, float high, const LetterExtent& letters, float fs) {
    if (high - low <= fs)
        return {low, high};
    // With fs 10, a box from -3 to 9 is 12 high and too tall. Letters from -2 to 7 have their
    // middle at 2.5, so the bar runs from -2.5 to 7.5, exactly one pitch. Without any letters the
    // box's own middle serves.
    const float middle = letters.empty ? (low + high) * 0.5f : (letters.low + letters.high) * 0.5f;
    return {middle - fs * 0.5f, middle + fs * 0.5f};
}

}  // namespace

// Index and text are read from the widget here, so the command has to be constructed before the
// selection changes; built after it, Undo would lead back to the new state.
ChoiceWidgetAnnotation::SelChangeCommand::SelChangeCommand(ChoiceWidgetAnnotation* widget,
                                                           int32_t index)
    : widget_(widget),
      index_(index),
      previousIndex_(widget->GetSelectedIndex()),
      previous_(widget->GetDisplayedText()) {}

void ChoiceWidgetAnnotation::SelChangeCommand::Do() {
    widget_->SetSelectedIndex(index_);
}

void ChoiceWidgetAnnotation::SelChangeCommand::Undo() {
    // Looked up by text, not by the old index, so the option is still found when its position in
    // the field has shifted in the meantime.
    if (previousIndex_ >= 0) {
        widget_->SelectByText(previous_);
        return;
    }
    // Nothing was selected: no option is, and the text shown before comes back.
    widget_->SetSelectedIndex(-1);
    // Has to follow SetSelectedIndex(-1), which itself puts the field's value in as the text and
    // would overwrite this one.
    widget_->SetText(previous_);
}

ChoiceWidgetAnnotation::ChoiceWidgetAnnotation(Repository* repository, CPDF_Root* catalog)
    : VariableTextWidget(repository, catalog) {}

ChoiceWidgetAnnotation::ChoiceWidgetAnnotation(Repository* repository, CPDF_Root* catalog,
                                               const Math::Rectangle& rect)
    : VariableTextWidget(repository, catalog) {
    SetRect(rect);
}

// The command history starts empty instead of being copied: the source's commands point at the
// source widget. The top row isn't taken over either and starts at 0.
ChoiceWidgetAnnotation::ChoiceWidgetAnnotation(const ChoiceWidgetAnnotation& source)
    : CommandInterface(),
      VariableTextWidget(source.GetRepository(), source.GetCatalog()),
      selectedIndex_(source.selectedIndex_),
      dropDownCopy_(true) {
    SetFormField(source.GetFormField());
    Annotation::SetRect(source.GetRect());
    SetBorderColor(source.GetBorderColor());
    SetBackgroundColor(source.GetBackgroundColor());
    SetBorderWidth(source.GetEffectiveBorderWidth());
}

ChoiceWidgetAnnotation::~ChoiceWidgetAnnotation() = default;

std::shared_ptr<ChoiceFormField> ChoiceWidgetAnnotation::ChoiceField() const {
    return std::dynamic_pointer_cast<ChoiceFormField>(GetFormField());
}

bool ChoiceWidgetAnnotation::Load(const PDFObjectDictionary& dictionary,
                                  const PDFObjectReference* reference) {
    if (!WidgetAnnotation::Load(dictionary, reference))
        return false;
    // The option V names is the selection; the appearance the file has stays.
    if (const std::shared_ptr<ChoiceFormField> field = ChoiceField()) {
        // The first option named by the value wins, since the loop ends once an index is set. An
        // empty value selects nothing, even if an option has an empty text. A value that no option
        // carries stays as the text, with the index at -1.
        const std::u16string value = field->GetValue();
        const int32_t count = GetOptionCount();
        for (int32_t i = 0; i < count && selectedIndex_ < 0; ++i) {
            const auto option = field->GetOption(i);
            if (!value.empty() && option.IsNamedBy(value))
                selectedIndex_ = i;
        }
        // The base's SetText is called by name: this class's override would drop the appearance
        // and mark the widget modified merely for being loaded.
        VariableText::SetText(selectedIndex_ >= 0 ? field->GetOption(selectedIndex_).displayText
                                                  : value);
    }
    RefreshDefaultAppearance();
    return true;
}

bool ChoiceWidgetAnnotation::IsCombo() const {
    const std::shared_ptr<ChoiceFormField> field = ChoiceField();
    return field != nullptr && (field->GetFlags() & kCombo) != 0;
}

int32_t ChoiceWidgetAnnotation::GetOptionCount() const {
    const std::shared_ptr<ChoiceFormField> field = ChoiceField();
    return field != nullptr ? field->GetOptionCount() : 0;
}

void ChoiceWidgetAnnotation::SetTopIndex(int32_t index) {
    if (index == topIndex_)
        return;
    topIndex_ = index;
    UpdateAppearance();
}

bool ChoiceWidgetAnnotation::HasScrollBar() const {
    // Both tests count. A single option taller than the box sets scrolling_, but its visible row
    // count is 1 of 1, so there is no bar.
    return scrolling_ && visibleRows_ < GetOptionCount();
}

bool ChoiceWidgetAnnotation::SetSelectedIndex(int32_t index) {
    const int32_t n = GetOptionCount();
    // A negative index means no selection, and the text falls back to the field's value. With 3
    // options an index of 10 becomes 2; with none the result is -1.
    if (index < 0) {
        selectedIndex_ = -1;
    } else {
        selectedIndex_ = n == 0 ? -1 : std::min(index, n - 1);
        // Scrolling needs rows that have been built, since visibleRows_ is counted by
        // BuildListText. A selection above the top row becomes the top row.
        if (listText_ != nullptr && selectedIndex_ >= 0) {
            if (topIndex_ > selectedIndex_) {
                topIndex_ = selectedIndex_;
                UpdateAppearance();
            }
            // A selection below the view becomes the last full row: with 5 visible rows from row
            // 0, choosing 7 moves the top to 3, so that rows 3 to 7 show.
            if (selectedIndex_ < n && selectedIndex_ >= topIndex_ + visibleRows_ &&
                topIndex_ != selectedIndex_ - visibleRows_ + 1) {
                topIndex_ = selectedIndex_ - visibleRows_ + 1;
                UpdateAppearance();
            }
        }
    }
    const std::shared_ptr<ChoiceFormField> field = ChoiceField();
    if (field != nullptr)
        VariableText::SetText(selectedIndex_ < 0 ? field->GetValue()
                                                 : field->GetOption(selectedIndex_).displayText);
    // Runs even when scrolling has already rebuilt the appearance, because the text was only
    // replaced after that.
    UpdateAppearance();
    SetModified(true);
    return true;
}

// AddCommand only records the command, so it is run here. Recording also empties the redo history.
// SetSelectedIndex called directly leaves no step to undo.
void ChoiceWidgetAnnotation::SelectWithCommand(int32_t index) {
    auto command = std::make_shared<SelChangeCommand>(this, index);
    AddCommand(command);
    command->Do();
}

void ChoiceWidgetAnnotation::SelectByText(const std::u16string& text) {
    const std::shared_ptr<ChoiceFormField> field = ChoiceField();
    const int32_t count = GetOptionCount();
    // Only the display text is compared, not the export value, and the first match ends the
    // search. If nothing matches, selectedIndex_ stays as it was and only the text changes.
    for (int32_t i = 0; field != nullptr && i < count; ++i) {
        if (field->GetOption(i).displayText == text) {
            SetSelectedIndex(i);
            return;
        }
    }
    SetText(text);
}

std::u16string ChoiceWidgetAnnotation::GetDisplayedText() const {
    const std::shared_ptr<ChoiceFormField> field = ChoiceField();
    // The option's text is used only while list rows exist and the index still lies within the
    // options; the count may have changed since the selection was made.
    if (listText_ == nullptr || selectedIndex_ < 0 || field == nullptr ||
        selectedIndex_ >= GetOptionCount())
        return GetText();
    return field->GetOption(selectedIndex_).displayText;
}

bool ChoiceWidgetAnnotation::ClickRow(const Math::Point& point) {
    // A widget just loaded keeps the file's appearance and has no rows yet, so they are built
    // before the click is tested against them.
    if (listText_ == nullptr)
        UpdateAppearance();
    const Math::Point at = ToWidget(point);
    if (IsCombo() || listText_ == nullptr)
        return false;
    const auto& rows = listText_->GetRuns();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Math::Rectangle bounds = rows[i]->GetBounds();
        // Only the height is compared, so a click beside a short text still hits its row. Where
        // the boxes of neighbouring rows overlap, the upper row wins because the runs go from top
        // to bottom.
        if (at.y >= std::min(bounds.bottom, bounds.top) &&
            at.y <= std::max(bounds.bottom, bounds.top)) {
            // Runs are counted from the top row: with topIndex_ 3, the second run is option 4.
            SelectWithCommand(topIndex_ + static_cast<int32_t>(i));
            return true;
        }
    }
    return false;
}

bool ChoiceWidgetAnnotation::IsOnDropDownButton(const Math::Point& point) const {
    const Math::Point at = ToWidget(point);
    const float width = GetRotatedBox().Width();
    const float border = GetEffectiveBorderWidth();
    // The point is first brought into the widget's frame, so the test also holds for a turned
    // widget. Both edges are exclusive: with width 100 and border 1, x must lie between 87 and 99.
    return width - border - kButtonWidth < at.x && at.x < width - border;
}

void ChoiceWidgetAnnotation::UpdateAppearance() {
    const std::shared_ptr<ChoiceFormField> field = ChoiceField();
    if (field == nullptr)
        return;
    // Read before the rebuild and put back below, so that editable text the user has typed
    // survives the new text object.
    const std::u16string kept = GetText();
    std::shared_ptr<RasterImage> element =
        CreateAppearanceForm(GetAppearances().GetNormal(std::string()));
    GetAppearances().SetNormal(std::string(), element);
    SetAppearance(element);
    auto& form = static_cast<XObjectForm&>(*element->GetXObject());
    // The pointer doesn't own the rows; the form's content does. It is cleared before anything is
    // built so that it can't point into a replaced form.
    listText_ = nullptr;
    if (IsCombo()) {
        BuildComboText(form);
    } else {
        // Built before the bars, because this call fills highlight_ and furtherHighlights_ and
        // sets the clipping that the bars share.
        std::unique_ptr<TextObject> rows = BuildListText(form);
        listText_ = rows.get();
        GraphicsParameters black;
        black.fillColor = Color::MakeGray(0.0f);
        auto bar = std::make_unique<VectorImage>(black);
        bar->SetPaintOperation(VectorImage::Fill);
        bar->AddRect(highlight_);
        for (const Math::Rectangle& row : furtherHighlights_)
            bar->AddRect(row);
        bar->params.clipping = rows->GetClipping();
        // The bars go in ahead of the rows and are therefore painted beneath them; in the other
        // order black would cover the white letters. They also stay outside the Tx marked content,
        // which holds just the variable text.
        form.GetContent()->Append(std::move(bar));
        auto marked = std::make_unique<BMCElement>("Tx");
        marked->Append(std::move(rows));
        form.GetContent()->Append(std::move(marked));
    }
    if (listText_ == nullptr) {
        // Only for text without list rows. The text must be in place before Layout, and the scroll
        // position is set on the lines that Layout makes.
        VariableText::SetText(kept);
        Layout();
        ScrollToLine(0);
    }
    InvalidateAppearance();
}

void ChoiceWidgetAnnotation::BuildComboText(XObjectForm& form) {
    if (!IsDefaultAppearanceResolved())
        ResolveDefaultAppearance(form.GetResources().get());
    const std::shared_ptr<ChoiceFormField> field = ChoiceField();
    // The selected option's display text takes precedence; the field's value is the fallback for
    // no selection or an index past the options.
    std::u16string shown = field != nullptr ? field->GetValue() : std::u16string();
    if (field != nullptr && selectedIndex_ >= 0 && selectedIndex_ < GetOptionCount())
        shown = field->GetOption(selectedIndex_).displayText;
    TextState state = TextStateForBuilding(shown, form.GetResources().get());
    const Math::Rectangle box = GetRotatedBox();
    const float inset = TextInset();
    // The button takes 12 units but at most two thirds of the width, so a box 9 wide gives it 6
    // and keeps 3 for the text.
    const float button = std::min(kButtonWidth, box.Width() / 1.5f);
    const float width = box.Width() - button;
    const float height = box.Height();
    const Math::Rectangle text = TextRectangle(width, height, inset);
    // Size 0 stands for automatic: a text rectangle 17 high gives a size of about 12.
    if (state.font.size == 0.0f)
        state.font.size = text.Height() * kAutomaticSize;
    AttachTextObject(form, state, text, false);
}

// Builds the rows from topIndex_ down and records the geometry of the bars. It may call itself
// once, with a smaller size, when an automatic size turns out too wide.
std::unique_ptr<TextObject> ChoiceWidgetAnnotation::BuildListText(XObjectForm& form) {
    if (!IsDefaultAppearanceResolved())
        ResolveDefaultAppearance(form.GetResources().get());
    const std::shared_ptr<ChoiceFormField> field = ChoiceField();
    std::u16string options;
    for (int32_t i = 0; field != nullptr && i < GetOptionCount(); ++i)
        options += field->GetOption(i).displayText;
    // The state is prepared for the letters of all options together, since every row is drawn with
    // it, including rows that scroll in later.
    TextState state = TextStateForBuilding(options, form.GetResources().get());
    const GraphicsParameters graphics = GetTextGraphics();
    auto object = std::make_unique<TextObject>(nullptr);
    const int32_t quadding = field != nullptr ? field->GetQuadding() : 0;
    const int32_t n = GetOptionCount();
    visibleRows_ = n;
    const bool automatic = state.font.size == 0.0f;
    const float size = automatic ? kListSize : state.font.size;
    // A size below zero counts by its amount: rows never stand on their heads.
    const float fs = std::max(std::fabs(size), 0.01f);
    const float total = fs * static_cast<float>(n);
    float inset = TextInset();
    if (dropDownCopy_) {
        // The list hangs below the combo box's top: as high as its rows, 5 to 100 units.
        const Math::Rectangle& rect = GetRect();
        // Height is measured in the unturned frame, so the rectangle is turned back about its
        // lower-left corner, resized there and turned again with the inverse.
        Math::Matrix unturn;
        unturn.RotateAt(
            -static_cast<float>(GetRotation()),
            Math::Point(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom)), false);
        Math::Rectangle list = rect;
        unturn.TransformRectangle(list);
        list.Deflate(inset);
        const float top = std::max(list.top, list.bottom);
        // 3 rows of 10 give a height of 30, 30 rows are cut from 300 to 100, and no rows at all
        // give 5. The top edge stays where it is.
        float bottom = top - total;
        if (top - bottom > kMostDropDown)
            bottom = top - kMostDropDown;
        if (top - bottom <= 0.0f)
            bottom = top - kLeastDropDown;
        list = Math::Rectangle(std::min(list.left, list.right), top,
                               std::max(list.left, list.right), bottom);
        unturn.GetInverted().TransformRectangle(list);
        list.Deflate(-inset);
        Annotation::SetRect(list);
        // The form was set up for the old rectangle, so its box and matrix have to be taken again
        // after the resize.
        form.bbox = GetRotatedBox();
        form.matrix = GetFormMatrix();
    }
    const Math::Rectangle& rect = GetRect();
    // Keeps the two insets from exceeding the rectangle: at a width of 3 an inset of 2 becomes
    // 1.5.
    if (rect.Width() < 2.0f * inset)
        inset = rect.Width() / 2.0f;
    if (rect.Height() < 2.0f * inset)
        inset = rect.Height() / 2.0f;
    const Math::Rectangle turned = GetRotatedBox();
    float width = std::max(0.0f, turned.Width() - 2.0f * inset);
    const float height = std::max(0.0f, turned.Height() - 2.0f * inset);
    scrolling_ = total > height;
    // Whole rows only, but at least 1: a height of 45 with a pitch of 10 gives 4. A list that fits
    // entirely goes back to row 0.
    if (scrolling_)
        visibleRows_ = std::max(1, static_cast<int32_t>(height / fs));
    else
        topIndex_ = 0;
    // The options may have become fewer since the top row was set; the inner max keeps the range
    // valid when there are none.
    topIndex_ = std::clamp(topIndex_, 0, std::max(0, n - 1));
    if (visibleRows_ < n && scrolling_)
        width -= std::min(kButtonWidth, width / 1.5f);
    state.font.size = size;
    // The first baseline lies one pitch below the top of the room: height 96, inset 2 and size 10
    // give 88, then 78 and so on.
    float baseline = height - fs + inset;
    highlight_ = Math::Rectangle();
    furtherHighlights_.clear();
    // The other values of a selection of several are marked while the selected row is its
    // first; a row chosen in this list alone stands for itself.
    const bool several = selectedIndex_ >= 0 && selectedIndex_ < n &&
                         field->GetOption(selectedIndex_).IsNamedBy(field->GetValue());
    float widest = 0.0f;
    std::vector<MarkedRow> marked;
    LetterExtent letters;
    // One row more than fits whole, so the strip left at the bottom shows the start of the next
    // row; the clipping cuts off the rest.
    const int32_t end = std::min(topIndex_ + visibleRows_ + 1, n);
    for (int32_t i = topIndex_; i < end; ++i) {
        auto run = std::make_unique<CPhrase>(object.get(), state, graphics);
        run->params.ctm =
            Math::Matrix::MatrixFromCoefficients(1.0f, 0.0f, 0.0f, 1.0f, inset, baseline);
        baseline -= fs;
        const ChoiceFormField::Option option = field->GetOption(i);
        const std::u16string& shown = option.displayText;
        for (size_t c = 0; c < shown.size(); ++c)
            run->InsertChar(c, shown[c]);
        run->RecalculateWidths();
        const bool further = several && i != selectedIndex_ && field->IsAmongSeveralValues(option);
        // White letters need a bar behind them. The bar itself waits until the loop is done,
        // because BarExtent needs the letters of all rows shown.
        if (i == selectedIndex_ || further) {
            run->SetFillColor(Color::MakeGray(1.0f));
            const Math::Rectangle bounds = run->GetBounds();
            const float rowBaseline = run->params.ctm.f();
            marked.push_back({std::min(bounds.top, bounds.bottom) - rowBaseline,
                              std::max(bounds.top, bounds.bottom) - rowBaseline, rowBaseline,
                              i == selectedIndex_});
        }
        // The offset depends on the run's width, which is known only after its letters are in and
        // measured, so the matrix is set a second time.
        const float runWidth = run->GetWidth();
        const float offset = QuaddedOffset(quadding, width, runWidth);
        run->params.ctm = Math::Matrix::MatrixFromCoefficients(1.0f, 0.0f, 0.0f, 1.0f,
                                                               inset + offset, run->params.ctm.f());
        letters.Join(LetterExtent::Of(*run));
        widest = std::max(widest, runWidth);
        object->Append(std::move(run));
    }
    // With width 80 and widest 100 the second build uses size 8. That size isn't 0, so the second
    // build can't shrink again. Afterwards the size returns to 0 and the default appearance counts
    // as unresolved, so the next build starts from automatic again.
    if (automatic && width > 0.0f && width < widest) {
        // Shrunk to the widest option, built once more; DA keeps its automatic size.
        SetFontSizeQuietly(width / widest * kListSize);
        std::unique_ptr<TextObject> again = BuildListText(form);
        SetFontSizeQuietly(0.0f);
        SetDefaultAppearanceResolved(false);
        return again;
    }
    for (const MarkedRow& row : marked) {
        const auto [low, high] = BarExtent(row.low, row.high, letters, fs);
        const Math::Rectangle bar(inset, row.baseline + high, width + inset, row.baseline + low);
        if (row.selected)
            highlight_ = bar;
        else
            furtherHighlights_.push_back(bar);
    }
    object->SetClipping(RectangleClipping(Box(inset, inset, width, height)));
    return object;
}

void ChoiceWidgetAnnotation::DrawAppearance(DrawContext& context, bool force) {
    if (listText_ == nullptr) {
        // A dirty appearance is dropped and the text laid out before the base draws, so that the
        // drawing shows the current lines.
        if (GetAppearance() != nullptr && IsDirty())
            InvalidateAppearance();
        Layout();
    }
    WidgetAnnotation::DrawAppearance(context, force);
    if (!force && listText_ == nullptr)
        DrawCaretAndSelection(context);
}

void ChoiceWidgetAnnotation::DrawDropDownButton(Graphics::Surface& surface, bool pressed,
                                                bool always) {
    if (!always && !IsVisible())
        return;
    const Math::Rectangle& rect = GetRect();
    float border = GetEffectiveBorderWidth();
    // Leaves before the surface is touched, so the transform needs no restoring on this path.
    if (rect.Height() < 2.0f * border || rect.Width() < 2.0f * border)
        return;
    const int32_t style = GetBorderStyleCode();
    // These two styles move the button one unit further in from the edge.
    if (style == BorderStyle::Beveled || style == BorderStyle::Inset)
        border += 1.0f;
    // Drawn in the widget's unturned frame, turned back onto the page.
    const Math::Point corner(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom));
    Math::Matrix unturn;
    unturn.RotateAt(-static_cast<float>(GetRotation()), corner, false);
    Math::Rectangle box = rect;
    unturn.TransformRectangle(box);
    box.Deflate(border);
    const float right = std::max(box.left, box.right);
    const float top = std::max(box.top, box.bottom);
    const float bottom = std::min(box.top, box.bottom);
    const float a = std::min(kButtonWidth, box.Width() / 1.5f);
    const Math::Rectangle button(right - a, top, right, bottom);
    const Math::Matrix saved = surface.GetTransform();
    // The drawing below uses unturned coordinates; the inverse turn placed before the saved
    // transform brings them onto the page. ApplyTransform has to follow each change of the
    // transform.
    surface.Transform() = unturn.GetInverted() * saved;
    surface.ApplyTransform();
    auto gradient = std::make_shared<Graphics::CairoBrush>(
        Math::Point(button.left, bottom), Math::Point(button.right, bottom),
        pressed ? kPressedStart : kButtonStart, pressed ? kPressedEnd : kButtonEnd);
    // The surface's rectangles run from their smaller y.
    const Math::Rectangle area(button.left, bottom, button.right, top);
    surface.FillRectangle(area, gradient, Math::Matrix());
    surface.DrawRectangle(area, surface.CreatePen(kButtonOutline, 0.0f), Math::Matrix());
    // A button 12 by 16 gives s = 6 and h = 3: an arrow 6 wide and 3 high, its tip pointing down
    // from the centre.
    const float s = std::min(6.0f, std::min(a, button.Height()) / 2.0f);
    const float h = s / 2.0f;
    const Math::Point centre = button.Center();
    const Math::Point arrow[] = {Math::Point(centre.x - h, centre.y),
                                 Math::Point(centre.x + h, centre.y),
                                 Math::Point(centre.x, centre.y - h)};
    surface.FillPolygon(arrow, surface.CreateBrush(kArrow), Math::Matrix());
    // The caller's transform comes back, otherwise whatever is drawn next on the surface would be
    // turned as well.
    surface.Transform() = saved;
    surface.ApplyTransform();
}

uint32_t ChoiceWidgetAnnotation::SetText(const std::u16string& text) {
    // Equal text leaves the appearance and the modified mark alone, so setting the same text again
    // causes no change to save.
    if (text == GetText())
        return GetLength();
    const uint32_t length = VariableText::SetText(text);
    InvalidateAppearance();
    SetModified(true);
    return length;
}

bool ChoiceWidgetAnnotation::IsEditable() const {
    const std::shared_ptr<ChoiceFormField> field = ChoiceField();
    return field != nullptr && (field->GetFlags() & kEdit) != 0;
}

void ChoiceWidgetAnnotation::SetEditable(bool editable) {
    const std::shared_ptr<ChoiceFormField> field = ChoiceField();
    if (field == nullptr)
        return;
    const uint32_t flags = field->GetFlags();
    // The flag belongs to the field, so every widget of the field sees the change; the other flags
    // are kept.
    field->SetFlags(editable ? flags | kEdit : flags & ~kEdit);
    SetModified(true);
}

}  // namespace Core
