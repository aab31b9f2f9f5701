/*
 * Builds the print dialog, fills it from the printer listing and keeps the controls, the device
 * mode in settings_ and the preview in step. Control events and the Choose calls share handlers;
 * the preview's paper is worked out from settings_, so a handler stores its change there before it
 * updates the preview. Prepare can run earlier and list the printers on a thread of its own, from
 * which the constructor asks for a first sheet before the controls are made. PressPrint checks the
 * choices and copies the controls' values into options_ once they are accepted.
 */
#include "app/print/print_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <cups/ipp.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/print/cached_marks.h"
#include "app/print/group_box.h"
#include "app/print/one_line_label.h"
#include "app/print/print_legend.h"
#include "app/print/printer_properties_dialog.h"
#include "app/print/shown_row_choice.h"
#include "app/print/unmeasured.h"
#include "app/view/document_views/base_document_view.h"
#include "common/localization/localization.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/paper_sizes/paper_size.h"
#include "platform/printing/printer_list_request.h"

namespace {

// Ids of the dialog's texts, which Text looks up in the localization when a control is made.
constexpr uint32_t kPrintText = 5162;
constexpr uint32_t kPrinterText = 5144;
constexpr uint32_t kNameText = 5165;
constexpr uint32_t kStatusText = 5166;
constexpr uint32_t kPropertiesText = 5167;
constexpr uint32_t kPaperText = 5171;
constexpr uint32_t kSizeText = 15;
constexpr uint32_t kPaperBySizeText = 5161;
constexpr uint32_t kSourceText = 5172;
constexpr uint32_t kOrientationText = 5173;
constexpr uint32_t kPortraitText = 5178;
constexpr uint32_t kLandscapeText = 5179;
constexpr uint32_t kOptionsText = 5145;
constexpr uint32_t kToFileText = 5146;
constexpr uint32_t kBlackText = 5147;
constexpr uint32_t kRangeText = 5148;
constexpr uint32_t kAllText = 5149;
constexpr uint32_t kCurrentViewText = 5150;
constexpr uint32_t kCurrentPageText = 5164;
constexpr uint32_t kPagesText = 5163;
constexpr uint32_t kSubsetText = 5153;
constexpr uint32_t kAllInRangeText = 1345;
constexpr uint32_t kEvenText = 1346;
constexpr uint32_t kOddText = 1347;
constexpr uint32_t kReverseText = 5154;
constexpr uint32_t kHandlingText = 5156;
constexpr uint32_t kCopiesText = 5157;
constexpr uint32_t kCollateText = 5158;
constexpr uint32_t kScalingText = 5159;
constexpr uint32_t kNoneText = 5134;
constexpr uint32_t kFitText = 5138;
constexpr uint32_t kAutoRotateText = 5160;
constexpr uint32_t kPreviewText = 5155;
constexpr uint32_t kLegendText = 5174;
constexpr uint32_t kCancelText = 301;
// The largest value of an int16_t, the type in which the device mode takes the copies;
// OnCopiesChange clamps to it before its cast.
constexpr int kMaxCopies = 32767;

// A static inside the function is made at its first use, so SetAnswerer may be called at any time.
// While it is empty, ShowModal runs the real modal loop.
PrintDialog::Answerer& TheAnswerer() {
    static PrintDialog::Answerer answerer;
    return answerer;
}

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

// The paper, sized in millimetres, in the pixels of the page's own units.
Math::Point PaperPixels(const Core::Page& page, const Math::Size& millimetres) {
    // Millimetres become page units and then pixels: with 0.5 mm to the unit and 2 pixels to the
    // unit, 210 mm are 420 units and 840 pixels. A page whose unit has no positive length gives a
    // zero size instead of a division by zero.
    const float perUnit = page.GetMillimetresPerUnit();
    const Math::Size pixels = page.GetPixelsPerUnit();
    if (perUnit <= 0.0f)
        return Math::Point(0.0f, 0.0f);
    return Math::Point(millimetres.width / perUnit * pixels.width,
                       millimetres.height / perUnit * pixels.height);
}

// The printers listed once the program's main window was first idle, which the first dialog
// guesses its first sheet from. The listing's thread ends on its own, so that a scheduler that
// does not answer holds up neither a dialog nor the program's exit.
struct PreparedPrinters {
    // Guards the two fields below, which the listing's thread writes and the dialog's thread
    // reads.
    std::mutex mutex;
    // Tells a listing that is still running from one that ended without finding a printer; the
    // list is empty in both cases.
    bool listed = false;
    std::vector<Platform::PrinterInfo> printers;
};

// Null before Prepare has started a listing and again once a dialog has taken its printers. The
// listing's thread holds a reference of its own, so the struct outlives a reset here for as long
// as the thread needs it.
std::shared_ptr<PreparedPrinters>& ThePreparedPrinters() {
    static std::shared_ptr<PreparedPrinters> prepared;
    return prepared;
}

// The prepared printers for the dialog that finds them listed; none for any other.
std::vector<Platform::PrinterInfo> TakePreparedPrinters() {
    // A reference to the shared pointer itself, so that the reset below empties the one that
    // Prepare and HasPreparedPrinters look at.
    std::shared_ptr<PreparedPrinters>& prepared = ThePreparedPrinters();
    if (prepared == nullptr)
        return {};
    std::vector<Platform::PrinterInfo> printers;
    {
        // The lock has a scope of its own: the reset below may destroy the struct, and its mutex
        // must be unlocked by then.
        std::lock_guard lock(prepared->mutex);
        // A listing still under way is left in place rather than waited for, so a later dialog can
        // still take it.
        if (!prepared->listed)
            return {};
        printers = std::move(prepared->printers);
    }
    prepared.reset();
    return printers;
}

}  // namespace

void PrintDialog::SetAnswerer(Answerer answerer) {
    TheAnswerer() = std::move(answerer);
}

// Does ahead of time what the first dialog would otherwise wait for: the printer listing, the
// set-up of the toolkit's classes and the loading of the spin button's icons. A second call starts
// no second listing while the first one's printers have not been taken.
void PrintDialog::Prepare(wxWindow& window) {
    if (ThePreparedPrinters() == nullptr) {
        auto prepared = std::make_shared<PreparedPrinters>();
        try {
            // The thread gets its own copy of the shared pointer, which keeps the mutex and the
            // list alive after it is detached.
            std::thread([prepared] {
                // Listed before the lock is taken, so that a dialog asking for the printers waits
                // at most for the move below and not for the scheduler.
                std::vector<Platform::PrinterInfo> printers = Platform::ListPrinters();
                std::lock_guard lock(prepared->mutex);
                prepared->printers = std::move(printers);
                prepared->listed = true;
            }).detach();
            // Stored only once the thread has started: if starting it throws, the pointer stays
            // null and a later call tries again.
            ThePreparedPrinters() = std::move(prepared);
        } catch (const std::system_error&) {
            // Without a thread the first dialog guesses nothing.
        }
    }
    // The toolkit sets a class up (its properties, styles, signals and key bindings) when the
    // first control of it is made, about 1.3 M instructions for these, run cold in the first
    // dialog otherwise: the spin button (with the icons it names), the radio buttons, the group
    // boxes and the row of the choice lists. A class once set up stays for the process.
    for (const GType type : {GTK_TYPE_SPIN_BUTTON, G_TYPE_THEMED_ICON, GTK_TYPE_RADIO_BUTTON,
                             GTK_TYPE_FRAME, GTK_TYPE_CELL_VIEW})
        g_type_class_unref(g_type_class_ref(type));
    // The spin button looks its two icons up as a menu's, by name with the names' fallbacks, and
    // reads their pictures at its first measure. The icon theme keeps the icons it looked up,
    // with their pictures, for later lookups of the same names, size and flags, whatever the
    // colours the picture is then drawn in.
    GtkWidget* widget = window.GetHandle();
    // Without a realised handle or a screen there is no icon theme to fill, and the rest is left
    // out.
    GdkScreen* screen = widget != nullptr ? gtk_widget_get_screen(widget) : nullptr;
    if (screen == nullptr)
        return;
    GtkIconTheme* icons = gtk_icon_theme_get_for_screen(screen);
    // The size stays 16 if the toolkit does not know the menu size and leaves the variable alone.
    int size = 16;
    gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, &size, nullptr);
    // Size, scale and flags are part of what the icon theme finds a kept icon by, so they have to
    // match the spin button's own lookup; another text direction would fill an entry that the
    // button does not ask for.
    const auto flags = static_cast<GtkIconLookupFlags>(
        GTK_ICON_LOOKUP_USE_BUILTIN |
        (gtk_widget_get_default_direction() == GTK_TEXT_DIR_RTL ? GTK_ICON_LOOKUP_DIR_RTL
                                                                : GTK_ICON_LOOKUP_DIR_LTR));
    for (const char* name : {"list-remove-symbolic", "list-add-symbolic"}) {
        GIcon* icon = g_themed_icon_new_with_default_fallbacks(name);
        // A theme without the icon gives null, and there is nothing to load or release for it.
        if (GtkIconInfo* info = gtk_icon_theme_lookup_by_gicon_for_scale(
                icons, icon, size, gtk_widget_get_scale_factor(widget), flags)) {
            const GdkRGBA black{0.0, 0.0, 0.0, 1.0};
            // The picture itself is not needed, only its loading; the reference returned is
            // dropped at once. The colour is a mere placeholder for the call.
            if (GdkPixbuf* picture = gtk_icon_info_load_symbolic(info, &black, nullptr, nullptr,
                                                                 nullptr, nullptr, nullptr))
                g_object_unref(picture);
            g_object_unref(info);
        }
        g_object_unref(icon);
    }
}

// True once the listing has ended, even if it found no printer; false while it runs and after a
// dialog has taken the printers.
bool PrintDialog::HasPreparedPrinters() {
    const std::shared_ptr<PreparedPrinters>& prepared = ThePreparedPrinters();
    if (prepared == nullptr)
        return false;
    std::lock_guard lock(prepared->mutex);
    return prepared->listed;
}

// The steps depend on each other: the listing starts first and is taken late, the controls exist
// before they are filled, options_ exists before the handlers that use it are bound, and the
// defaults are in place before the dialog is fitted.
PrintDialog::PrintDialog(const std::shared_ptr<DocumentController>& controller,
                         BaseDocumentView* view, wxWindow* parent)
    // A size of its own, which the fitting below replaces: a default size would be worked out
    // from the desktop's work area, asked of the display server each time.
    : wxDialog(parent, wxID_ANY, Text(kPrintText), wxDefaultPosition, wxSize(400, 250),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      controller_(controller),
      view_(view) {
    // The scheduler answers while the controls are made; only the printer list needs it. The
    // first sheet shows the first page, which the document's loader reads meanwhile.
    Platform::PrinterListRequest listing;
    // Before the controls: their styles are worked out once, with the cached marks.
    CachedMarks::Use(*this);
    // The first printer of the prepared list stands for the one selected below, which is the first
    // of the new listing. This may make preview_ before BuildControls runs, which then takes it
    // over instead of making another.
    if (std::vector<Platform::PrinterInfo> prepared = TakePreparedPrinters(); !prepared.empty())
        RequestFirstSheet(std::move(prepared.front()));
    if (Core::Document* document = controller ? controller->GetDocument() : nullptr;
        document != nullptr && document->IsLoaded() && document->GetPageCount() > 0) {
        if (Core::Page* first = document->GetPage(0))
            first->RequestLoad();
    }
    BuildControls();
    // The controls' set-up below asks the preview for a layout at each step; it makes one.
    if (preview_ != nullptr)
        preview_->HoldLayout(true);
    // Every other control is measured while the scheduler answers; the fitting below measures
    // the printer list and the paper list once they hold the printer's entries.
    GetSizer()->GetMinSize();
    // From here on the dialog needs the scheduler's answer, since the printer's name, status and
    // papers are filled in from it.
    printers_ = listing.Take();
    // The rows of the list follow printers_ one for one, so a selected row serves as an index into
    // it. The papers get their codes in place here, before OnPrinterChange enters them in the
    // paper table by code.
    for (Platform::PrinterInfo& printer : printers_) {
        PrintOptions::AssignPaperCodes(printer.papers);
        printer_->Append(wxString::FromUTF8(printer.description));
    }
    if (!printers_.empty())
        printer_->SetSelection(0);
    // The cast relies on BuildControls having made this list with MakeUnmeasured. The list counts
    // as filled from here on, even if no printer was found.
    static_cast<Unmeasured<ShownRowChoice>*>(printer_)->Made();
    const Core::Document* document = preview_ != nullptr ? preview_->GetEngineDocument() : nullptr;
    std::optional<int32_t> current;
    if (view_ != nullptr)
        current = view_->GetCurrentPage();
    // Made before BindControls and the first OnRangeChoice, which use options_ without checking
    // it. Without a document the page count is -1, and without a view there is no current page.
    options_.emplace(document != nullptr ? document->GetPageCount() : -1, current);
    currentView_->Enable(options_->IsCurrentChoiceEnabled());
    currentPage_->Enable(options_->IsCurrentChoiceEnabled());
    // The handlers are bound before the defaults are set, but setting a selection, a box or a
    // radio button from code sends no event, nor does ChangeValue; what has to follow from a
    // default is called by hand below.
    BindControls();
    // The defaults of every opening.
    subsetChoice_->SetSelection(kAllPages);
    scalingChoice_->SetSelection(kFitToPrintableArea);
    copiesEdit_->ChangeValue(wxS("1"));
    copiesSpin_->SetValue(1);
    // Collating means something only for more than one copy, and the count starts at 1.
    collateBox_->Enable(false);
    if (preview_ != nullptr)
        preview_->OnInitDialog();
    all_->SetValue(true);
    OnRangeChoice(PrintOptions::kAll);
    autoRotateBox_->SetValue(true);
    paperBySizeBox_->SetValue(false);
    portrait_->SetValue(true);
    // Reads the orientation buttons and the box for the paper by page size, so both are set above.
    // It also fills the paper list and the paper table, from which the calls below work out the
    // preview's paper.
    OnPrinterChange();
    ChoosePaperByPageSize(false);
    options_->autoRotate = autoRotateBox_->GetValue();
    // Follows the paper and the rotation, as the preview's mode is given together with the paper's
    // size.
    UpdatePreviewMode();
    // Positions count from 1, so this captions the first sheet.
    UpdatePreviewCaption(1);
    // Fitted to what the controls hold at the start, the printer's status and papers too.
    GetSizer()->SetSizeHints(this);
    // The controls are laid out: the first sheet's page draws while the dialog is shown.
    if (preview_ != nullptr) {
        // The layout held back since the controls were made is released only now that the preview
        // has its final size, and the page is asked for after it, at the zoom that the layout
        // settles.
        preview_->HoldLayout(false);
        preview_->RequestRasters();
    }
}

PrintDialog::~PrintDialog() = default;

// Makes the controls and nests them in sizers: the settings on the left, the preview and its
// legend on the right, the buttons below. The printer, paper and source lists stay empty here; the
// constructor and FillPapers fill them.
void PrintDialog::BuildControls() {
    // Each group box is drawn behind its controls, which are the dialog's own: a box that holds
    // controls gets a window of its own for them, which the toolkit makes, styles, measures and
    // shows besides the box (a tenth of the time the dialog takes to appear).

    // The text fields and the spin button are made first and put back in their places in the
    // tab order once every control is made: made in their places, putting each into the dialog
    // and measuring it had the toolkit work out again the styles of the controls made before
    // it (2.5 % of the dialog's opening).
    range_ = MakeControl<wxTextCtrl>(this, wxID_ANY);
    // The validator keeps out typed characters that are not digits. Text set from code does not
    // pass through it.
    copiesEdit_ = MakeControl<wxTextCtrl>(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                          wxDefaultSize, 0, wxTextValidator(wxFILTER_DIGITS));
    copiesEdit_->SetMaxLength(3);
    copiesSpin_ = MakeControl<wxSpinButton>(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxSP_VERTICAL | wxSP_ARROW_KEYS);
    copiesSpin_->SetRange(1, kMaxCopies);
    // The sizers and controls are made with new and not deleted here: the dialog owns its child
    // windows, and SetSizer at the end hands it the outer sizer with all that is nested in it.
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    auto* printerBox =
        new wxStaticBoxSizer(MakeControl<GroupBox>(this, wxID_ANY, Text(kPrinterText)), wxVERTICAL);
    // Two columns with gaps of 6 across and 4 down. Cells fill row by row, so each label must be
    // added just before its field; the second column takes the width left over.
    auto* printerGrid = new wxFlexGridSizer(2, wxSize(6, 4));
    printerGrid->AddGrowableCol(1);
    printerGrid->Add(MakeControl<OneLineLabel>(this, wxID_ANY, Text(kNameText)), 0,
                     wxALIGN_CENTER_VERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    // Measured once it holds the printers.
    printer_ = MakeUnmeasured<ShownRowChoice>(this, wxID_ANY);
    nameRow->Add(printer_, 1, wxRIGHT, 6);
    properties_ = MakeControl<wxButton>(this, wxID_ANY, Text(kPropertiesText));
    nameRow->Add(properties_);
    printerGrid->Add(nameRow, 1, wxEXPAND);
    printerGrid->Add(MakeControl<OneLineLabel>(this, wxID_ANY, Text(kStatusText)));
    status_ = MakeControl<OneLineLabel>(this, wxID_ANY, wxEmptyString);
    printerGrid->Add(status_, 1, wxEXPAND);
    printerBox->Add(printerGrid, 0, wxEXPAND | wxALL, 4);
    left->Add(printerBox, 0, wxEXPAND | wxALL, 4);

    auto* paperRow = new wxBoxSizer(wxHORIZONTAL);
    auto* paperBox =
        new wxStaticBoxSizer(MakeControl<GroupBox>(this, wxID_ANY, Text(kPaperText)), wxVERTICAL);
    auto* paperGrid = new wxFlexGridSizer(2, wxSize(6, 4));
    paperGrid->AddGrowableCol(1);
    paperGrid->Add(MakeControl<OneLineLabel>(this, wxID_ANY, Text(kSizeText)), 0,
                   wxALIGN_CENTER_VERTICAL);
    // Measured once it holds the printer's papers.
    paper_ = MakeUnmeasured<ShownRowChoice>(this, wxID_ANY);
    paperGrid->Add(paper_, 1, wxEXPAND);
    // Fills the label's cell of this row, so that the check box falls into the second column,
    // under the paper list.
    paperGrid->AddSpacer(0);
    paperBySizeBox_ = MakeControl<wxCheckBox>(this, wxID_ANY, Text(kPaperBySizeText));
    paperGrid->Add(paperBySizeBox_);
    paperGrid->Add(MakeControl<OneLineLabel>(this, wxID_ANY, Text(kSourceText)), 0,
                   wxALIGN_CENTER_VERTICAL);
    // Measured at once, unlike the two lists above: FillPapers leaves it untouched when the
    // printer names no sources, and it has to have a size then as well.
    source_ = MakeControl<ShownRowChoice>(this, wxID_ANY);
    paperGrid->Add(source_, 1, wxEXPAND);
    paperBox->Add(paperGrid, 1, wxEXPAND | wxALL, 4);
    paperRow->Add(paperBox, 1, wxEXPAND | wxRIGHT, 4);
    auto* orientationBox = new wxStaticBoxSizer(
        MakeControl<GroupBox>(this, wxID_ANY, Text(kOrientationText)), wxVERTICAL);
    // wxRB_GROUP starts a group of radio buttons, and those made after it without the flag join
    // it. Landscape therefore has to be made before the next group starts.
    portrait_ = MakeControl<wxRadioButton>(this, wxID_ANY, Text(kPortraitText), wxDefaultPosition,
                                           wxDefaultSize, wxRB_GROUP);
    landscape_ = MakeControl<wxRadioButton>(this, wxID_ANY, Text(kLandscapeText));
    orientationBox->Add(portrait_, 0, wxALL, 4);
    orientationBox->Add(landscape_, 0, wxALL, 4);
    paperRow->Add(orientationBox, 0, wxEXPAND);
    left->Add(paperRow, 0, wxEXPAND | wxALL, 4);

    auto* optionsBox = new wxStaticBoxSizer(
        MakeControl<GroupBox>(this, wxID_ANY, Text(kOptionsText)), wxHORIZONTAL);
    toFileBox_ = MakeControl<wxCheckBox>(this, wxID_ANY, Text(kToFileText));
    blackBox_ = MakeControl<wxCheckBox>(this, wxID_ANY, Text(kBlackText));
    optionsBox->Add(toFileBox_, 0, wxALL, 4);
    optionsBox->Add(blackBox_, 0, wxALL, 4);
    left->Add(optionsBox, 0, wxEXPAND | wxALL, 4);

    auto* rangeBox =
        new wxStaticBoxSizer(MakeControl<GroupBox>(this, wxID_ANY, Text(kRangeText)), wxVERTICAL);
    // Starts the second group, so that choosing a range does not clear the orientation. The three
    // radio buttons made below belong to it, the one in the row with the text field too.
    all_ = MakeControl<wxRadioButton>(this, wxID_ANY, Text(kAllText), wxDefaultPosition,
                                      wxDefaultSize, wxRB_GROUP);
    currentView_ = MakeControl<wxRadioButton>(this, wxID_ANY, Text(kCurrentViewText));
    currentPage_ = MakeControl<wxRadioButton>(this, wxID_ANY, Text(kCurrentPageText));
    auto* pagesRow = new wxBoxSizer(wxHORIZONTAL);
    pages_ = MakeControl<wxRadioButton>(this, wxID_ANY, Text(kPagesText));
    pagesRow->Add(pages_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // The text field made at the start takes its place beside its radio button and gets the rest
    // of the row's width.
    pagesRow->Add(range_, 1);
    rangeBox->Add(all_, 0, wxALL, 3);
    rangeBox->Add(currentView_, 0, wxALL, 3);
    rangeBox->Add(currentPage_, 0, wxALL, 3);
    rangeBox->Add(pagesRow, 0, wxEXPAND | wxALL, 3);
    auto* subsetRow = new wxBoxSizer(wxHORIZONTAL);
    subsetRow->Add(MakeControl<OneLineLabel>(this, wxID_ANY, Text(kSubsetText)), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    subsetChoice_ = MakeControl<ShownRowChoice>(this, wxID_ANY);
    // In the order of the subset's values.
    subsetChoice_->Append(Text(kAllInRangeText));
    subsetChoice_->Append(Text(kOddText));
    subsetChoice_->Append(Text(kEvenText));
    subsetRow->Add(subsetChoice_, 1);
    rangeBox->Add(subsetRow, 0, wxEXPAND | wxALL, 3);
    reverseBox_ = MakeControl<wxCheckBox>(this, wxID_ANY, Text(kReverseText));
    rangeBox->Add(reverseBox_, 0, wxALL, 3);
    left->Add(rangeBox, 0, wxEXPAND | wxALL, 4);

    auto* handlingBox = new wxStaticBoxSizer(
        MakeControl<GroupBox>(this, wxID_ANY, Text(kHandlingText)), wxVERTICAL);
    auto* copiesRow = new wxBoxSizer(wxHORIZONTAL);
    auto* copiesLabel = MakeControl<OneLineLabel>(this, wxID_ANY, Text(kCopiesText));
    copiesRow->Add(copiesLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    copiesRow->Add(copiesEdit_, 0, wxALIGN_CENTER_VERTICAL);
    copiesRow->Add(copiesSpin_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    collateBox_ = MakeControl<wxCheckBox>(this, wxID_ANY, Text(kCollateText));
    copiesRow->Add(collateBox_, 0, wxALIGN_CENTER_VERTICAL);
    handlingBox->Add(copiesRow, 0, wxEXPAND | wxALL, 3);
    auto* scalingRow = new wxBoxSizer(wxHORIZONTAL);
    scalingRow->Add(MakeControl<OneLineLabel>(this, wxID_ANY, Text(kScalingText)), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    scalingChoice_ = MakeControl<ShownRowChoice>(this, wxID_ANY);
    // The row's index is the scaling value: ChooseScaling and StoreOptions store the selection as
    // it is, so the order of these rows is part of its meaning.
    scalingChoice_->Append(Text(kNoneText));
    scalingChoice_->Append(Text(kFitText));
    scalingRow->Add(scalingChoice_, 1);
    handlingBox->Add(scalingRow, 0, wxEXPAND | wxALL, 3);
    autoRotateBox_ = MakeControl<wxCheckBox>(this, wxID_ANY, Text(kAutoRotateText));
    handlingBox->Add(autoRotateBox_, 0, wxALL, 3);
    left->Add(handlingBox, 0, wxEXPAND | wxALL, 4);
    top->Add(left, 0, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* previewBox =
        new wxStaticBoxSizer(MakeControl<GroupBox>(this, wxID_ANY, Text(kPreviewText)), wxVERTICAL);
    // Made empty, and kept from resizing itself with each new caption; the sizer gives it the
    // width of the box, in which the text is centred.
    caption_ =
        MakeControl<OneLineLabel>(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    previewBox->Add(caption_, 0, wxEXPAND | wxALL, 4);
    // Without a controller there is no preview, and preview_ stays null for the dialog's life;
    // this is why its users check it.
    if (const std::shared_ptr<DocumentController> controller = controller_.lock()) {
        // A preview made early by RequestFirstSheet is older than the controls and would come
        // first in the tab order, so it is moved to the place where it would otherwise be made.
        if (preview_ == nullptr)
            MakePreview(controller);
        else
            preview_->MoveAfterInTabOrder(caption_);
        previewBox->Add(preview_, 1, wxEXPAND | wxALL, 4);
    }
    right->Add(previewBox, 1, wxEXPAND | wxALL, 4);
    auto* legendBox =
        new wxStaticBoxSizer(MakeControl<GroupBox>(this, wxID_ANY, Text(kLegendText)), wxVERTICAL);
    legend_ = new PrintLegend(this);
    legendBox->Add(legend_, 0, wxALL, 4);
    right->Add(legendBox, 0, wxEXPAND | wxALL, 4);
    top->Add(right, 1, wxEXPAND);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The standard ids matter: ShowModal finds this button by wxID_OK and BindControls ties
    // OnPrint to it, while wxDialog itself closes the dialog for wxID_CANCEL.
    auto* print = MakeControl<wxButton>(this, wxID_OK, Text(kPrintText));
    auto* cancel = MakeControl<wxButton>(this, wxID_CANCEL, Text(kCancelText));
    print->SetDefault();
    buttons->Add(print, 0, wxRIGHT, 8);
    buttons->Add(cancel);
    outer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    // The spin button is placed after the copies field, so the field has to be moved first.
    range_->MoveAfterInTabOrder(pages_);
    copiesEdit_->MoveAfterInTabOrder(copiesLabel);
    copiesSpin_->MoveAfterInTabOrder(copiesEdit_);
    // Fitted once the printer list holds the printers.
    SetSizer(outer);
}

// Used by RequestFirstSheet before the controls exist and by BuildControls otherwise. The least
// size set here is also the size at which the early sheet is laid out.
void PrintDialog::MakePreview(const std::shared_ptr<DocumentController>& controller) {
    preview_ = new PrintDialogView(controller, this, this);
    preview_->SetMinSize(FromDIP(wxSize(320, 420)));
}

// Lays out and asks for the first page before the controls exist, so it works with a paper table,
// mode and options of its own. It takes the printer by value because the papers get their codes in
// place. Without a loaded document with pages, or with a printer that cannot be reached, it does
// nothing and BuildControls makes the preview.
void PrintDialog::RequestFirstSheet(Platform::PrinterInfo printer) {
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    Core::Document* document = controller ? controller->GetDocument() : nullptr;
    if (document == nullptr || !document->IsLoaded() || document->GetPageCount() <= 0 ||
        !printer.reachable)
        return;
    const Core::Page* first = document->GetPage(0);
    if (first == nullptr)
        return;
    // The sheet of the dialog's defaults: the printer's default paper, upright, the pages
    // fitted to it, in the preview at its least size. The dialog's fitting keeps the preview's
    // width and may make it taller, which leaves a sheet that fits by its width at its zoom.
    // The dialog's own listing and fitting lay the sheet out again: where they find the same
    // zoom, the page drawn meanwhile is the one shown; where not, it is drawn again at theirs.
    PrintOptions::AssignPaperCodes(printer.papers);
    // The same calls as in OnPrinterChange and FillPapers, on local values: the codes come first,
    // then the table entries for them, then the default paper. The sheet can match the dialog's
    // own only as long as both choose the paper alike.
    PrintOptions::PaperTable table;
    PrintOptions::FillPaperTable(table, printer.papers);
    const std::vector<Platform::PrinterPaper> papers = PrintOptions::PapersOf(&printer);
    Platform::DeviceMode mode;
    PrintOptions::SetPaper(mode, papers[PrintOptions::DefaultPaperIndex(papers, &printer)]);
    const Math::Point paper =
        PaperPixels(*first, PrintOptions::ComputePaperMillimetres(table, mode));
    MakePreview(controller);
    // No sizer holds the preview yet, so it is given its size by hand; the zoom of a fitted sheet
    // depends on it.
    preview_->SetSize(preview_->GetMinSize());
    // Held while mode and paper are set, so that a single layout follows, and released before the
    // page is asked for.
    preview_->HoldLayout(true);
    preview_->OnInitDialog();
    // The options' defaults are every opening's.
    preview_->SetZoomModeFromFlags(
        PrintOptions(document->GetPageCount(), std::nullopt).PreviewMode(), paper);
    preview_->SetPaperSize(paper);
    preview_->HoldLayout(false);
    preview_->RequestRasters();
    firstSheetAskedEarly_ = true;
}

// Ties the controls to the methods that the Choose calls use as well. Those methods set the
// control again, which does not bring the event back, since setting a box, a button or a selection
// from code sends none. The subset list and the print-to-file box have no handler; StoreOptions
// reads them.
void PrintDialog::BindControls() {
    printer_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPrinterChange(); });
    properties_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnProperties(); });
    paper_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPaperChange(); });
    source_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseSource(source_->GetSelection()); });
    portrait_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnOrientation(); });
    landscape_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnOrientation(); });
    paperBySizeBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        ChoosePaperByPageSize(paperBySizeBox_->GetValue());
    });
    blackBox_->Bind(wxEVT_CHECKBOX,
                    [this](wxCommandEvent&) { ChoosePrintColorAsBlack(blackBox_->GetValue()); });
    all_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRangeChoice(PrintOptions::kAll); });
    currentView_->Bind(wxEVT_RADIOBUTTON,
                       [this](wxCommandEvent&) { OnRangeChoice(PrintOptions::kCurrentView); });
    currentPage_->Bind(wxEVT_RADIOBUTTON,
                       [this](wxCommandEvent&) { OnRangeChoice(PrintOptions::kCurrentPage); });
    pages_->Bind(wxEVT_RADIOBUTTON,
                 [this](wxCommandEvent&) { OnRangeChoice(PrintOptions::kPages); });
    range_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // The preview gets new pages only for a text that the options accept; otherwise it keeps
        // the ones it shows. The paper is worked out again either way, since it depends on the
        // page shown.
        if (options_->SetRangeText(FromWxString(range_->GetValue())) && preview_ != nullptr)
            preview_->SetPages(options_->GetPageList());
        UpdatePreviewPaper();
    });
    reverseBox_->Bind(wxEVT_CHECKBOX,
                      [this](wxCommandEvent&) { ChooseReverse(reverseBox_->GetValue()); });
    copiesEdit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCopiesChange(); });
    copiesSpin_->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        // SetValue sends a text event, so the new count reaches the settings through
        // OnCopiesChange, just like a typed one. That method sets the spin button in turn, which
        // sends nothing and ends the round.
        copiesEdit_->SetValue(wxString::Format(wxS("%d"), event.GetPosition()));
    });
    collateBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCollate(); });
    scalingChoice_->Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseScaling(scalingChoice_->GetSelection()); });
    autoRotateBox_->Bind(wxEVT_CHECKBOX,
                         [this](wxCommandEvent&) { ChooseAutoRotate(autoRotateBox_->GetValue()); });
    Bind(wxEVT_ACTIVATE, &PrintDialog::OnActivate, this);
    Bind(wxEVT_BUTTON, &PrintDialog::OnPrint, this, wxID_OK);
}

// With an answerer set, the dialog is shown without a modal loop and the answerer's result is
// returned in place of a button's. Otherwise it runs as an ordinary modal dialog.
int PrintDialog::ShowModal() {
    if (TheAnswerer()) {
        Show();
        const int answer = TheAnswerer()(*this);
        Hide();
        return answer;
    }
    // Return prints, as in the other print dialogs: the Print button has the focus at first.
    CallAfter([this] {
        if (wxWindow* print = FindWindow(wxID_OK))
            print->SetFocus();
    });
    return wxDialog::ShowModal();
}

// Shows the printer's state, starts a new device mode for it, and refills the papers, the sources
// and the preview's paper. Called for the user's choice, by ChoosePrinter and once by the
// constructor.
void PrintDialog::OnPrinterChange() {
    // No selection is -1, which leaves the printer null; the steps below handle that as a dialog
    // without printers.
    const int chosen = printer_->GetSelection();
    const Platform::PrinterInfo* printer =
        chosen >= 0 && chosen < static_cast<int>(printers_.size())
            ? &printers_[static_cast<size_t>(chosen)]
            : nullptr;
    wxString status;
    if (printer != nullptr) {
        // CUPS names the state's number: 3 is "idle", so with the message "Low toner" the label
        // reads "idle: Low toner". A state of 0 counts as unknown, and the message then stands
        // alone, without the colon.
        const char* state =
            printer->state != 0 ? ippEnumString("printer-state", printer->state) : nullptr;
        if (state != nullptr)
            status = wxString::FromUTF8(state);
        if (!printer->stateMessage.empty())
            status += (status.empty() ? wxString() : wxString(wxS(": "))) +
                      wxString::FromUTF8(printer->stateMessage);
    }
    status_->SetLabel(status);
    properties_->Enable(printer != nullptr && !printer->options.empty());
    // Read before the mode is replaced, so that copies and collating carry over to the new
    // printer. Paper, source and printer options do not, as they belong to the old one.
    const std::optional<Platform::DeviceMode> previous = settings_.Get();
    if (printer == nullptr || !printer->reachable) {
        // A printer that cannot be reached leaves no mode at all; GetDeviceMode then returns one
        // without a printer name.
        settings_.Set(std::nullopt);
    } else {
        Platform::DeviceMode mode;
        mode.printer = printer->name;
        if (previous) {
            mode.copies = previous->copies;
            mode.collate = previous->collate;
        }
        // Taken from the buttons rather than from the old mode, so the orientation survives a
        // printer in between that had no mode.
        mode.orientation = landscape_->GetValue() ? Platform::DeviceMode::kLandscape
                                                  : Platform::DeviceMode::kPortrait;
        // Options without a default are left out, so the mode names only choices that have a
        // value.
        for (const Platform::PrinterOption& option : printer->options)
            if (!option.defaultValue.empty())
                mode.options.emplace_back(option.name, option.defaultValue);
        settings_.Set(mode);
        // The printer's own papers overwrite the entries of their codes; none leave the table.
        PrintOptions::FillPaperTable(paperTable_, printer->papers);
    }
    // Comes after the new mode is stored, because it sets the default paper in that mode; the
    // preview's paper follows from both.
    FillPapers(printer);
    UpdatePreviewPaper();
}

// Refills the paper and source lists for the printer, null for none, selects the defaults and puts
// the default paper into the stored mode.
void PrintDialog::FillPapers(const Platform::PrinterInfo* printer) {
    // papers_ and the rows of paper_ are filled in the same order, so OnPaperChange can take the
    // row as an index.
    papers_ = PrintOptions::PapersOf(printer);
    paper_->Clear();
    // Codes count from 1 and the paper table's ids from 0, so code 1 asks for id 0 and code 118
    // for id 117. Codes outside that range keep the name that came with the paper.
    for (const Platform::PrinterPaper& paper : papers_) {
        // A keyword CUPS could not put into words shows the paper table's name of its code.
        if (paper.name == paper.media && paper.code >= 1 && paper.code <= 118)
            paper_->Append(ToWxString(Core::FindPaperById(paper.code - 1).name));
        else
            paper_->Append(wxString::FromUTF8(paper.name));
    }
    const size_t selection = PrintOptions::DefaultPaperIndex(papers_, printer);
    paper_->SetSelection(static_cast<int>(selection));
    // Told after the last row is added and the selection is made, so that the list is measured
    // with its entries.
    static_cast<Unmeasured<ShownRowChoice>*>(paper_)->Made();
    // An empty list left as it is keeps its measure.
    if (!source_->IsEmpty())
        source_->Clear();
    if (printer != nullptr) {
        for (const std::string& source : printer->sources)
            source_->Append(wxString::FromUTF8(source));
        // The default source may be missing from the printer's list; the first source is selected
        // then.
        const auto found =
            std::find(printer->sources.begin(), printer->sources.end(), printer->defaultSource);
        if (!printer->sources.empty())
            source_->SetSelection(found != printer->sources.end()
                                      ? static_cast<int>(found - printer->sources.begin())
                                      : 0);
    }
    source_->Enable(!source_->IsEmpty());
    // The mode's source is emptied although the list shows a selected row: it names a source only
    // once ChooseSource has run for this printer.
    if (auto locked = settings_.Lock()) {
        PrintOptions::SetPaper(**locked, papers_[selection]);
        (*locked)->source.clear();
    }
}

// Stores the chosen paper and updates the preview; a selection outside papers_ changes nothing in
// the settings.
void PrintDialog::OnPaperChange() {
    const int chosen = paper_->GetSelection();
    if (chosen >= 0 && chosen < static_cast<int>(papers_.size())) {
        // The lock ends with this if statement, before UpdatePreviewPaper, which takes the lock
        // again through ComputePaperSize. Keep the call outside the statement.
        if (auto locked = settings_.Lock())
            PrintOptions::SetPaper(**locked, papers_[static_cast<size_t>(chosen)]);
    }
    UpdatePreviewPaper();
}

// Reads only the landscape button, as the two exclude each other. As in OnPaperChange, the lock is
// given up before the preview is updated.
void PrintDialog::OnOrientation() {
    if (auto locked = settings_.Lock())
        (*locked)->orientation = landscape_->GetValue() ? Platform::DeviceMode::kLandscape
                                                        : Platform::DeviceMode::kPortrait;
    UpdatePreviewPaper();
}

void PrintDialog::OnRangeChoice(PrintOptions::Range range) {
    // The controls are set from the options afterwards, whether or not the choice is valid, so
    // they show what the options hold. The preview gets the page list only for a valid choice and
    // keeps its former pages otherwise.
    const bool valid = options_->ChooseRange(range);
    ApplyRangeState();
    if (valid && preview_ != nullptr)
        preview_->SetPages(options_->GetPageList());
    UpdatePreviewPaper();
}

// Copies the range's state from the options to the controls, not the other way round.
void PrintDialog::ApplyRangeState() {
    range_->Enable(options_->IsRangeEditEnabled());
    reverseBox_->Enable(options_->IsReverseEnabled());
    subsetChoice_->Enable(options_->IsSubsetEnabled());
    // ChangeValue sends no text event; SetValue would run the range handler as if the user had
    // typed the text.
    range_->ChangeValue(ToWxString(options_->GetRangeText()));
    switch (options_->GetRange()) {
        case PrintOptions::kAll:
            all_->SetValue(true);
            break;
        case PrintOptions::kCurrentView:
            currentView_->SetValue(true);
            break;
        case PrintOptions::kCurrentPage:
            currentPage_->SetValue(true);
            break;
        case PrintOptions::kPages:
            pages_->SetValue(true);
            break;
    }
}

// Takes the count from the text field into the settings, the spin button and the collate box.
// Without a mode to change it leaves them all as they are.
void PrintDialog::OnCopiesChange() {
    auto locked = settings_.Lock();
    if (!locked || copiesEdit_ == nullptr)
        return;
    const int32_t count = PrintOptions::ReadCopies(FromWxString(copiesEdit_->GetValue()));
    // copies_ keeps the count as read, while the mode gets it clamped: 40000 is stored as 32767,
    // where a bare cast to int16_t would give -25536.
    copies_ = count;
    (*locked)->copies = static_cast<int16_t>(std::clamp(count, -kMaxCopies, kMaxCopies));
    // A count outside the spin button's range leaves the button at its last value, so that
    // half-typed text does not move it.
    if (count >= 1 && count <= kMaxCopies)
        copiesSpin_->SetValue(count);
    collateBox_->Enable(count > 1);
}

void PrintDialog::OnCollate() {
    if (auto locked = settings_.Lock())
        (*locked)->collate = collateBox_->GetValue();
}

// Brings the copies and the collate box back to what the settings hold each time the window is
// activated or deactivated. The event is skipped so that the toolkit's own handling of activation
// still runs.
void PrintDialog::OnActivate(wxActivateEvent& event) {
    event.Skip();
    auto locked = settings_.Lock();
    if (!locked)
        return;
    // ChangeValue again, and here also for the lock held: a text event would run OnCopiesChange,
    // which asks for the same lock.
    copiesEdit_->ChangeValue(wxString::Format(wxS("%d"), (*locked)->copies));
    collateBox_->SetValue((*locked)->collate);
    collateBox_->Enable((*locked)->copies > 1);
}

void PrintDialog::OnProperties() {
    const int chosen = printer_->GetSelection();
    if (chosen < 0 || chosen >= static_cast<int>(printers_.size()))
        return;
    // Works on a copy of the mode, so no lock on the settings is held while the properties dialog
    // is open and its events are handled.
    std::optional<Platform::DeviceMode> mode = settings_.Get();
    if (!mode)
        return;
    PrinterPropertiesDialog properties(this, printers_[static_cast<size_t>(chosen)], mode->options);
    // Cancelling leaves the options in the settings as they were.
    if (properties.ShowModal() == wxID_OK)
        ApplyProperties(properties.GetChoices());
}

// The choices replace the mode's whole list of options and are not merged into it, so they have to
// be complete.
void PrintDialog::ApplyProperties(std::vector<std::pair<std::string, std::string>> choices) {
    if (auto locked = settings_.Lock())
        (*locked)->options = std::move(choices);
}

// Gives the size, in the shown page's pixels, of the paper that the preview draws. It is zero when
// there is no preview, document, page or device mode.
Math::Point PrintDialog::ComputePaperSize() {
    Core::Document* document = preview_ != nullptr ? preview_->GetEngineDocument() : nullptr;
    if (document == nullptr || document->GetPageCount() <= 0)
        return Math::Point(0.0f, 0.0f);
    // The preview's position counts from 1 and may be lower before a page is shown, hence the max.
    // It is turned into a page index of the document that counts from 0; an index outside the
    // document falls back to the first page.
    const int32_t index = preview_->GetSubsetPage(std::max(preview_->GetCurrentPage(), 1));
    Core::Page* page = index >= 0 && index < document->GetPageCount() ? document->GetPage(index)
                                                                      : document->GetPage(0);
    // Held to the end of the method, so the orientation and the paper come from the same state of
    // the mode. Callers must not hold the lock themselves.
    auto locked = settings_.Lock();
    if (page == nullptr || !locked)
        return Math::Point(0.0f, 0.0f);
    const bool landscape = (*locked)->orientation == Platform::DeviceMode::kLandscape;
    // The paper then takes the page's own size in the chosen orientation, and the printer's paper
    // plays no part.
    if (paperBySizeBox_->GetValue()) {
        const Math::Size size = page->GetPixelSize(landscape);
        return Math::Point(size.width, size.height);
    }
    // Only the conversion to pixels depends on the page here; the millimetres come from the paper
    // table and the mode.
    return PaperPixels(*page, PrintOptions::ComputePaperMillimetres(paperTable_, **locked));
}

void PrintDialog::UpdatePreviewPaper() {
    if (preview_ != nullptr)
        preview_->SetPaperSize(ComputePaperSize());
}

// Needed when scaling, rotation or another option behind PreviewMode changes; a change of paper
// alone goes through UpdatePreviewPaper.
void PrintDialog::UpdatePreviewMode() {
    if (preview_ != nullptr)
        preview_->SetZoomModeFromFlags(options_->PreviewMode(), ComputePaperSize());
}

// The position counts from 1 within the pages to print, the page index from 0 within the document.
// With pages 3 to 5 chosen in order, position 2 is index 3, and the caption is made for page 4 at
// position 2.
void PrintDialog::UpdatePreviewCaption(int32_t position) {
    if (caption_ == nullptr || preview_ == nullptr)
        return;
    const int32_t page = preview_->GetSubsetPage(position);
    // No page stands at this position, so an old caption must not stay.
    if (page < 0) {
        caption_->SetLabel(wxEmptyString);
        return;
    }
    std::u16string label;
    preview_->GetPageLabel(label, page + 1);
    caption_->SetLabel(ToWxString(
        PrintOptions::Caption(label, page + 1, position, preview_->GetPageSubsetCount())));
}

// Returns a copy. Without a mode the result has an empty printer name, by which a caller can tell
// it from a real one.
Platform::DeviceMode PrintDialog::GetDeviceMode() const {
    if (std::optional<Platform::DeviceMode> mode = settings_.Get())
        return *mode;
    Platform::DeviceMode none;
    none.printer.clear();
    return none;
}

// Gives the description shown in the list, not the name that OnPrinterChange puts into the mode;
// it is empty when no printer is selected.
std::string PrintDialog::GetPrinterName() const {
    const int chosen = printer_->GetSelection();
    if (chosen < 0 || chosen >= static_cast<int>(printers_.size()))
        return {};
    return printers_[static_cast<size_t>(chosen)].description;
}

// Replaces the mode without touching the controls, which keep showing the earlier choices; only
// the preview's paper follows.
void PrintDialog::SetDeviceModeForTesting(std::optional<Platform::DeviceMode> mode) {
    settings_.Set(std::move(mode));
    UpdatePreviewPaper();
}

// Reads the controls once more when printing is accepted. The print-to-file, subset and reverse
// choices reach options_ only here; the others were also stored as they were made.
void PrintDialog::StoreOptions() {
    options_->toFile = toFileBox_->GetValue();
    options_->black = blackBox_->GetValue();
    // A list without a selection reports -1, which is stored as 0, the first row's value.
    options_->subset = std::max(subsetChoice_->GetSelection(), 0);
    options_->reverse = reverseBox_->GetValue();
    options_->scaling = std::max(scalingChoice_->GetSelection(), 0);
    options_->autoRotate = autoRotateBox_->GetValue();
    options_->paperBySize = paperBySizeBox_->GetValue();
}

// Returns whether printing may go ahead. CheckPrint gives 0 for that, or else the id of the text
// that tells the user why not; options_ is then left without the controls' latest values.
bool PrintDialog::PressPrint() {
    const uint32_t refusal =
        options_->CheckPrint(GetPrinterName(), FromWxString(copiesEdit_->GetValue()));
    if (refusal != 0) {
        Message::Show(u"Vorla PDF", Localization::LoadText(refusal), Message::kOk,
                      Message::kIconWarning, GetParent());
        return false;
    }
    StoreOptions();
    return true;
}

// A refusal leaves the dialog open for a correction. The event is not skipped, so wxDialog's own
// handling of wxID_OK does not close it regardless.
void PrintDialog::OnPrint(wxCommandEvent&) {
    if (PressPrint())
        EndModal(wxID_OK);
}

// Selecting a row from code sends no event, so the handler is called directly; ChoosePaper and
// ChooseLandscape do the same.
void PrintDialog::ChoosePrinter(int index) {
    printer_->SetSelection(index);
    OnPrinterChange();
}

void PrintDialog::ChoosePaper(int index) {
    paper_->SetSelection(index);
    OnPaperChange();
}

// Serves both the list's event, which passes the row already selected, and callers that choose
// one. The mode gets the source's text and not its index; an index outside the list, such as -1,
// stores an empty source.
void PrintDialog::ChooseSource(int index) {
    if (index >= 0 && static_cast<unsigned>(index) < source_->GetCount())
        source_->SetSelection(index);
    // The index is checked for being negative before the cast, since -1 as an unsigned number
    // would be a huge row.
    if (auto locked = settings_.Lock())
        (*locked)->source = index >= 0 && static_cast<unsigned>(index) < source_->GetCount()
                                ? source_->GetString(static_cast<unsigned>(index)).utf8_string()
                                : std::string();
}

void PrintDialog::ChooseLandscape(bool landscape) {
    (landscape ? landscape_ : portrait_)->SetValue(true);
    OnOrientation();
}

void PrintDialog::ChooseAll() {
    OnRangeChoice(PrintOptions::kAll);
}

void PrintDialog::ChooseCurrentView() {
    OnRangeChoice(PrintOptions::kCurrentView);
}

void PrintDialog::ChooseCurrentPage() {
    OnRangeChoice(PrintOptions::kCurrentPage);
}

// The text is set first, so that choosing the range already judges the new one; ApplyRangeState
// then shows it in the text field.
void PrintDialog::ChoosePages(const std::u16string& range) {
    options_->SetRangeText(range);
    OnRangeChoice(PrintOptions::kPages);
}

// Changes the list only. The value reaches the options in StoreOptions, by the row's index.
void PrintDialog::ChooseSubset(int32_t subset) {
    subsetChoice_->SetSelection(subset);
}

void PrintDialog::ChooseReverse(bool reverse) {
    reverseBox_->SetValue(reverse);
    if (preview_ != nullptr)
        preview_->SetReversed(reverse);
    // Reversing can put another page at the shown position, and the paper's pixels depend on that
    // page's units.
    UpdatePreviewPaper();
}

// Expects a row of the scaling list, since the same number is stored as the scaling value. The
// option is set before the preview's mode is worked out from it.
void PrintDialog::ChooseScaling(int32_t scaling) {
    scalingChoice_->SetSelection(scaling);
    options_->scaling = scaling;
    UpdatePreviewMode();
}

void PrintDialog::ChooseAutoRotate(bool on) {
    autoRotateBox_->SetValue(on);
    options_->autoRotate = on;
    UpdatePreviewMode();
}

// While the paper follows the page's size, the paper list has no effect on the preview and is
// disabled; its selection stays for when the box is cleared.
void PrintDialog::ChoosePaperByPageSize(bool on) {
    paperBySizeBox_->SetValue(on);
    options_->paperBySize = on;
    paper_->Enable(!on);
    UpdatePreviewPaper();
}

// Affects only how the preview draws, so neither its paper nor its zoom mode is worked out again.
void PrintDialog::ChoosePrintColorAsBlack(bool on) {
    blackBox_->SetValue(on);
    options_->black = on;
    if (preview_ != nullptr)
        preview_->SetBlackAndWhite(on);
}

// The preview does not depend on this; StoreOptions reads the box when printing is accepted.
void PrintDialog::ChoosePrintToFile(bool on) {
    toFileBox_->SetValue(on);
}

// SetValue and not ChangeValue: its text event runs OnCopiesChange, which stores the count and
// updates the spin button and the collate box.
void PrintDialog::ChooseCopies(const std::u16string& text) {
    copiesEdit_->SetValue(ToWxString(text));
}

// Setting the box sends no event, so the settings are brought up to date by hand.
void PrintDialog::ChooseCollate(bool on) {
    collateBox_->SetValue(on);
    OnCollate();
}
