#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/timers/timer.h"
#include "common/timers/timer_event_handler.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/win_structs.h"

class DocumentView;
class PageView;

// The freehand drawing tool of the document view. While the left button is held it collects
// each stroke's points in the page's own coordinates and has the view draw the stroke over
// its last frame; the strokes of one page gather until the user pauses (2 s without a new
// stroke, the button up) or starts on another page, and then become one ink annotation. The
// pencil also keeps the drawing settings, stored for the user at every change. GUI thread
// only.
class Pencil : public TimerEventHandler {
public:
    // The settings, in their stored order.
    struct Params {
        // A colour reference: red in the lowest byte; only the low 24 bits are kept.
        int32_t Color = 255;
        // The stroke width in pixels.
        float Width = 1.0f;
        // In percent.
        int32_t Opacity = 100;

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);
    };
    using Stroke = std::vector<Math::Point>;

    // The stored settings' key and value under HKEY_CURRENT_USER.
    static constexpr const char16_t* kSettingsKey =
        u"Software\\Vorla Office Vovodoz\\Settings\\Annotation Settings";
    static constexpr const char16_t* kSettingsValue = u"Pencil";
    // The pause after which the strokes become an annotation.
    static constexpr uint32_t kCommitMilliseconds = 2000;

    // Loads the stored settings.
    explicit Pencil(DocumentView& view);
    ~Pencil() override;
    Pencil(const Pencil&) = delete;
    Pencil& operator=(const Pencil&) = delete;

    // A new stroke at the window point on the page view; nothing without one.
    void StartStroke(const POINT& point, const std::shared_ptr<PageView>& pageView);
    // The point added to the stroke being drawn; the window band of the new segment (with the
    // pen's width around it) to be drawn again, or an empty band without a stroke.
    RECT AddPoint(const POINT& point);
    // The strokes become an ink annotation on their page when it is laid out; then they are
    // dropped.
    void Finish();
    void OnTimer(Timer& timer) override;

    // Set while the left button is held: the timer then waits.
    void SetDrawing(bool drawing) noexcept { drawing_ = drawing; }
    bool IsDrawing() const noexcept { return drawing_; }
    // The tool's end commits what was drawn.
    void CommitStroke() { Finish(); }

    // Each setter stores the settings at once.
    void SetColor(int32_t color);
    void SetOpacity(int32_t opacity);
    void SetWidth(float width);
    const Params& GetParams() const noexcept { return params_; }

    const std::vector<std::shared_ptr<Stroke>>& GetStrokes() const noexcept { return strokes_; }
    int32_t GetCurrentStroke() const noexcept { return currentStroke_; }
    const std::shared_ptr<PageView>& GetPageView() const noexcept { return pageView_; }
    bool IsTimerActive() const noexcept { return timer_.IsActive(); }
    // The pen of the live strokes: the width truncated, at least one pixel is not asked.
    int32_t PenWidth() const noexcept { return static_cast<int32_t>(params_.Width); }

    // The strokes in window pixels, as the view draws them over its frame.
    std::vector<std::vector<POINT>> WindowStrokes() const;

    // The stored settings; false (and the params as they were) when there are none or they do
    // not read.
    static bool LoadParams(Params& params);
    // The settings stored; false when they could not be written.
    static bool SaveParams(const Params& params);
    // The stored form: a binary archive holding the params.
    static std::string Serialize(const Params& params);
    static bool Deserialize(const std::string& bytes, Params& params);

private:
    DocumentView& view_;
    std::vector<std::shared_ptr<Stroke>> strokes_;
    int32_t currentStroke_ = -1;
    Timer timer_;
    std::shared_ptr<PageView> pageView_;
    bool drawing_ = false;
    Params params_;
};
