/*
 * Keeps a comment on the page, its pop-up note and the note's window in step, and offers the
 * comment's data as editable properties. Windows are borrowed from a pool that the document view
 * supplies, held while the note is open and then given back. User actions change the engine
 * objects first, then the window, then record or mark the edit. SetPageView works the other way
 * round: it brings the window into line with whatever state the engine objects have reached, for
 * instance after undo. The callout geometry works in whole view pixels, while the stored
 * rectangles are in page coordinates.
 */
#include "app/annotations/gui_markup_annotation.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "app/annotations/markup_dialog_pool.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/panes/properties/weak_owner_binding.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/document_views/clipboard_exchange.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_view.h"
#include "common/localization/localization.h"
#include "common/system/system_helpers.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/actions/annotation_actions.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/page/elements/draw_context.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/surface.h"
#include "engine/syntax/objects/pdf_date.h"
#include "engine/syntax/objects/pdf_text_string.h"

namespace {

// Text ids for Localization::LoadText. The loaded text is also the key by which FindGroup finds a
// group, so a group must be built and looked up with the same id.
constexpr uint32_t kTypeText = 6837;
constexpr uint32_t kInfoText = 6879;
constexpr uint32_t kAuthorText = 6877;
constexpr uint32_t kSubjectText = 6878;
constexpr uint32_t kAppearanceText = 6820;
constexpr uint32_t kOpacityText = 6876;
constexpr uint32_t kColorText = 6875;
constexpr uint32_t kModifyText = 6881;
constexpr uint32_t kCreatedText = 6880;

// Halves go away from zero whatever the current rounding mode: 2.5 becomes 3 and -2.5 becomes -3.
int32_t RoundHalfAway(float value) {
    return static_cast<int32_t>(std::lround(value));
}

double Distance(const POINT& a, const POINT& b) {
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

// The angle the segment (p, q) subtends at g.
double Subtended(const POINT& g, const POINT& p, const POINT& q) {
    const double ux = p.x - g.x, uy = p.y - g.y, vx = q.x - g.x, vy = q.y - g.y;
    const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
    // When g lies on an end of the segment there is no angle. Zero avoids the division and lets a
    // side with a real angle win.
    if (lengths == 0.0)
        return 0.0;
    // Rounding can push the quotient just past 1 or -1, where acos gives NaN, hence the clamp. The
    // result is in radians from 0 to pi: g (0,0), p (10,0), q (0,10) give acos(0), a right angle.
    return std::acos(std::clamp((ux * vx + uy * vy) / lengths, -1.0, 1.0));
}

// Writes the last two decimal digits with a leading zero: 7 gives "07" and 123 gives "23". The
// value must not be negative, or the characters fall below '0'.
std::u16string TwoDigits(int32_t value) {
    std::u16string text;
    text += static_cast<char16_t>(u'0' + (value / 10) % 10);
    text += static_cast<char16_t>(u'0' + value % 10);
    return text;
}

}  // namespace

GUIMarkupAnnotation::GUIMarkupAnnotation(std::shared_ptr<Core::MarkupAnnotation> annotation,
                                         BaseDocumentView* view)
    : GUIAnnotation(std::move(annotation)) {
    view_ = view;
    if (auto* editing = dynamic_cast<DocumentView*>(view))
        dialogPool_ = &editing->GetMarkupDialogsStore();
    UpdateNoteColor();
}

GUIMarkupAnnotation::~GUIMarkupAnnotation() {
    // The pool's item and its dialog can outlive this object, so the dialog is hidden and the item
    // released while the pointer to it is still held.
    if (HasWindow()) {
        if (popupItem_->dialog != nullptr)
            popupItem_->dialog->Hide();
        MarkupDialogPool::Release(*popupItem_);
    }
    popupItem_.reset();
    opacityChanged.disconnect_all_slots();
    authorChanged.disconnect_all_slots();
    subjectChanged.disconnect_all_slots();
}

std::shared_ptr<Core::MarkupAnnotation> GUIMarkupAnnotation::GetMarkupAnnotation() const {
    // The cast is unchecked. It holds because the constructor accepts nothing but a
    // MarkupAnnotation; a null annotation_ stays null, which callers test for.
    return std::static_pointer_cast<Core::MarkupAnnotation>(annotation_);
}

std::shared_ptr<Core::PopupAnnotation> GUIMarkupAnnotation::GetPopup() const {
    const std::shared_ptr<Core::MarkupAnnotation> markup = GetMarkupAnnotation();
    return markup != nullptr ? markup->GetPopup() : nullptr;
}

// Holding an item is not enough: one marked free no longer belongs to this comment, even if the
// pointer is still set.
bool GUIMarkupAnnotation::HasWindow() const {
    return popupItem_ != nullptr && !popupItem_->isFree;
}

MarkupDialog* GUIMarkupAnnotation::GetDialog() const {
    return HasWindow() ? popupItem_->dialog.get() : nullptr;
}

MarkupDialogsStore* GUIMarkupAnnotation::GetPool() const {
    return dialogPool_ != nullptr ? dialogPool_->get() : nullptr;
}

void GUIMarkupAnnotation::UpdateNoteColor() {
    // Replaces the alpha by 0x7F, about half transparent, so the page shows through the callout:
    // opaque red 0xFFFF0000 becomes 0x7FFF0000.
    if (annotation_ != nullptr && annotation_->GetColor() != nullptr)
        noteColor_ = (annotation_->GetColor()->ToRGB(0) & 0x00FFFFFFu) | 0x7F000000u;
    else
        noteColor_ = kDefaultNoteColor;
}

void GUIMarkupAnnotation::AcquireWindow(bool clamp) {
    MarkupDialogsStore* pool = GetPool();
    if (pool == nullptr)
        return;
    popupItem_ = pool->Acquire();
    // Claimed at once, because HasWindow relies on this flag.
    popupItem_->isFree = false;
    // An item without a dialog still counts as a window, so opening, closing and recording work
    // the same; only the dialog calls are left out.
    if (popupItem_->dialog == nullptr)
        return;
    popupItem_->dialog->Attach(this);
    if (clamp)
        popupItem_->dialog->RequestClamp();
    popupItem_->dialog->Place();
}

void GUIMarkupAnnotation::ReleaseWindow() {
    if (!HasWindow())
        return;
    // Callers that close a note have already set the pop-up to closed, so the dialog is placed
    // against the new state before it goes back to the pool.
    if (popupItem_->dialog != nullptr)
        popupItem_->dialog->Place();
    MarkupDialogPool::Release(*popupItem_);
    popupItem_.reset();
}

// Called after the toggle has been made, so wasOpen carries the state to go back to: opening a
// closed note passes false.
void GUIMarkupAnnotation::RecordPopupToggle(bool wasOpen) {
    const std::shared_ptr<Core::PopupAnnotation> popup = GetPopup();
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (popup == nullptr || document == nullptr)
        return;
    document->GetUndoHistory().Add(std::make_unique<Core::COpen_Popup_Annotation_Action>(
        false, GetPageIndex(), wasOpen, *popup));
    MarkRecordedEdit(false);
}

void GUIMarkupAnnotation::TogglePopup() {
    const std::shared_ptr<Core::PopupAnnotation> popup = GetPopup();
    // A comment without a pop-up takes the else branch, where the most that happens is that a held
    // window is given back; RecordPopupToggle then records nothing.
    if (popup != nullptr && !popup->IsOpen()) {
        // Without a pool of windows a closed note stays closed.
        if (GetPool() != nullptr) {
            // The note's colour is read again because the annotation's may have changed while the
            // note was closed.
            UpdateNoteColor();
            // The engine state changes before the window is acquired, since acquiring attaches and
            // places the dialog at once.
            popup->SetOpen(true);
            AcquireWindow(true);
            RecordPopupToggle(false);
        }
    } else {
        if (popup != nullptr)
            popup->SetOpen(false);
        if (HasWindow()) {
            ReleaseWindow();
            RecordPopupToggle(true);
        }
    }
    if (view_ != nullptr)
        view_->Invalidate();
}

void GUIMarkupAnnotation::SetNoteText(const std::u16string& text) {
    const std::shared_ptr<Core::MarkupAnnotation> markup = GetMarkupAnnotation();
    // Both texts are compared with their line ends made alike, so storing a note back with other
    // line breaks is no edit. Without this test, merely writing the same text back would change
    // the date and the author.
    if (markup == nullptr || ClipboardExchange::WithLineFeeds(text) ==
                                 ClipboardExchange::WithLineFeeds(markup->GetContents()))
        return;
    markup->SetContents(text);
    markup->SetModified(true);
    // Without a view or document the new text is kept, but date, author, edit mark and signal are
    // skipped.
    if (view_ == nullptr || view_->GetEngineDocument() == nullptr)
        return;
    markup->SetModificationDate(Core::PDFDate());
    // Whoever types in a note becomes its author.
    markup->SetAuthor(Core::EncodeTextString(SystemHelpers::GetCurrentUserName()));
    MarkEdited(true);
    authorChanged();
}

// Takes the rectangle in page coordinates. While dragging it adds no move action itself;
// RecordPopupMove does that with the rectangle from before the drag.
void GUIMarkupAnnotation::StorePopupRect(const Math::Rectangle& pageRect, bool dragging) {
    const std::shared_ptr<Core::PopupAnnotation> popup = GetPopup();
    if (popup == nullptr || view_ == nullptr || view_->GetEngineDocument() == nullptr)
        return;
    popup->SetRect(pageRect);
    popup->SetModified(true);
    // The comment that owns the pop-up is marked as well, not just the pop-up whose rectangle
    // changed.
    if (annotation_ != nullptr)
        annotation_->SetModified(true);
    if (dragging)
        MarkRecordedEdit(true);
    else
        MarkEdited(true);
}

void GUIMarkupAnnotation::RecordPopupMove(const Math::Rectangle& oldRect) {
    const std::shared_ptr<Core::PopupAnnotation> popup = GetPopup();
    Core::Document* document = view_ != nullptr ? view_->GetEngineDocument() : nullptr;
    if (popup == nullptr || document == nullptr)
        return;
    // The pop-up already holds its new place here, so the action needs only the old one. A drag
    // that ends exactly where it began leaves no undo step.
    const Math::Rectangle& now = popup->GetRect();
    if (now.left == oldRect.left && now.right == oldRect.right && now.top == oldRect.top &&
        now.bottom == oldRect.bottom)
        return;
    document->GetUndoHistory().Add(
        std::make_unique<Core::CMove_Annotation_Action>(false, GetPageIndex(), oldRect, *popup));
    MarkRecordedEdit(false);
}

bool GUIMarkupAnnotation::MayAnnotate(bool report) const {
    const std::shared_ptr<DocumentController> controller =
        view_ != nullptr ? view_->GetDocument() : nullptr;
    // Without a view or a controller there are no permissions to ask, and the edit is allowed. The
    // report flag is handed on to the check unchanged.
    return controller == nullptr ||
           controller->GetPermissions().IsAllowed(PermissionKind::ModifyAnnotations, report);
}

void GUIMarkupAnnotation::SetPageView(std::shared_ptr<PageView> pageView) {
    // A null page view is ignored and the previous one stays in use.
    if (pageView == nullptr)
        return;
    pageView_ = std::move(pageView);
    if (view_ != nullptr) {
        Core::Document* document = view_->GetEngineDocument();
        const int32_t index = pageView_->PageIndex();
        // An index outside the document leaves page_ as it was, and Find is not asked for it.
        if (document != nullptr && index >= 0 && index < document->GetPageCount())
            page_ = document->GetPageRepository().Find(index);
    }
    const std::shared_ptr<Core::PopupAnnotation> popup = GetPopup();
    // No branch from here on records an undo step: the window only follows a state that was
    // changed elsewhere, so undo itself can lead here without adding to the history.
    if (HasWindow()) {
        // A pop-up closed by undo or redo, or a comment deleted so, gives its window back.
        if (popup == nullptr || !popup->IsOpen() || IsDeleted())
            ReleaseWindow();
        else if (popupItem_->dialog != nullptr)
            popupItem_->dialog->Place();
        return;
    }
    if (popup != nullptr && popup->IsOpen() && !IsDeleted()) {
        UpdateNoteColor();
        // Opened without a clamp request, unlike in TogglePopup: the note was already open and the
        // user did not just ask for it.
        AcquireWindow(false);
    }
}

bool GUIMarkupAnnotation::Delete() {
    const std::shared_ptr<Core::MarkupAnnotation> markup = GetMarkupAnnotation();
    if (markup == nullptr || page_ == nullptr)
        return false;
    page_->GetAnnotationsManager().DeleteMarkup(markup);
    // The result is read back from the annotation, not assumed. The window is given back either
    // way.
    const bool deleted = markup->IsDeleted();
    ReleaseWindow();
    return deleted;
}

bool GUIMarkupAnnotation::DrawAppearance(Graphics::Surface& surface) {
    if (!IsVisible() || annotation_ == nullptr)
        return false;
    const bool force = view_ != nullptr && view_->IsEditMode();
    surface.SaveState();
    // With the device matrix applied, the annotation draws in page coordinates. RestoreState must
    // follow, or whatever is drawn next on this surface would be transformed too.
    surface.Transform() = GetDeviceMatrix();
    surface.ApplyTransform();
    Core::DrawContext context(&surface, Math::Rectangle(), false);
    annotation_->Draw(context, force);
    surface.RestoreState();
    // True means that drawing was attempted, not that the annotation painted anything.
    return true;
}

// Shared by the opacity, author and subject setters, which call it after storing the value and
// before firing their signal, so listeners find the edit already marked.
void GUIMarkupAnnotation::ApplyChange() {
    // Some engine setters only stamp the date: the next save must write the annotation.
    if (annotation_ != nullptr)
        annotation_->SetModified(true);
    MarkEdited(true);
}

void GUIMarkupAnnotation::SetColor(uint32_t color) {
    GUIAnnotation::SetColor(color);
    // Has to follow the base call, since it derives the note's colour from the one stored in the
    // annotation. An open dialog is then given the same derived colour.
    UpdateNoteColor();
    if (HasWindow() && popupItem_->dialog != nullptr)
        popupItem_->dialog->SetColor(noteColor_);
    MarkEdited(false);
}

void GUIMarkupAnnotation::SetOpacity(int32_t percent) {
    const std::shared_ptr<Core::MarkupAnnotation> markup = GetMarkupAnnotation();
    if (markup == nullptr)
        return;
    // Percent is limited before it is scaled: 150 is stored as 1.0 and -5 as 0.0.
    markup->SetOpacity(static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f);
    // The appearance is rebuilt after the new opacity is stored, because DrawAppearance draws the
    // annotation and not this value.
    markup->UpdateAppearance();
    ApplyChange();
    opacityChanged();
}

int32_t GUIMarkupAnnotation::GetOpacity() const {
    const std::shared_ptr<Core::MarkupAnnotation> markup = GetMarkupAnnotation();
    // A stored opacity need not be a whole percentage: 0.125 gives 12.5 and reads as 13.
    return markup != nullptr ? RoundHalfAway(markup->GetOpacity() * 100.0f) : 0;
}

std::u16string GUIMarkupAnnotation::GetAuthor() const {
    const std::shared_ptr<Core::MarkupAnnotation> markup = GetMarkupAnnotation();
    return markup != nullptr ? Core::DecodeTextString(markup->GetAuthor()) : std::u16string();
}

void GUIMarkupAnnotation::SetAuthor(std::u16string author) {
    const std::shared_ptr<Core::MarkupAnnotation> markup = GetMarkupAnnotation();
    if (markup == nullptr)
        return;
    // The engine keeps the author as an encoded PDF text string; GetAuthor decodes it again.
    // Setting the same name still counts as an edit, unlike in SetNoteText.
    markup->SetAuthor(Core::EncodeTextString(author));
    ApplyChange();
    authorChanged();
}

std::u16string GUIMarkupAnnotation::GetSubject() const {
    const std::shared_ptr<Core::MarkupAnnotation> markup = GetMarkupAnnotation();
    return markup != nullptr ? Core::DecodeTextString(markup->GetSubject()) : std::u16string();
}

void GUIMarkupAnnotation::SetSubject(std::u16string subject) {
    const std::shared_ptr<Core::MarkupAnnotation> markup = GetMarkupAnnotation();
    if (markup == nullptr)
        return;
    markup->SetSubject(Core::EncodeTextString(subject));
    ApplyChange();
    subjectChanged();
}

std::u16string GUIMarkupAnnotation::GetCreationDateText() const {
    const std::shared_ptr<Core::MarkupAnnotation> markup = GetMarkupAnnotation();
    int32_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (markup != nullptr && markup->GetCreationDate() != nullptr) {
        // The stored fields are shown as they are, with no change of time zone here.
        const Core::PDFDate& date = *markup->GetCreationDate();
        day = date.GetDay();
        month = date.GetMonth();
        year = date.GetYear();
        hour = date.GetHour();
        minute = date.GetMinute();
        second = date.GetSecond();
    } else {
        // Without a creation date the current local time stands in, so two readings can differ.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        day = local.tm_mday;
        // tm_mon counts from 0 and tm_year from 1900.
        month = local.tm_mon + 1;
        year = local.tm_year + 1900;
        hour = local.tm_hour;
        minute = local.tm_min;
        second = local.tm_sec;
    }
    // Century and year are padded separately: 1905 gives "19" and "05", so the zero is kept.
    std::u16string yearText = TwoDigits(year / 100) + TwoDigits(year % 100);
    return TwoDigits(day) + u"." + TwoDigits(month) + u"." + yearText + u" " + TwoDigits(hour) +
           u":" + TwoDigits(minute) + u":" + TwoDigits(second);
}

int32_t GUIMarkupAnnotation::Middle(int32_t a, int32_t b) {
    // The half is cut toward zero: 0 and 5 give 2, -5 and 0 give -2. The order of the arguments
    // makes no difference.
    return static_cast<int32_t>(static_cast<double>(a) + (b - a) * 0.5);
}

POINT GUIMarkupAnnotation::Nearest(const POINT& point, std::span<const POINT> candidates) {
    // Needs at least one candidate, as front() of an empty span is undefined. The strict
    // comparison below lets the earlier of two equally near points win.
    POINT best = candidates.front();
    double nearest = Distance(best, point);
    for (const POINT& candidate : candidates) {
        const double d = Distance(candidate, point);
        if (d < nearest) {
            nearest = d;
            best = candidate;
        }
    }
    return best;
}

POINT GUIMarkupAnnotation::GetCalloutAnchor(const POINT& a1, const POINT& a2, const POINT& q1,
                                            const POINT& q2) const {
    const POINT centre{Middle(q1.x, q2.x), Middle(q1.y, q2.y)};
    const int32_t midX = Middle(a1.x, a2.x);
    const int32_t midY = Middle(a1.y, a2.y);
    // The four corners, then the middles of the four edges. For a box from (0,0) to (20,10) and a
    // note centred at (150,50), the corner (20,10) is nearest and becomes the tip of the callout.
    const POINT candidates[] = {a1,           a2,           {a1.x, a2.y}, {a2.x, a1.y},
                                {a1.x, midY}, {a2.x, midY}, {midX, a1.y}, {midX, a2.y}};
    return Nearest(centre, candidates);
}

// Joins g to the side of the note that it sees under the widest angle. The comparisons need q1 to
// have the smaller x and y. With g (20,10), q1 (100,0) and q2 (200,100), the left side X1 spans
// about 55 degrees, X2 30, Y2 22 and Y1 4, so the triangle is (20,10), (100,100), (100,0).
std::array<POINT, 3> GUIMarkupAnnotation::CalloutTriangle(const POINT& g, const POINT& q1,
                                                          const POINT& q2) {
    // The sides in the order of the tie-break: Y2, X1, Y1, X2.
    const std::array<std::array<POINT, 2>, 4> sides = {{{{{q1.x, q2.y}, {q2.x, q2.y}}},
                                                        {{{q1.x, q2.y}, {q1.x, q1.y}}},
                                                        {{{q1.x, q1.y}, {q2.x, q1.y}}},
                                                        {{{q2.x, q1.y}, {q2.x, q2.y}}}}};
    // These names index both sides and angles, so they must keep the order of the array above.
    enum { Y2, X1, Y1, X2 };
    std::array<double, 4> angles{};
    for (size_t i = 0; i < sides.size(); ++i)
        angles[i] = Subtended(g, sides[i][0], sides[i][1]);
    // Beyond a corner the two far sides are out.
    if (g.x > q2.x && g.y > q2.y) {
        // From here a far side can look wider than a near one; choosing it would draw the callout
        // across the note.
        angles[Y1] = angles[X1] = 0.0;
    } else if (g.x < q1.x && g.y > q2.y) {
        angles[Y1] = angles[X2] = 0.0;
    } else if (g.x > q2.x && g.y < q1.y) {
        angles[X1] = angles[Y2] = 0.0;
    } else if (g.x < q1.x && g.y < q1.y) {
        angles[X2] = angles[Y2] = 0.0;
    }
    // Only a strictly wider angle replaces the base, so ties go to the earlier side, and Y2 is
    // used if all angles are zero.
    size_t base = 0;
    for (size_t i = 1; i < angles.size(); ++i) {
        if (angles[i] > angles[base])
            base = i;
    }
    return {g, sides[base][0], sides[base][1]};
}

std::array<POINT, 3> GUIMarkupAnnotation::GetCalloutTriangle() const {
    const Math::Matrix m = GetDeviceMatrix();
    Math::Rectangle a = GetRect();
    // Comment and note go through the same matrix before rounding, so the anchor and the sides are
    // compared in the same view pixels.
    m.TransformRectangle(a);
    const POINT a1{RoundHalfAway(a.left), RoundHalfAway(a.bottom)};
    const POINT a2{RoundHalfAway(a.right), RoundHalfAway(a.top)};
    Math::Rectangle q;
    if (const std::shared_ptr<Core::PopupAnnotation> popup = GetPopup()) {
        q = popup->GetRect();
        m.TransformRectangle(q);
    }
    const POINT q1{RoundHalfAway(q.left), RoundHalfAway(q.bottom)};
    const POINT q2{RoundHalfAway(q.right), RoundHalfAway(q.top)};
    return CalloutTriangle(GetCalloutAnchor(a1, a2, q1, q2), q1, q2);
}

void GUIMarkupAnnotation::DrawPopupCallout(Graphics::Surface& surface) {
    const std::shared_ptr<Core::PopupAnnotation> popup = GetPopup();
    // HasWindow is tested first because the last condition dereferences popupItem_. An item
    // without a dialog is not treated as outside.
    if (!HasWindow() || popup == nullptr || !popup->IsOpen() || !IsSelected() || !IsViewActive() ||
        (popupItem_->dialog != nullptr && popupItem_->dialog->IsOutside()))
        return;
    const std::array<POINT, 3> triangle = GetCalloutTriangle();
    std::vector<Math::Point> points;
    for (const POINT& p : triangle)
        points.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    // The triangle is already in view pixels; any transform left on the surface would move it a
    // second time. The identity is therefore set for the fill and undone afterwards.
    const Math::Matrix identity;
    surface.SaveState();
    surface.Transform() = identity;
    surface.ApplyTransform();
    surface.FillPolygon(points, surface.CreateBrush(noteColor_), identity);
    surface.RestoreState();
}

std::shared_ptr<PropertyGroup> GUIMarkupAnnotation::FindGroup(const Properties& properties,
                                                              uint32_t titleText) {
    // List 0 is the one BuildPropertyList creates. The result is null when that list or a group
    // with this title does not exist.
    const std::shared_ptr<PropertyList> list = properties.FindList(0);
    return list != nullptr ? list->FindGroup(Localization::LoadText(titleText)) : nullptr;
}

std::shared_ptr<PropertyList> GUIMarkupAnnotation::BuildPropertyList() {
    auto list = std::make_shared<PropertyList>(0);
    const WeakOwnerBinding<GUIMarkupAnnotation> owner(
        std::static_pointer_cast<GUIMarkupAnnotation>(shared_from_this()));

    // This group is added empty, but it can be found by its title through FindGroup.
    list->AddGroup(std::make_shared<PropertyGroup>(Localization::LoadText(kTypeText)));

    auto info = std::make_shared<PropertyGroup>(Localization::LoadText(kInfoText));
    info->AddProperty(MakeProperty<std::u16string>(
        Localization::LoadText(kAuthorText), owner.Signal(&GUIMarkupAnnotation::authorChanged),
        owner.Getter(&GUIMarkupAnnotation::GetAuthor),
        owner.Setter<std::u16string>(&GUIMarkupAnnotation::SetAuthor)));
    info->AddProperty(MakeProperty<std::u16string>(
        Localization::LoadText(kSubjectText), owner.Signal(&GUIMarkupAnnotation::subjectChanged),
        owner.Getter(&GUIMarkupAnnotation::GetSubject),
        owner.Setter<std::u16string>(&GUIMarkupAnnotation::SetSubject)));
    list->AddGroup(info);

    auto appearance = std::make_shared<PropertyGroup>(Localization::LoadText(kAppearanceText));
    appearance->AddProperty(MakeProperty<int32_t>(
        Localization::LoadText(kOpacityText), owner.Signal(&GUIMarkupAnnotation::opacityChanged),
        owner.Getter(&GUIMarkupAnnotation::GetOpacity),
        owner.Setter<int32_t>(&GUIMarkupAnnotation::SetOpacity)));
    // Colour is read, set and announced through GUIAnnotation's members; the other editable values
    // use signals of this class.
    appearance->AddProperty(MakeProperty<uint32_t>(
        Localization::LoadText(kColorText), owner.Signal(&GUIAnnotation::changed),
        owner.Getter(&GUIAnnotation::GetColor), owner.Setter<uint32_t>(&GUIAnnotation::SetColor)));
    list->AddGroup(appearance);

    auto modify = std::make_shared<PropertyGroup>(Localization::LoadText(kModifyText));
    // Has neither a setter nor a signal, so a display of it is not told of changes and must read
    // it again.
    modify->AddProperty(MakeReadOnlyProperty<std::u16string>(
        Localization::LoadText(kCreatedText),
        owner.Getter(&GUIMarkupAnnotation::GetCreationDateText)));
    list->AddGroup(modify);
    return list;
}

std::shared_ptr<Properties> GUIMarkupAnnotation::BuildProperties() {
    auto properties = std::make_shared<Properties>();
    properties->AddList(BuildPropertyList());
    return properties;
}
