/*
 * Builds a small window of three text labels and paints a sample to the left of each. The
 * constructor fixes only the labels' positions. The best-size query then gives them their sizes,
 * and the sample geometry is read back from the first label, so measuring has to come before
 * painting. Each paint clears a buffer to the parent's background and draws the samples into it.
 */
#include "app/print/print_legend.h"

#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>

#include <algorithm>
#include <utility>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/print/one_line_label.h"
#include "app/print/unmeasured.h"
#include "app/shell/ui_images/shared_drawing_objects.h"
#include "common/localization/localization.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_pen.h"

namespace {

constexpr uint32_t kBlankAreaText = 5175;
constexpr uint32_t kOutsideText = 5176;
constexpr uint32_t kPaperBorderText = 5177;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

// Splits a colour packed as 0xAARRGGBB, with alpha passed last: 0x80FF0000 becomes red 255, green
// 0, blue 0, alpha 128.
wxColour ColourOf(uint32_t argb) {
    return wxColour(static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                    static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24));
}

}  // namespace

PrintLegend::PrintLegend(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const int left = FromDIP(40);
    // Measured with the legend, when its window's sizers measure every control: a label
    // measured before the window's other controls are made has its style worked out again with
    // each of them.
    border_ = MakeControl<OneLineLabel>(this, wxID_ANY, Text(kPaperBorderText), wxPoint(left, 2));
    blank_ = MakeControl<OneLineLabel>(this, wxID_ANY, Text(kBlankAreaText),
                                       wxPoint(left, 2 + FromDIP(20)));
    // 43 is the sum of the 20 and 23 steps in DrawSamples; change them together or the samples
    // drift from their labels.
    outside_ = MakeControl<OneLineLabel>(this, wxID_ANY, Text(kOutsideText),
                                         wxPoint(left, 2 + FromDIP(43)));
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
}

// Although const, this resizes the child labels, and GetSampleBox depends on that.
wxSize PrintLegend::DoGetBestSize() const {
    // The labels take their sizes here, which the samples are placed by.
    int width = 0;
    int bottom = 0;
    for (wxStaticText* label : {border_, blank_, outside_}) {
        label->SetSize(label->GetBestSize());
        const wxRect rect = label->GetRect();
        // GetRight and GetBottom name the last pixel inside the rectangle, so one is added to get
        // an extent.
        width = std::max(width, rect.GetRight() + 1);
        bottom = std::max(bottom, rect.GetBottom() + 1);
    }
    return wxSize(width + FromDIP(4), bottom + FromDIP(2));
}

wxRect PrintLegend::GetSampleBox() const {
    const wxRect label = border_->GetRect();
    // Both corners are inclusive. At 96 dpi a label at x = 40 gives a box from 12 to 30, 19 pixels
    // wide.
    return wxRect(wxPoint(label.GetLeft() - 10 - FromDIP(18), label.GetTop() + 1),
                  wxPoint(label.GetLeft() - 10, label.GetBottom() - 2));
}

void PrintLegend::DrawSamples(wxMemoryDC& target) {
    // The tints need alpha, which a graphics context draws.
    wxGCDC dc(target);
    wxDC* drawing = &dc;
    const SharedDrawingObjects& shared = SharedDrawingObjects::Get();
    wxRect box = GetSampleBox();
    const int middle = box.GetTop() + box.GetHeight() / 2;
    drawing->SetPen(wxPen(ColourOf(shared.printPreviewOutline->GetColor()),
                          std::max(1, static_cast<int>(shared.printPreviewOutline->GetWidth()))));
    // DrawLine leaves out its end point, hence the extra pixel.
    drawing->DrawLine(box.GetLeft(), middle, box.GetRight() + 1, middle);
    drawing->SetPen(*wxTRANSPARENT_PEN);
    for (const auto& [down, brush] : {std::pair{FromDIP(20), shared.printPreviewGreen},
                                      std::pair{FromDIP(23), shared.printPreviewRed}}) {
        // The offsets accumulate, so the second box lies 20 + 23 below the first.
        box.Offset(0, down);
        // White goes first so that a translucent tint blends with white, not with the window's
        // background.
        drawing->SetBrush(*wxWHITE_BRUSH);
        drawing->DrawRectangle(box);
        drawing->SetBrush(wxBrush(ColourOf(brush->GetColor())));
        drawing->DrawRectangle(box);
    }
}

void PrintLegend::OnPaint() {
    wxBufferedPaintDC paint(this);
    paint.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    paint.Clear();
    DrawSamples(paint);
}
