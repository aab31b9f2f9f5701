/*
 * Runs the custom tab editor and converts its command list to and from the registry value. The
 * constructor builds the controls, and OnInitDialog fills both lists and sets the captions. The
 * edit methods then work on the right-hand list alone, finishing with UpdateButtons so that the
 * buttons follow the selection and count. Nothing leaves the dialog until OnOk hands the ids, in
 * list order, to the ribbon builder and the registry.
 */
#include "app/ribbon/custom_tab/custom_tab_dlg.h"

#include <memory>
#include <set>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include "app/commands/actions/action_registry.h"
#include "app/commands/buttons/unborder_button.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/custom_tab/command_list_box.h"
#include "common/localization/localization.h"
#include "common/registry/registry.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr char16_t kSettingsKey[] = u"Software\\Vorla Office Vovodoz\\Settings";
constexpr char16_t kValueName[] = u"Custom Tab";

// Commands that never go on the custom tab: parts of other controls.
const std::set<uint32_t> kExcluded = {2334, 2337, 2554, 57606};

wxString Text(const std::u16string& text) {
    std::string utf8;
    Platform::Utf8::Encode(text, utf8);
    return wxString::FromUTF8(utf8);
}

enum class Glyph { Up, Down, Add, Remove, Clear };

// The buttons' icons, drawn here: a dark arrow or mark on a transparent 16 × 16 square, the hot
// form in the highlight's blue.
wxBitmap DrawGlyph(Glyph glyph, bool hot) {
    wxImage image(16, 16);
    image.InitAlpha();
    // The image starts fully transparent, so just the pixels the glyph covers become visible on
    // the button.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.SetAlpha(x, y, 0);
    wxBitmap bitmap(image);
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    const wxColour ink = hot ? wxColour(0x1E, 0x5A, 0xB4) : wxColour(0x40, 0x40, 0x40);
    gc->SetBrush(wxBrush(ink));
    gc->SetPen(wxPen(ink, 2));
    wxGraphicsPath path = gc->CreatePath();
    switch (glyph) {
        case Glyph::Up:
            path.MoveToPoint(8, 3);
            path.AddLineToPoint(14, 11);
            path.AddLineToPoint(2, 11);
            path.CloseSubpath();
            gc->FillPath(path);
            break;
        case Glyph::Down:
            path.MoveToPoint(8, 13);
            path.AddLineToPoint(14, 5);
            path.AddLineToPoint(2, 5);
            path.CloseSubpath();
            gc->FillPath(path);
            break;
        case Glyph::Add:
            path.MoveToPoint(13, 8);
            path.AddLineToPoint(5, 2);
            path.AddLineToPoint(5, 14);
            path.CloseSubpath();
            gc->FillPath(path);
            break;
        case Glyph::Remove:
            gc->StrokeLine(3, 8, 13, 8);
            break;
        case Glyph::Clear:
            gc->StrokeLine(4, 4, 12, 12);
            gc->StrokeLine(12, 4, 4, 12);
            break;
    }
    // The graphics context draws through the memory DC, so it is destroyed first to finish its
    // drawing; the bitmap is then deselected, since it should not be used elsewhere while a DC
    // holds it.
    gc.reset();
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

CustomTabDlg::CustomTabDlg(wxWindow* parent)
    : SkinDialog(parent, wxID_ANY, wxString(), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    // The template's layout in dialog units.
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    SetClientSize(size(318, 186));

    commands_ = new ListBox(this, kCommandList, true, true);
    commands_->SetSize(wxRect(at(7, 7), size(122, 150)));
    tab_ = new ListBox(this, kTabList, false, false);
    tab_->SetSize(wxRect(at(164, 7), size(122, 150)));

    struct ButtonPlace {
        UnborderButton** button;
        int id;
        Glyph glyph;
        wxPoint place;
    };
    // Places are in dialog units, like the rest of the layout, and pass through at() before use.
    // Each row also names the member that receives the button, so those pointers are set before
    // UpdateButtons or OnInitDialog uses them. The buttons are created with the dialog as parent.
    for (const ButtonPlace& b : {ButtonPlace{&moveUp_, kMoveUp, Glyph::Up, {293, 7}},
                                 ButtonPlace{&moveDown_, kMoveDown, Glyph::Down, {293, 24}},
                                 ButtonPlace{&add_, kAdd, Glyph::Add, {138, 75}},
                                 ButtonPlace{&remove_, kRemove, Glyph::Remove, {293, 41}},
                                 ButtonPlace{&clear_, kClear, Glyph::Clear, {293, 58}}}) {
        *b.button = new UnborderButton(DrawGlyph(b.glyph, false), DrawGlyph(b.glyph, true));
        (*b.button)->Create(this, b.id, wxString(), at(b.place.x, b.place.y), size(18, 17));
    }
    ok_ = new wxButton(this, wxID_OK, wxS("OK"), at(164, 165), size(50, 14));
    cancel_ = new wxButton(this, wxID_CANCEL, wxS("Cancel"), at(236, 165), size(50, 14));
    SetAffirmativeId(wxID_OK);
    SetEscapeId(wxID_CANCEL);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { AddSelected(); }, kAdd);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); }, kRemove);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ClearTab(); }, kClear);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(-1); }, kMoveUp);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(1); }, kMoveDown);
    // This handler takes the place of the dialog's standard OK handling, as it does not call Skip;
    // that is why OnOk ends the modal loop itself.
    Bind(wxEVT_BUTTON, &CustomTabDlg::OnOk, this, wxID_OK);
    // wxEVT_LISTBOX comes from the user's own selecting. SetSelection in code sends no event, so
    // the edit methods call UpdateButtons themselves.
    tab_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); });
}

std::vector<uint32_t> CustomTabDlg::LoadCustomTab() {
    std::vector<uint32_t> commands;
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    // A failed read and a damaged length both give an empty list, so a caller cannot tell them
    // from a list stored empty. The multiple-of-4 check also keeps data[at + 3] inside the buffer
    // in the loop below.
    if (!Registry::ReadBinary(HKEY_CURRENT_USER, kSettingsKey, kValueName, data, size) ||
        size == 0 || size % 4 != 0)
        return commands;
    for (uint32_t at = 0; at < size; at += 4) {
        commands.push_back(static_cast<uint32_t>(data[at]) |
                           (static_cast<uint32_t>(data[at + 1]) << 8) |
                           (static_cast<uint32_t>(data[at + 2]) << 16) |
                           (static_cast<uint32_t>(data[at + 3]) << 24));
    }
    return commands;
}

bool CustomTabDlg::SaveCustomTab(const std::vector<uint32_t>& commands) {
    std::vector<uint8_t> bytes;
    for (uint32_t id : commands) {
        // The lowest byte goes first, matching LoadCustomTab whatever the machine's byte order: id
        // 2334 (0x091E) is written as 1E 09 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(id >> shift));
    }
    return Registry::WriteBinary(HKEY_CURRENT_USER, kSettingsKey, kValueName, bytes.data(),
                                 static_cast<uint32_t>(bytes.size()));
}

bool CustomTabDlg::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(Localization::LoadText(2590)));
    cancel_->SetLabel(Text(Localization::LoadText(301)));
    for (UnborderButton* button : {moveUp_, moveDown_, add_, remove_, clear_})
        button->SetButtonStyle(UnborderButton::kStyleTwoRows | UnborderButton::kStyleShowFocus,
                               true);
    commands_->Clear();
    for (uint32_t id : ActionRegistry::Instance().GetCommandIds()) {
        // A command without a description is not offered. This filter applies to the left list;
        // the tab's own commands below are shown as they come.
        if (kExcluded.count(id) != 0 || Localization::LoadTextDescription(id).empty())
            continue;
        commands_->Add({Localization::LoadTextCaption(id), id});
    }
    tab_->Clear();
    // The current commands come from the ribbon builder, not from the registry, so the editor
    // opens on what the builder holds now. This list is unsorted and Add appends, which keeps
    // their order.
    for (uint32_t id : RibbonBuilder::Instance().GetCustomCommands())
        tab_->Add({Localization::LoadTextCaption(id), id});
    UpdateButtons();
    UpdateDialogFont();
    return true;
}

void CustomTabDlg::UpdateButtons() {
    // The previous states go in along with the selection and count, so states_ has to be kept
    // between calls. The add button is not governed by them and is left as it is.
    states_ = UpdateTabButtonStates(tab_->GetSelection(), tab_->Count(), states_);
    moveUp_->Enable(states_.moveUp);
    moveDown_->Enable(states_.moveDown);
    remove_->Enable(states_.remove);
    clear_->Enable(states_.clear);
}

void CustomTabDlg::AddSelected() {
    // Selected commands are appended in the left list's order, wherever the tab's selection was,
    // and the last one added ends up selected. A command already on the tab is added again, as no
    // duplicate check is made.
    for (int index : commands_->Selections()) {
        tab_->Add(commands_->At(index));
        tab_->SetSelection(tab_->Count() - 1);
    }
    UpdateButtons();
}

void CustomTabDlg::RemoveSelected() {
    const int selection = tab_->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    tab_->Remove(selection);
    // The selection stays at the same row so that repeated removal works down the list, and steps
    // back at the end: removing row 2 of three selects row 1. An emptied list has no selection.
    if (tab_->Count() > 0)
        tab_->SetSelection(std::min(selection, tab_->Count() - 1));
    else
        tab_->SetSelection(wxNOT_FOUND);
    UpdateButtons();
}

void CustomTabDlg::ClearTab() {
    tab_->Clear();
    tab_->SetSelection(wxNOT_FOUND);
    UpdateButtons();
}

void CustomTabDlg::MoveSelected(int step) {
    const int selection = tab_->GetSelection();
    const int target = selection + step;
    // wxNOT_FOUND is -1, so a step of 1 would give target 0 with nothing selected; the selection
    // is therefore tested as well as the target's range.
    if (selection == wxNOT_FOUND || target < 0 || target >= tab_->Count())
        return;
    // The entry is copied because At returns a reference into the vector that Remove changes. The
    // target needs no correction after the removal: moving B down in A, B, C leaves A, C, then
    // inserting at 2 gives A, C, B.
    const ListBox::Entry entry = tab_->At(selection);
    tab_->Remove(selection);
    tab_->Insert(target, entry);
    tab_->SetSelection(target);
    UpdateButtons();
}

void CustomTabDlg::OnOk(wxCommandEvent&) {
    // One snapshot of the ids serves both calls, so the ribbon group and the stored value are
    // given the same list.
    const std::vector<uint32_t> commands = tab_->Commands();
    RibbonBuilder::Instance().RebuildCustomGroup(commands);
    SaveCustomTab(commands);
    EndModal(wxID_OK);
}
