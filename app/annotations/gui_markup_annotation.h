#pragma once

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "app/annotations/gui_annotation.h"
#include "engine/base/geometry/win_structs.h"

class MarkupDialog;
struct MarkupDialogSlot;
class MarkupDialogsStore;
class PropertyList;

namespace Core {
class MarkupAnnotation;
class PopupAnnotation;
}  // namespace Core

// What every comment on the page shares: its pop-up note in a window of the view's pool, the
// translucent callout from the selected annotation to its open note, opacity, author, subject
// and creation date, and the common rows of the properties pane. Author and subject are PDF
// text strings (PDFDocEncoding or UTF-16BE), read and written as such. The subclasses draw.
class GUIMarkupAnnotation : public GUIAnnotation {
public:
    // The callout's colour of an annotation without colour.
    static constexpr uint32_t kDefaultNoteColor = 0xB2FFC768;

    GUIMarkupAnnotation(std::shared_ptr<Core::MarkupAnnotation> annotation, BaseDocumentView* view);
    ~GUIMarkupAnnotation() override;

    // Keeps the record, then places the held window again, or shows the window of a pop-up
    // saved open (no undo record).
    void SetPageView(std::shared_ptr<PageView> pageView) override;
    void Draw(Graphics::Surface& surface) override = 0;
    bool Delete() override;
    void Activate() override { TogglePopup(); }
    // The engine's drawing through the page-to-view matrix, hidden annotations too under the
    // Edit tool; false only for an object the manager hides.
    bool DrawAppearance(Graphics::Surface& surface) override;
    void SetColor(uint32_t color) override;
    virtual void SetViewActive(bool active) { viewActive_ = active; }
    virtual bool IsViewActive() const { return viewActive_; }
    // Set on a comment a tool of the view has just made, never on one read from the file.
    void SetNew(bool isNew) noexcept { new_ = isNew; }
    bool IsNew() const noexcept { return new_; }
    // Percent, clamped to 0 to 100, stored as CA.
    virtual void SetOpacity(int32_t percent);
    // The point of the annotation (a1 top-left, a2 bottom-right) where the callout to the
    // pop-up (q1, q2) starts, in view pixels: the nearest corner or edge midpoint.
    virtual POINT GetCalloutAnchor(const POINT& a1, const POINT& a2, const POINT& q1,
                                   const POINT& q2) const;

    // Opens (undoable) or closes the pop-up note.
    void TogglePopup();
    // The note's window typed a new text: Contents, and while the view has its document the
    // modification date (now), the author (the logged-on user) and the modified flags.
    // Nothing when the text is the one held (line ends aside).
    void SetNoteText(const std::u16string& text);
    // The pop-up's rectangle in page space, written back from its window; the document and the
    // page are marked changed. Nothing without a document in the view. `dragging`: a step of
    // a drag, whose end records the whole move as an undo step.
    void StorePopupRect(const Math::Rectangle& pageRect, bool dragging = false);
    // One undoable move of the pop-up from where a drag of its window began.
    void RecordPopupMove(const Math::Rectangle& oldRect);
    // Whether the document lets the user change comments (a refusal is told when asked).
    bool MayAnnotate(bool report) const;
    void UpdateNoteColor();
    uint32_t GetNoteColor() const noexcept { return noteColor_; }
    // The filled callout; nothing unless the window is held and shown, the pop-up open, the
    // object selected and the view active.
    void DrawPopupCallout(Graphics::Surface& surface);
    // The callout's apex and the two ends of its base.
    std::array<POINT, 3> GetCalloutTriangle() const;
    // The triangle for rectangles already in view pixels (corners rounded).
    static std::array<POINT, 3> CalloutTriangle(const POINT& anchor, const POINT& q1,
                                                const POINT& q2);
    std::shared_ptr<Core::PopupAnnotation> GetPopup() const;
    std::shared_ptr<Core::MarkupAnnotation> GetMarkupAnnotation() const;
    // Whether a window of the pool shows the note now.
    bool HasWindow() const;
    // The window held; null without one.
    MarkupDialog* GetDialog() const;
    // The pool the object takes its windows from; the editing view's own unless set here.
    void SetDialogPool(std::shared_ptr<MarkupDialogsStore>* pool) noexcept { dialogPool_ = pool; }

    int32_t GetOpacity() const;
    std::u16string GetAuthor() const;
    void SetAuthor(std::u16string author);
    std::u16string GetSubject() const;
    void SetSubject(std::u16string subject);
    // DD.MM.YYYY HH:MM:SS; the current local time without a creation date.
    std::u16string GetCreationDateText() const;

    // The common rows in one list (id 0): Type (empty), Info, Appearance, Modify.
    std::shared_ptr<Properties> BuildProperties();

    boost::signals2::signal<void()> opacityChanged;
    boost::signals2::signal<void()> authorChanged;
    boost::signals2::signal<void()> subjectChanged;

protected:
    // Of the candidates, the nearest to the point; ties keep the earlier one.
    static POINT Nearest(const POINT& point, std::span<const POINT> candidates);
    // The middle of two pixel coordinates, truncated toward zero.
    static int32_t Middle(int32_t a, int32_t b);
    // The list of id 0 of a set and its group of the UI text; null when either is missing.
    static std::shared_ptr<class PropertyGroup> FindGroup(const Properties& properties,
                                                          uint32_t titleText);
    // After a setter: repaint, document changed, then the caller fires its signals.
    void ApplyChange();

private:
    std::shared_ptr<PropertyList> BuildPropertyList();
    MarkupDialogsStore* GetPool() const;
    // Takes a window of the pool and places it over the open pop-up.
    void AcquireWindow(bool clamp);
    // Places the window (which hides itself) and gives it back to the pool.
    void ReleaseWindow();
    void RecordPopupToggle(bool wasOpen);

    bool viewActive_ = false;

    bool new_ = false;
    std::shared_ptr<MarkupDialogSlot> popupItem_;
    std::shared_ptr<MarkupDialogsStore>* dialogPool_ = nullptr;
    uint32_t noteColor_ = kDefaultNoteColor;
};
