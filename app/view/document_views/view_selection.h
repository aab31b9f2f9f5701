#pragma once

#include <cstdint>

#include <wx/image.h>

#include "common/timers/timer.h"
#include "common/timers/timer_event_handler.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/win_structs.h"

class BaseDocumentView;

namespace Core {
class Document;
}
class PageManager;
class PageView;

namespace Graphics {
class Surface;
}

// A rubber band drawn with the mouse: the rectangle between the press and the last point, in
// client pixels, kept inside the client area.
class BaseSelection {
public:
    virtual ~BaseSelection() = default;

    virtual void Begin(const POINT& point, int32_t pageIndex);
    // Ignored (false) unless a band is being drawn; the point is clamped to 0..max.
    virtual bool Update(const POINT& point, int32_t maxX, int32_t maxY);
    // The band is finished at the point; true when it spans an area.
    virtual bool End(const POINT& point, int32_t maxX, int32_t maxY);
    virtual void Paint(Graphics::Surface&) {}
    virtual bool Reset();

    bool IsActive() const noexcept { return active_; }
    bool IsFlashing() const noexcept { return flash_; }
    const POINT& GetStart() const noexcept { return start_; }
    const POINT& GetCurrent() const noexcept { return current_; }
    const Math::Rectangle& GetRectangle() const noexcept { return rectangle_; }

protected:
    void SetFlash(bool flash) noexcept { flash_ = flash; }

private:
    bool active_ = false;
    bool flash_ = false;
    POINT start_{0, 0};
    POINT current_{0, 0};
    Math::Rectangle rectangle_{0.0f, 0.0f, 0.0f, 0.0f};
};

// The band of a tool that works on one page (links, stamps, shapes, fields), painted over the
// part of that page it covers.
class ViewSelection : public BaseSelection {
public:
    static constexpr uint32_t kPenColour = 0xFFC8C8FFu;
    static constexpr uint32_t kBrushColour = 0x7DC8C8FFu;

    explicit ViewSelection(BaseDocumentView& view) : view_(view) {}

    void Begin(const POINT& point, int32_t pageIndex) override;
    bool Reset() override;
    virtual void Draw(Graphics::Surface& surface, PageManager& pages);

    int32_t GetPageIndex() const noexcept { return pageIndex_; }
    // The band's part over the page view, rounded to whole client pixels; false when the band
    // misses the page.
    bool GetWindowRect(const PageView& pageView, RECT& out) const;
    // The same part in the page's own space.
    bool GetPageRect(const PageView& pageView, Math::Rectangle& out) const;

protected:
    BaseDocumentView& GetView() const noexcept { return view_; }
    // The band's part over the page view's visible rectangle; false when it is empty.
    bool Intersect(const PageView& pageView, Math::Rectangle& out) const;

private:
    BaseDocumentView& view_;
    int32_t pageIndex_ = -1;
};

// The snapshot tool's band: inverted while drawn; once finished with an area, shown inverted a
// while longer and the user told that the picture is on the clipboard.
class Snapshot : public TimerEventHandler, public ViewSelection {
public:
    static constexpr uint32_t kFinishDelay = 100;
    static constexpr uint32_t kFlashTime = 1300;
    static constexpr uint32_t kCopiedText = 2592;

    explicit Snapshot(BaseDocumentView& view, void* timerOwner = nullptr)
        : ViewSelection(view), timer_(*this, timerOwner) {}

    bool End(const POINT& point, int32_t maxX, int32_t maxY) override;
    bool Reset() override;
    void Draw(Graphics::Surface& surface, PageManager& pages) override;
    // First tick: the band flashes and the message is shown; the next one ends it.
    void OnTimer(Timer& timer) override;

    bool IsShown() const noexcept { return shown_; }
    const Timer& GetTimer() const noexcept { return timer_; }
    // What the user is told, in its modal dialog; replaced by tests.
    using Notifier = void (*)();
    static void SetNotifier(Notifier notifier);

    // The band's pixels of every page under it, at the zoom and turn of the view, from the
    // pages' cached rasters; black where no page lies.
    static wxImage MakeBitmap(const Snapshot& snapshot, Core::Document& document,
                              PageManager& pages, float zoom, float rotation);

private:
    bool shown_ = false;
    Timer timer_;
};
