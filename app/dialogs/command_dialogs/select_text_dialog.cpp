/*
 * Asks for the pages whose text is to be selected and accepts them only as one run. The
 * constructor sizes the window and adds the buttons, OnInitDialog places the range panel and sets
 * the title once the base has initialised, and Accept adds the gap check to the refusals of
 * RangeDialogOwner.
 */
#include "app/dialogs/command_dialogs/select_text_dialog.h"

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "common/localization/localization.h"
#include "common/pagerange/page_range_parser.h"

namespace {

constexpr uint32_t kTemplate = 10400;
constexpr uint32_t kHint = 10401;
constexpr uint32_t kSelectText = 2679;
constexpr uint32_t kSelect = 60450;
constexpr uint32_t kInvalidRange = 60418;

}  // namespace

SelectTextDialog::SelectTextDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
    : RangeDialogOwner(u"SelectTextDialog", pageCount, currentPage, kTemplate, kHint, parent) {
    // Template 10400: 222 x 124 dialog units, the buttons at the bottom right; the panel takes
    // the area above them.
    AddButtons(ToWxString(Localization::LoadText(kSelect)), Units(104, 100, 50, 18),
               Units(163, 100, 52, 18));
    // The template is the minimum size. A larger panel widens or heightens the window, and the
    // extra 24 units keep the strip for the buttons, which start at 100 of 124.
    const wxRect client = Units(0, 0, 222, 124);
    SetClientSize(std::max(client.width, RangePanelSize::Get().width),
                  std::max(client.height, PanelHeight(true) + Units(0, 0, 0, 24).height));
}

bool SelectTextDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    PlaceRangeDialog(this, 0, 0, true, -1);
    SetTitle(ToWxString(Localization::LoadTextCaption(kSelectText)));
    UpdateDialogFont();
    return true;
}

uint32_t SelectTextDialog::Accept() {
    if (const uint32_t refusal = RangeDialogOwner::Accept(); refusal != 0)
        return refusal;
    // Reached only when the base has accepted the pages, so its refusal comes first. Pages 3, 4, 6
    // are refused here because 5 is absent.
    return PageRangeParser::HasGaps(ToParserList(GetPageList())) ? kInvalidRange : 0;
}
