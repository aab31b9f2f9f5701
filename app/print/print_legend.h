#pragma once

#include <wx/window.h>

class wxMemoryDC;
class wxStaticText;

// The print preview's legend: the labels "Paper Border", "Blank area" and "Outside the paper"
// with, left of each, a sample drawn with the shared paper-border pen, blank-area brush and
// outside-paper brush that the preview paints with.
class PrintLegend final : public wxWindow {
public:
    explicit PrintLegend(wxWindow* parent);

    // The three samples, placed by the first label: a line through the middle of the box left
    // of it, then the box 20 pixels lower filled with the blank-area brush over white, then 23
    // pixels lower still with the outside-paper brush over white (pixels at 96 dpi).
    void DrawSamples(wxMemoryDC& dc);
    // The first sample's box, once the legend is measured.
    wxRect GetSampleBox() const;

private:
    wxSize DoGetBestSize() const override;
    void OnPaint();

    wxStaticText* border_;
    wxStaticText* blank_;
    wxStaticText* outside_;
};
