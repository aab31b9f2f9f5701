#include "app/dialogs/command_dialogs/wizard_frame.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/statline.h>

#include <cairo.h>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/ui_images/gui_metrics.h"
#include "app/shell/ui_images/shared_drawing_objects.h"
#include "common/localization/localization.h"
#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_pen.h"
#include "engine/render/graphics/cairo_surface.h"

namespace {

constexpr uint32_t kNextText = 60424;
constexpr uint32_t kBackText = 60425;
constexpr uint32_t kFinishText = 60426;
constexpr uint32_t kCancelText = 301;
constexpr uint32_t kStepsText = 8074;
const wxColour kPanelColour(220, 234, 251);

int ScaleY(int n) {
    return GuiMetrics::Scale(ScreenPixelsPerInch().GetHeight(), n);
}

int ScaleX(int n) {
    return GuiMetrics::Scale(ScreenPixelsPerInch().GetWidth(), n);
}

}  // namespace

// ---- Pages

WizardFramePage::WizardFramePage(uint32_t templateId, WizardFrame& frame)
    : SkinControlDialog(&frame, static_cast<wxWindowID>(templateId)), frame_(&frame) {
    Hide();
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        OnShowWindow(event.IsShown());
    });
}

void WizardFramePage::OnInitDialog() {
    UpdateDialogFont();
}

// ---- The look of the step list

WizardFrame::PaintManager::PaintManager(wxWindow& panel) : panel_(panel) {
    UpdateColorsAndFonts();
}

int WizardFrame::PaintManager::CaptionFontHeight(int verticalPixelsPerInch, int themeHeight) {
    return verticalPixelsPerInch > 144 ? 22 : themeHeight;
}

void WizardFrame::PaintManager::UpdateColorsAndFonts() {
    captionText_ = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    highlight_ = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    greyText_ = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    wxFont theme = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const int dpi = ScreenPixelsPerInch().GetHeight();
    if (CaptionFontHeight(dpi, 0) != 0)
        theme.SetPixelSize(wxSize(0, CaptionFontHeight(dpi, 0)));
    regular_ = theme;
    regular_.SetWeight(wxFONTWEIGHT_NORMAL);
    bold_ = theme;
    bold_.SetWeight(wxFONTWEIGHT_BOLD);
}

void WizardFrame::PaintManager::DrawPanelBackground(wxDC& dc, const wxRect& rect) {
    dc.SetPen(wxPen(kPanelColour));
    dc.SetBrush(wxBrush(kPanelColour));
    dc.DrawRectangle(rect);
}

void WizardFrame::PaintManager::DrawCurrentStepBand(wxDC& dc, const wxRect& rect) {
    const GuiMetrics& metrics = GuiMetrics::Get();
    const int right = metrics.wizardWidth - metrics.wizardInsetSecond - 30;
    const wxRect band(0, rect.GetTop() - 2, right, rect.GetHeight() + 4);
    wxRendererNative::Get().DrawItemSelectionRect(&panel_, dc, band,
                                                  wxCONTROL_SELECTED | wxCONTROL_FOCUSED);
}

int WizardFrame::PaintManager::DrawStepCaption(wxDC& dc, const WizardSteps::Group& group,
                                               bool focused, const wxRect& rect, bool draw) {
    const int inner = GuiMetrics::Get().wizardInsetSecond;
    const wxString caption = ToWxString(group.GetCaption());
    if (!draw) {
        dc.SetFont(focused ? bold_ : regular_);
        // Measured at the width it is drawn at, so that a caption of two lines gets the room
        // of two.
        const wxRect text(rect.GetLeft() + inner, rect.GetTop() + 5, rect.GetWidth() - 2 * inner,
                          0);
        return DrawWrapped(dc, caption, text, false) + (focused ? 20 : 10);
    }
    if (rect.IsEmpty() || !group.IsVisible())
        return 0;
    wxRect text(rect.GetLeft() + inner, rect.GetTop() + 5, rect.GetWidth() - 2 * inner,
                rect.GetHeight() - 5);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (focused) {
        dc.SetFont(bold_);
        dc.SetTextForeground(captionText_);
        const int height = DrawWrapped(dc, caption, text, false);
        DrawCurrentStepBand(dc,
                            wxRect(text.GetLeft(), text.GetTop(), text.GetWidth() + 30, height));
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    } else {
        dc.SetFont(regular_);
        dc.SetTextForeground(group.IsEnabled() ? captionText_ : greyText_);
        if (!group.IsEnabled())
            text.SetHeight(text.GetHeight() + 10);
    }
    DrawWrapped(dc, caption, text, true);
    return text.GetHeight();
}

// ---- The frame

WizardFrame::WizardFrame(wxWindow* parent)
    : SkinDialog(parent, wxID_ANY, wxString(), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      previous_(steps_, WizardStepPosition::kBeforeFirst),
      current_(steps_, 0) {
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    SetClientSize(size(467, 254));
    next_ = new wxButton(this, kNextId, ToWxString(Localization::LoadTextCaption(kNextText)),
                         at(335, 233), size(50, 14));
    cancel_ =
        new wxButton(this, wxID_CANCEL, ToWxString(Localization::LoadTextCaption(kCancelText)),
                     at(410, 233), size(50, 14));
    back_ = new wxButton(this, kBackId, ToWxString(Localization::LoadTextCaption(kBackText)),
                         at(279, 233), size(50, 14));
    new wxStaticLine(this, wxID_ANY, at(160, 227), size(300, 1));
    new wxStaticLine(this, wxID_ANY, at(160, 32), size(299, 1));
    next_->SetDefault();
    SetEscapeId(wxID_CANCEL);
    next_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNext(); });
    back_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBack(); });
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(Message::kCancel); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (IsModal())
            EndModal(Message::kCancel);
        else
            Hide();
    });
    steps_.OnFocusChange([this] { OnStepPanelNotify(); });
    CentreOnScreen();
}

WizardFrame::~WizardFrame() {
    steps_.OnFocusChange({});
    steps_.OnChange({});
}

void WizardFrame::CreateStepPanel() {
    const GuiMetrics& metrics = GuiMetrics::Get();
    const int m = metrics.wizardInset;
    const int n = metrics.wizardInsetSecond;
    const wxRect rect(wxPoint(m + n, m + n + 50),
                      wxPoint(metrics.wizardWidth - m - n - 1, metrics.wizardHeight - m - n - 1));
    panel_ = new WizardStepPanel(this, kStepPanelId, rect, steps_);
    panel_->SetPaintManager(std::make_unique<PaintManager>(*panel_));
}

bool WizardFrame::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    if (opened_)
        return true;
    opened_ = true;
    CreateStepPanel();
    AddPages();
    ShowCurrentPage();
    back_->SetLabel(ToWxString(Localization::LoadTextCaption(kBackText)));
    cancel_->SetLabel(ToWxString(Localization::LoadTextCaption(kCancelText)));
    return true;
}

WizardFrame::Step& WizardFrame::AddStep(const std::u16string& caption, uint32_t id,
                                        std::shared_ptr<WizardFramePage> page) {
    Step& step = steps_.Add(id, caption);
    pages_[id] = std::move(page);
    return step;
}

WizardFrame::Step* WizardFrame::FindStep(uint32_t id) {
    return steps_.Find(id);
}

WizardFramePage* WizardFrame::GetPage(const StepPosition& position) const {
    const Step* step = steps_.At(position.GetIndex());
    if (step == nullptr)
        return nullptr;
    const auto found = pages_.find(step->GetId());
    return found == pages_.end() ? nullptr : found->second.get();
}

void WizardFrame::SetNextText(const std::u16string& text) {
    next_->SetLabel(ToWxString(text));
}

void WizardFrame::RedrawNow() {
    Refresh(true);
    Update();
}

void WizardFrame::ShowCurrentPage() {
    if (previous_.GetIndex() >= 0)
        if (WizardFramePage* page = GetPage(previous_))
            page->Hide();
    if (current_.GetIndex() >= 0) {
        // Moving the focus comes back here, synchronously, through the panel's notice.
        steps_.SetFocused(current_.GetIndex());
        back_->Enable(current_.GetIndex() != 0);
        SetNextText(Localization::LoadTextCaption(
            current_.GetIndex() + 1 == steps_.GetCount() ? kFinishText : kNextText));
        if (WizardFramePage* page = GetPage(current_)) {
            const GuiMetrics& metrics = GuiMetrics::Get();
            page->Move(metrics.wizardWidth + 2 * metrics.wizardInset, ScaleY(71));
            page->Show();
        }
        RedrawNow();
    }
    UpdateDialogFont();
}

void WizardFrame::OnNext() {
    previous_ = current_;
    back_->Enable();
    current_.MoveNext();
    if (steps_.GetCount() == current_.GetIndex() + 1)
        SetNextText(Localization::LoadTextCaption(kFinishText));
    if (current_.GetIndex() == WizardStepPosition::kPastLast) {
        WizardFramePage* left = GetPage(previous_);
        previous_.SetIndex(WizardStepPosition::kPastLast);
        for (StepPosition walk(steps_, 0); walk.GetIndex() != WizardStepPosition::kPastLast;
             walk.MoveNext()) {
            WizardFramePage* page = GetPage(walk);
            if (page == nullptr || page->Validate())
                continue;
            // The page that refused becomes current; the one the user left goes.
            if (left != nullptr && left != page)
                left->Hide();
            current_ = walk;
            ShowCurrentPage();
            RedrawNow();
            return;
        }
        TransferDataFromWindow();
        EndModal(Message::kOk);
    }
    ShowCurrentPage();
}

void WizardFrame::OnBack() {
    previous_ = current_;
    SetNextText(Localization::LoadTextCaption(kNextText));
    current_.MovePrevious();
    if (current_.GetIndex() == 0)
        back_->Disable();
    ShowCurrentPage();
}

void WizardFrame::OnStepPanelNotify() {
    if (steps_.GetFocused() < 0)
        return;
    previous_ = current_;
    current_.SetIndex(steps_.GetFocused());
    ShowCurrentPage();
}

void WizardFrame::OnDrawBackground(wxDC& dc) {
    SkinDialog::OnDrawBackground(dc);
    std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::CreateFromUnknownDC(dc));
    auto* cairo = context != nullptr ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
    if (cairo == nullptr)
        return;
    const wxSize client = GetClientSize();
    Graphics::CairoSurface surface(cairo, Math::Size(static_cast<float>(client.GetWidth()),
                                                     static_cast<float>(client.GetHeight())));
    const GuiMetrics& metrics = GuiMetrics::Get();
    const auto m = static_cast<float>(metrics.wizardInset);
    const SharedDrawingObjects& shared = SharedDrawingObjects::Get();
    surface.FillDrawRoundRectangle(
        // The engine's rectangles keep their larger y as the top.
        Math::Rectangle(m, static_cast<float>(metrics.wizardHeight) - 2 * m,
                        static_cast<float>(metrics.wizardWidth) - m, m),
        5.0f, shared.panelOutline, shared.panelFill, Math::Matrix());
}

void WizardFrame::PaintContent(wxDC& dc) {
    const wxFont* bold = GetBoldFont();
    wxFont font = bold != nullptr ? *bold : GetFont().Bold();
    font.SetPixelSize(wxSize(0, 18));
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const GuiMetrics& metrics = GuiMetrics::Get();
    const int m = metrics.wizardInset;
    const int n = metrics.wizardInsetSecond;
    DrawWrapped(dc, ToWxString(Localization::LoadTextCaption(kStepsText)),
                wxRect(wxPoint(m + n, 25), wxPoint(metrics.wizardWidth - m - n - 1, 99)), true);
    if (WizardFramePage* page = GetPage(current_)) {
        const int left = metrics.wizardWidth + 2 * m;
        DrawWrapped(dc, page->GetLabel(),
                    wxRect(wxPoint(left, ScaleY(25)), wxPoint(ScaleX(500) - 1, ScaleY(100) - 1)),
                    true);
    }
}
