/*
 * Shows a PDF document's attachments in a table and lets the user open, save, add, delete and
 * describe them. CreateWindow builds the panel and connects to the document's embedded file
 * manager; RefreshList copies the manager's entries into rows_, which the table model reads by row
 * number. Change notices come back through OnAttachmentsChanged, on the GUI thread when there is
 * an application object. Row numbers hold just until the next refresh, so the open and save
 * commands turn the selection into keys before acting. RefreshList, OnSave and OnDelete try lock_
 * without waiting and give up when it is taken. User questions go through the replaceable
 * functions in prompts_.
 */
#include "app/document/controller/attachment_pane_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/mimetype.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/thread.h>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "common/localization/localization.h"
#include "engine/document/filespec/embedded_file.h"
#include "engine/document/filespec/pdf_file_specification.h"
#include "engine/document/model/document.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/edit/actions/embedded_file_action.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/syntax/objects/pdf_date.h"

namespace fs = std::filesystem;

namespace {

// Ids of localized texts, looked up through Localization::LoadText whenever a label or message is
// built, so a language change needs no stored strings.
constexpr uint32_t kFileNameText = 14;
constexpr uint32_t kSizeText = 15;
constexpr uint32_t kDescriptionText = 218;
// Same order as the button ids counted up from kOpen: the window pairs text i with button kOpen +
// i.
constexpr uint32_t kButtonTexts[] = {219, 220, 221, 222};
constexpr uint32_t kEmptyText = 507;
constexpr uint32_t kFolderTitle = 1072;
constexpr uint32_t kModifiedText = 1610;
constexpr uint32_t kCreatedText = 4855;
constexpr uint32_t kFileLocked = 5453;
constexpr uint32_t kFolderLocked = 5455;
constexpr uint32_t kCaption = 60407;
constexpr uint32_t kAlreadyExists = 60439;
constexpr uint32_t kOpenQuestion = 9790;
constexpr uint32_t kOpenRefused = 9791;
constexpr char16_t kProgram[] = u"Vorla PDF";

// Model column numbers. SetTexts lists its captions in this order, and kColumns, being last, gives
// their count.
enum Column : unsigned { kIndex, kName, kDescription, kCreated, kModified, kSize, kColumns };

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

std::u16string FromWx(const wxString& text) {
    return FromWxString(text);
}

// Goes through UTF-8 explicitly, so that a name with accents gives the same path bytes whatever
// the process locale is. PathText is the way back.
fs::path PathOf(const std::u16string& text) {
    return fs::path(ToWxString(text).ToStdString(wxConvUTF8));
}

std::u16string PathText(const fs::path& path) {
    return FromWx(wxString::FromUTF8(path.string()));
}

// Turns a PDF date into calendar fields, with the offsets std::tm wants: year 2024 becomes 124 and
// month 3 becomes 2. The hour and the other fields are taken over as they stand, with no time zone
// conversion.
std::tm TmOf(const Core::PDFDate& date) {
    std::tm time{};
    time.tm_year = date.GetYear() - 1900;
    time.tm_mon = date.GetMonth() - 1;
    time.tm_mday = date.GetDay();
    time.tm_hour = date.GetHour();
    time.tm_min = date.GetMinute();
    time.tm_sec = date.GetSecond();
    // The weekday comes from the calendar.
    std::tm copy = time;
    // timegm fills in the weekday of its argument but may also normalize other fields, so it works
    // on the copy and just tm_wday is taken back. FormatDate prints that weekday.
    copy.tm_isdst = 0;
    if (timegm(&copy) != -1)
        time.tm_wday = copy.tm_wday;
    return time;
}

// Seconds since the epoch of a calendar time, for sorting.
int64_t SortKey(const std::tm& time) {
    // timegm may rewrite its argument, hence the copy. It reads the fields as UTC, so the user's
    // time zone and daylight saving cannot change the order of two dates.
    std::tm copy = time;
    return static_cast<int64_t>(timegm(&copy));
}

// The icons of the four buttons: a page with a paper clip, a floppy disk, a green plus and a
// red cross.
wxBitmap ButtonIcon(int id) {
    // A 24-bit bitmap has no alpha channel, so the background is painted in one magenta that no
    // icon part uses and the mask below turns it transparent.
    wxBitmap bitmap(16, 16, 24);
    {
        // The inner block ends the memory DC before the mask is made: a bitmap must not be
        // selected into a DC while its mask is being built from it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(0xFE, 0x00, 0xFE)));
        dc.Clear();
        dc.SetPen(wxPen(wxColour(0x15, 0x42, 0x8B)));
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(1, 1, 10, 13);
        // The page is already drawn at this point; the cases add the sign over its right side. The
        // default case draws the cross for the delete button.
        switch (id) {
            case AttachmentPaneView::kOpen:
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.SetPen(wxPen(wxColour(0x60, 0x60, 0x60), 1));
                dc.DrawRoundedRectangle(9, 3, 5, 11, 2);
                dc.DrawLine(11, 5, 11, 12);
                break;
            case AttachmentPaneView::kSave:
                dc.SetBrush(wxBrush(wxColour(0x30, 0x50, 0xA0)));
                dc.DrawRectangle(7, 7, 9, 9);
                dc.SetBrush(*wxWHITE_BRUSH);
                dc.DrawRectangle(9, 8, 5, 3);
                break;
            case AttachmentPaneView::kAdd:
                dc.SetPen(wxPen(wxColour(0x20, 0xA0, 0x30), 3));
                dc.DrawLine(11, 7, 11, 15);
                dc.DrawLine(7, 11, 15, 11);
                break;
            default:
                dc.SetPen(wxPen(wxColour(0xD0, 0x20, 0x20), 2));
                dc.DrawLine(7, 7, 15, 15);
                dc.DrawLine(15, 7, 7, 15);
                break;
        }
    }
    bitmap.SetMask(new wxMask(bitmap, wxColour(0xFE, 0x00, 0xFE)));
    return bitmap;
}

// The table's rows for the view control: the view's rows, sortable by each column's value.
class AttachmentModel : public wxDataViewIndexListModel {
public:
    explicit AttachmentModel(AttachmentPaneView& view) : view_(view) {}

    unsigned int GetColumnCount() const override { return kColumns; }
    // Dates and sizes are handed over as strings too, which fits the text renderer of the columns.
    // Sorting therefore cannot rely on the shown values and has its own Compare.
    wxString GetColumnType(unsigned int) const override { return wxS("string"); }

    // The control asks by row number while view_ owns the data. A row past the end yields an empty
    // string instead of an access outside the vector.
    void GetValueByRow(wxVariant& value, unsigned int row, unsigned int column) const override {
        const auto& rows = view_.GetRows();
        if (row >= rows.size()) {
            value = wxString();
            return;
        }
        const AttachmentPaneView::Row& entry = rows[row];
        switch (column) {
            case kIndex:
                value = wxString::Format(wxS("%u"), row);
                break;
            case kName:
                value = ToWxString(entry.fileName);
                break;
            case kDescription:
                value = ToWxString(entry.description);
                break;
            case kCreated:
                value = entry.hasCreated
                            ? wxString::FromUTF8(AttachmentPaneView::FormatDate(entry.created))
                            : wxString();
                break;
            case kModified:
                value = entry.hasModified
                            ? wxString::FromUTF8(AttachmentPaneView::FormatDate(entry.modified))
                            : wxString();
                break;
            default:
                value = wxString::Format(wxS("%lld"), static_cast<long long>(entry.sizeKB));
                break;
        }
    }

    // Called when a cell edit ends. The view has the last word: when it returns false, for a
    // missing permission or a row that is gone, the edit is not taken over.
    bool SetValueByRow(const wxVariant& value, unsigned int row, unsigned int column) override {
        if (column != kDescription)
            return false;
        return view_.SetRowDescription(row, FromWx(value.GetString()));
    }

    // Asked for cell by cell, so a loss of the permission greys the description column without
    // rebuilding the table.
    bool IsEnabledByRow(unsigned int, unsigned int column) const override {
        return column != kDescription || view_.IsDescriptionEditable();
    }

    // Lets the control call Compare even when no column is chosen for sorting; a column without a
    // case there falls back to the row number.
    bool HasDefaultCompare() const override { return true; }

    // Compares the stored values rather than the shown text. As text, 10 KB would come before 9
    // KB; here 9 against 10 gives -1 ascending and 1 descending. Dates likewise sort by time and
    // not by weekday name.
    int Compare(const wxDataViewItem& first, const wxDataViewItem& second, unsigned int column,
                bool ascending) const override {
        const auto& rows = view_.GetRows();
        const unsigned a = GetRow(first);
        const unsigned b = GetRow(second);
        if (a >= rows.size() || b >= rows.size())
            return 0;
        const AttachmentPaneView::Row& x = rows[a];
        const AttachmentPaneView::Row& y = rows[b];
        int order = 0;
        // Compares with less-than alone instead of subtracting, which would not work for strings
        // and could overflow the int result for 64-bit times and sizes.
        const auto three = [](auto p, auto q) { return p < q ? -1 : (q < p ? 1 : 0); };
        switch (column) {
            case kName:
                order = three(x.fileName, y.fileName);
                break;
            case kDescription:
                order = three(x.description, y.description);
                break;
            case kCreated:
                order = three(SortKey(x.created), SortKey(y.created));
                break;
            case kModified:
                order = three(SortKey(x.modified), SortKey(y.modified));
                break;
            case kSize:
                order = three(x.sizeKB, y.sizeKB);
                break;
            default:
                break;
        }
        // Equal values keep the key order.
        if (order == 0)
            order = three(a, b);
        // The tie-break is negated as well, so descending is the exact mirror of ascending: rows 2
        // and 5 with equal values give -1 one way and 1 the other.
        return ascending ? order : -order;
    }

private:
    // A plain reference, so the model must not be asked for values once the view is gone. The
    // window's destructor takes the model off the table for that reason.
    AttachmentPaneView& view_;
};

}  // namespace

// Reads both times and the size of a file and gives the times in local time. On false the three
// output arguments are left untouched.
bool GetFileDatesAndSize(const fs::path& path, std::tm& created, std::tm& modified,
                         uint64_t& size) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct statx info {};
    // The empty path with AT_EMPTY_PATH asks about the open descriptor itself, so the answer
    // belongs to the file that was opened even if the path is replaced meanwhile.
    const bool known =
        ::statx(descriptor, "", AT_EMPTY_PATH, STATX_SIZE | STATX_MTIME | STATX_BTIME, &info) == 0;
    ::close(descriptor);
    if (!known)
        return false;
    // The whole 64-bit size: files above 4 GB are common enough.
    size = info.stx_size;
    const std::time_t written = static_cast<std::time_t>(info.stx_mtime.tv_sec);
    // File systems without a birth time report none: the last write is the best we know.
    const std::time_t born = (info.stx_mask & STATX_BTIME) != 0
                                 ? static_cast<std::time_t>(info.stx_btime.tv_sec)
                                 : written;
    localtime_r(&written, &modified);
    localtime_r(&born, &created);
    return true;
}

// The pane's window: the four buttons over the table, which fills the rest.
class AttachmentPaneView::Window : public wxPanel {
public:
    // Builds the children once; the column titles stay empty until SetTexts fills them. The panel
    // owns the buttons and the table as child windows, so they are not deleted by hand.
    Window(AttachmentPaneView& view, wxWindow* parent)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                  wxTAB_TRAVERSAL | wxCLIP_CHILDREN),
          view_(&view) {
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        for (size_t i = 0; i < buttons_.size(); ++i) {
            // The id is computed from the position, so the ids must be consecutive from kOpen and
            // follow the order of kButtonTexts. EnableButton and IsButtonEnabled reverse the same
            // sum.
            const int id = kOpen + static_cast<int>(i);
            buttons_[i] = new wxButton(this, id, Text(kButtonTexts[i]), wxDefaultPosition,
                                       wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
            buttons_[i]->SetBitmap(ButtonIcon(id));
            buttons->Add(buttons_[i], 0, wxRIGHT, 2);
        }
        table_ = new wxDataViewCtrl(this, kTable, wxDefaultPosition, wxDefaultSize,
                                    wxDV_MULTIPLE | wxDV_ROW_LINES | wxDV_VERT_RULES);
        // The smart pointer takes over the reference the new model starts with, and AssociateModel
        // adds one for the table, so the model lives until both have let go.
        model_ = new AttachmentModel(view);
        table_->AssociateModel(model_.get());
        const int flags = wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_SORTABLE;
        // The column number passed here is the model column. It stays attached to the column even
        // if the user drags it to another place.
        const auto add = [&](unsigned column, wxDataViewCellMode mode, int width) {
            auto* renderer = new wxDataViewTextRenderer(wxS("string"), mode);
            auto* item =
                new wxDataViewColumn(wxString(), renderer, column, width, wxALIGN_LEFT, flags);
            table_->AppendColumn(item);
            return item;
        };
        // The index column exists in the model but is hidden from the user.
        add(kIndex, wxDATAVIEW_CELL_INERT, 10)->SetHidden(true);
        add(kName, wxDATAVIEW_CELL_INERT, 140);
        add(kDescription, wxDATAVIEW_CELL_EDITABLE, 120);
        add(kCreated, wxDATAVIEW_CELL_INERT, 200);
        add(kModified, wxDATAVIEW_CELL_INERT, 200);
        add(kSize, wxDATAVIEW_CELL_INERT, 70);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(buttons, 0, wxTOP | wxBOTTOM, 1);
        sizer->Add(table_, 1, wxEXPAND);
        SetSizer(sizer);
        // Button clicks are command events and travel up to the parent, so one handler on the
        // panel serves the four buttons and tells them apart by id.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnButton(event.GetId()); });
        table_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& event) {
            // A double click on the description cell edits it; elsewhere it opens the row.
            if (event.GetColumn() == static_cast<int>(kDescription) &&
                view_->IsDescriptionEditable()) {
                event.Skip();
                return;
            }
            view_->OnOpen();
        });
        // Editing can also start from the keyboard or a slow second click, not just from
        // activation, so the permission is asked again at this point.
        table_->Bind(wxEVT_DATAVIEW_ITEM_START_EDITING, [this](wxDataViewEvent& event) {
            if (!view_->IsDescriptionEditable())
                event.Veto();
        });
        // Mouse motion does not travel up to the parent and arrives at the table's inner window,
        // so the handler has to be bound there.
        table_->GetMainWindow()->Bind(wxEVT_MOTION, &Window::OnMotion, this);
    }
    // view_ is still set when the parent window destroys this one before the view does. The view
    // is then told, so that it does not keep a pointer to a dead window.
    ~Window() override {
        if (view_ != nullptr)
            view_->ForgetWindow();
        // The table is a child and outlives this destructor body; it is parted from the model
        // first, because the model reads through a reference to the view.
        table_->AssociateModel(nullptr);
    }
    // Called by the view before it destroys the window, so that the destructor does not call back
    // into it. OnButton and OnMotion test for the null this leaves.
    void Detach() noexcept { view_ = nullptr; }

    // Runs once after construction and again on a language change, so it must be repeatable: it
    // sets labels and titles and creates nothing.
    void SetTexts() {
        for (size_t i = 0; i < buttons_.size(); ++i)
            buttons_[i]->SetLabel(Text(kButtonTexts[i]));
        std::u16string created = Localization::LoadText(kCreatedText);
        // Drops the first colon, if there is one, because the text becomes a column title: a text
        // like "Created:" turns into "Created".
        if (const size_t colon = created.find(u':'); colon != std::u16string::npos)
            created.erase(colon, 1);
        const wxString captions[kColumns] = {
            wxS("index"),        Text(kFileNameText), Text(kDescriptionText),
            ToWxString(created), Text(kModifiedText), Text(kSizeText) + wxS(" (KB)")};
        for (unsigned i = 0; i < table_->GetColumnCount(); ++i) {
            wxDataViewColumn* column = table_->GetColumn(i);
            // Looked up by model column and not by i, as the two differ once columns have been
            // moved.
            column->SetTitle(captions[column->GetModelColumn()]);
        }
        Layout();
    }

    // Tells the control that the whole content is new. The view must have rows_ in its final state
    // by then, since the control reads the values back through the model; the selection has to be
    // restored afterwards.
    void Reset(size_t rows) {
        model_->Reset(static_cast<unsigned>(rows));
        Refresh();
    }
    void RowChanged(size_t row) { model_->RowChanged(static_cast<unsigned>(row)); }
    // The id must lie between kOpen and kDelete: it becomes an array index without a check here.
    void EnableButton(int id, bool enabled) {
        buttons_[static_cast<size_t>(id - kOpen)]->Enable(enabled);
    }
    bool IsButtonEnabled(int id) const {
        return buttons_[static_cast<size_t>(id - kOpen)]->IsEnabled();
    }

    // Gives model rows, which index rows_ directly however the table is sorted on screen. The
    // control reports them in its own order, so they are sorted to let commands work from the
    // lowest row up.
    std::vector<size_t> Selected() const {
        wxDataViewItemArray items;
        table_->GetSelections(items);
        std::vector<size_t> rows;
        for (const wxDataViewItem& item : items)
            rows.push_back(model_->GetRow(item));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void Select(const std::vector<size_t>& rows) {
        wxDataViewItemArray items;
        for (const size_t row : rows)
            items.Add(model_->GetItem(static_cast<unsigned>(row)));
        table_->SetSelections(items);
    }
    wxDataViewCtrl* GetTable() const noexcept { return table_; }

private:
    void OnButton(int id) {
        if (view_ == nullptr)
            return;
        switch (id) {
            case kOpen:
                view_->OnOpen();
                break;
            case kSave:
                view_->OnSave();
                break;
            case kAdd:
                view_->OnAdd();
                break;
            case kDelete:
                view_->OnDelete();
                break;
            default:
                break;
        }
    }
    // The file name cell tells the attachment's path.
    void OnMotion(wxMouseEvent& event) {
        // Passes the motion on, so the table's own handling of the mouse still takes place.
        event.Skip();
        if (view_ == nullptr)
            return;
        wxDataViewItem item;
        wxDataViewColumn* column = nullptr;
        table_->HitTest(event.GetPosition(), item, column);
        wxString tip;
        if (item.IsOk() && column != nullptr && column->GetModelColumn() == kName) {
            const unsigned row = model_->GetRow(item);
            if (row < view_->GetRows().size())
                tip = ToWxString(view_->GetRows()[row].tooltip);
        }
        // Sets the tip just when it differs, since setting it anew on each mouse move would
        // restart or flicker it. Outside the name column the tip is empty, which removes the old
        // one.
        if (table_->GetMainWindow()->GetToolTipText() != tip)
            table_->GetMainWindow()->SetToolTip(tip);
    }

    // Not owned; null after Detach.
    AttachmentPaneView* view_;
    std::array<wxButton*, 4> buttons_{};
    wxDataViewCtrl* table_ = nullptr;
    wxObjectDataPtr<AttachmentModel> model_;
};

// Installs the real dialogs as the default prompts. alive_ holds a pointer to this view; callbacks
// keep a weak reference to it and so can tell whether the view still exists when they run.
AttachmentPaneView::AttachmentPaneView(const std::weak_ptr<DocumentController>& controller)
    : StubbedDocumentView(controller),
      languageConnection_(Localization::ConnectLanguageChanged([this] { OnLanguageChanged(); })),
      alive_(std::make_shared<AttachmentPaneView*>(this)) {
    prompts_.chooseFolder = [this](fs::path& folder) {
        wxDirDialog dialog(GetWindow(), Text(kFolderTitle), wxString(),
                           wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        folder = fs::path(dialog.GetPath().ToStdString(wxConvUTF8));
        return true;
    };
    // The path goes both ways: it proposes the folder and name and receives the choice. On cancel
    // it keeps its old value and the result is false.
    prompts_.askSaveName = [](fs::path& path) {
        const wxString file = wxString::FromUTF8(path.string());
        wxFileDialog dialog(nullptr, wxFileSelectorPromptStr,
                            wxString::FromUTF8(path.parent_path().string()),
                            wxString::FromUTF8(path.filename().string()), wxS("All Files (*.*)|*"),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        path = fs::path(dialog.GetPath().ToStdString(wxConvUTF8));
        return true;
    };
    prompts_.ask = [this](const std::u16string& caption, const std::u16string& text, int icon) {
        Message::ButtonList buttons;
        buttons.Add(Message::kYes).Add(Message::kNo);
        return Message::Show(caption, text, buttons, icon, GetWindow());
    };
    prompts_.tell = [this](const std::u16string& text) {
        Message::Show(kProgram, text, Message::kOk, Message::kIconWarning, GetWindow());
    };
    // A cancelled dialog gives an empty list, which OnAdd takes as nothing to do.
    prompts_.chooseFiles = [this] {
        std::vector<fs::path> files;
        wxFileDialog dialog(GetWindow(), wxFileSelectorPromptStr, wxString(), wxString(),
                            wxS("All Files(*.*)|*"),
                            wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return files;
        wxArrayString paths;
        dialog.GetPaths(paths);
        for (const wxString& path : paths)
            files.emplace_back(path.ToStdString(wxConvUTF8));
        return files;
    };
}

// The order matters: signals are cut first, then alive_ is dropped so that a refresh still waiting
// in the event queue finds nothing to call, and the window goes last.
AttachmentPaneView::~AttachmentPaneView() {
    changedConnection_.disconnect();
    languageConnection_.disconnect();
    alive_.reset();
    DestroyWindow();
}

// Replaces just the functions that are set. An empty one leaves the present prompt in place, so
// the members of prompts_ can be called without a test.
void AttachmentPaneView::SetPrompts(Prompts prompts) {
    if (prompts.chooseFolder)
        prompts_.chooseFolder = std::move(prompts.chooseFolder);
    if (prompts.askSaveName)
        prompts_.askSaveName = std::move(prompts.askSaveName);
    if (prompts.ask)
        prompts_.ask = std::move(prompts.ask);
    if (prompts.tell)
        prompts_.tell = std::move(prompts.tell);
    if (prompts.chooseFiles)
        prompts_.chooseFiles = std::move(prompts.chooseFiles);
}

// May be called again: with a window present it returns true and changes nothing. Without a loaded
// document the window is still created, but it is not connected to a manager and its list is not
// filled.
bool AttachmentPaneView::CreateWindow(wxWindow* parent) {
    if (window_ != nullptr)
        return true;
    if (parent == nullptr)
        return false;
    window_ = new Window(*this, parent);
    window_->SetTexts();
    if (const std::shared_ptr<Core::EmbeddedFileManager> manager = Manager()) {
        // The watcher's thread may tell: the refresh runs on the GUI thread.
        std::weak_ptr<AttachmentPaneView*> alive = alive_;
        // Captures the weak reference and not this, because the callback can outlive the view. The
        // lock is tried inside run, at the time of execution, as the view may vanish between
        // queuing and running.
        const auto changed = [alive] {
            const auto run = [alive] {
                if (const std::shared_ptr<AttachmentPaneView*> view = alive.lock())
                    (*view)->OnAttachmentsChanged();
            };
            if (wxTheApp != nullptr && !wxThread::IsMain())
                wxTheApp->CallAfter(run);
            else
                run();
        };
        changedConnection_ = manager->ConnectChanged(changed);
        // An opened attachment saved by another program comes back through the watcher, which
        // tells when it took the files in. That slot stays with the manager: it checks that
        // the view is still there.
        if (!watchConnected_) {
            manager->ConnectFilesUpdated(changed);
            // The flag belongs to the view and survives DestroyWindow, so creating the window a
            // second time does not add a second slot.
            watchConnected_ = true;
        }
    }
    RefreshList();
    return true;
}

wxWindow* AttachmentPaneView::GetWindow() const noexcept {
    return window_;
}

// window_ is cleared before the window dies, so calls made into the view during the destruction
// already see that there is none. Detach keeps the destructor from reporting back.
void AttachmentPaneView::DestroyWindow() {
    if (window_ == nullptr)
        return;
    Window* window = window_;
    window_ = nullptr;
    window->Detach();
    window->Destroy();
}

// Gives null without a controller, a document or a finished load, so callers must test the result.
// It is fetched anew for each use instead of being stored, as the document may change in between.
std::shared_ptr<Core::EmbeddedFileManager> AttachmentPaneView::Manager() const {
    const std::shared_ptr<DocumentController> controller = GetController();
    PDFDocument* document = controller == nullptr ? nullptr : controller->GetDocument();
    if (document == nullptr || !document->IsLoaded())
        return nullptr;
    return document->GetEmbeddedFileManager();
}

void AttachmentPaneView::OnLanguageChanged() {
    if (window_ != nullptr)
        window_->SetTexts();
}

// rows_ is emptied before the reset, so the table and the model agree on zero rows. Adding can
// stay possible for the empty list.
void AttachmentPaneView::ClearList() {
    rows_.clear();
    if (window_ != nullptr)
        window_->Reset(0);
    UpdateButtons(false);
}

// Opening, saving and deleting depend on there being rows, not on a selection; the commands
// themselves do nothing when no row is selected. With hideMode set, adding and deleting are off
// regardless of the rows.
void AttachmentPaneView::UpdateButtons(bool hasRows) {
    if (window_ == nullptr)
        return;
    const bool hosted = PDFDocument::GetServices().hideMode;
    window_->EnableButton(kOpen, hasRows);
    window_->EnableButton(kSave, hasRows);
    window_->EnableButton(kAdd, !hosted);
    window_->EnableButton(kDelete, hasRows && !hosted);
}

// Rebuilds rows_ from the manager. It does nothing while lock_ is taken, without a window or
// without a loaded document; the old rows then stay as they are.
void AttachmentPaneView::RefreshList() {
    std::unique_lock guard(lock_, std::try_to_lock);
    if (!guard.owns_lock() || window_ == nullptr)
        return;
    const std::shared_ptr<Core::EmbeddedFileManager> manager = Manager();
    if (manager == nullptr)
        return;
    // Read before the rows are rebuilt, because the reset below ends the present selection.
    const std::vector<size_t> selected = window_->Selected();
    rows_.clear();
    // The manager's names come in ascending order.
    for (const std::u16string& key : manager->GetNames())
        AddAttachmentRow(key, manager->Find(key));
    window_->Reset(rows_.size());
    UpdateButtons(!rows_.empty());
    // The selection is kept by row number. With rows 1 and 3 selected and three rows left after
    // the refresh, row 1 stays selected and row 3 is dropped.
    std::vector<size_t> keep;
    for (const size_t row : selected) {
        if (row < rows_.size())
            keep.push_back(row);
    }
    window_->Select(keep);
}

// Appends one row with copies of the values, so painting and sorting need not go back to the
// document. A null specification adds no row, which means row numbers count listed attachments and
// not manager names.
void AttachmentPaneView::AddAttachmentRow(
    const std::u16string& key, const std::shared_ptr<Core::PDFFileSpecification>& specification) {
    const std::shared_ptr<DocumentController> controller = GetController();
    PDFDocument* document = controller == nullptr ? nullptr : controller->GetDocument();
    if (specification == nullptr || document == nullptr || !document->IsLoaded())
        return;
    Core::PDFFile& file = document->GetFile();
    Row row;
    row.key = key;
    row.fileName = specification->GetFileName();
    row.description = specification->GetDescription();
    const std::u16string path = specification->GetPathText();
    row.tooltip = path.empty() ? row.fileName : path;
    const Core::PDFDate created = specification->GetCreationDate(file);
    const Core::PDFDate modified = specification->GetModDate(file);
    // A year of zero or less marks a missing date. The flag makes the model show an empty cell
    // rather than format fields that were not filled.
    row.hasCreated = created.GetYear() > 0;
    row.hasModified = modified.GetYear() > 0;
    if (row.hasCreated)
        row.created = TmOf(created);
    if (row.hasModified)
        row.modified = TmOf(modified);
    row.sizeKB = SizeInKB(specification->GetFileSize(file));
    rows_.push_back(std::move(row));
}

// Besides the list, the save command is updated, since changed attachments can change whether the
// document needs saving.
void AttachmentPaneView::OnAttachmentsChanged() {
    RefreshList();
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
}

// An empty key stands for a row that does not exist, and OnOpen skips it.
std::u16string AttachmentPaneView::GetRowKey(size_t row) const {
    return row < rows_.size() ? rows_[row].key : std::u16string();
}

std::vector<size_t> AttachmentPaneView::GetSelectedRows() const {
    return window_ == nullptr ? std::vector<size_t>() : window_->Selected();
}

void AttachmentPaneView::SelectRows(const std::vector<size_t>& rows) {
    if (window_ != nullptr)
        window_->Select(rows);
}

bool AttachmentPaneView::IsButtonEnabled(int id) const {
    // The range is tested first because the window turns the id into an array index.
    return window_ != nullptr && id >= kOpen && id <= kDelete && window_->IsButtonEnabled(id);
}

bool AttachmentPaneView::IsDescriptionEditable() const {
    const std::shared_ptr<DocumentController> controller = GetController();
    if (controller == nullptr)
        return false;
    // The same permission that Add and Delete ask: a description is part of the document.
    return controller->GetPermissions().IsAllowed(kAttachmentsKind, false);
}

// Stores the edit in the row, the manager and the document's modified flag. True means that the
// row now has this text, which is why an unchanged description also returns true, without marking
// the document as modified.
bool AttachmentPaneView::SetRowDescription(size_t row, const std::u16string& description) {
    const std::shared_ptr<Core::EmbeddedFileManager> manager = Manager();
    if (manager == nullptr || row >= rows_.size() || !IsDescriptionEditable())
        return false;
    if (rows_[row].description == description)
        return true;
    rows_[row].description = description;
    manager->SetDescription(rows_[row].key, description);
    if (const std::shared_ptr<DocumentController> controller = GetController()) {
        if (PDFDocument* document = controller->GetDocument())
            document->SetModifiedFlag(true);
    }
    return true;
}

// Uses the classic locale, so day and month names are English in any interface language: 5 March
// 2024, 14:07 gives "Tue Mar/05/2024 02:07 PM". The weekday is printed from tm_wday and not worked
// out here, so that field must be filled.
std::string AttachmentPaneView::FormatDate(const std::tm& time) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&time, "%a %b/%d/%Y %I:%M %p");
    return text.str();
}

// Decides from the extension first and the content second. "Report.PDF" is lowered to ".pdf" and
// counts as a document without being read; "setup.exe" is refused by its extension; a plain
// "notes.txt" passes the tests and ends at Ask.
AttachmentPaneView::OpenKind AttachmentPaneView::ClassifyForOpen(const fs::path& file) {
    std::string extension = file.extension().string();
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char holds for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".pdf" || extension == ".zad")
        return OpenKind::Document;
    // What the desktop would run rather than show: its launchers and programs of any system.
    static const char* const kRunnable[] = {".desktop",  ".exe", ".com", ".bat", ".cmd",
                                            ".msi",      ".scr", ".pif", ".lnk", ".jar",
                                            ".appimage", ".run", ".vbs", ".ps1", ".cpl"};
    for (const char* runnable : kRunnable) {
        if (extension == runnable)
            return OpenKind::Refused;
    }
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    // A file shorter than four bytes, or one that cannot be opened, gives a smaller count. The
    // count is tested before the bytes are compared, so the zeros left in the buffer are not
    // mistaken for content.
    const std::streamsize read = in.gcount();
    // The literal is split because a hexadecimal escape takes in as many hex digits as follow:
    // written in one piece, the E of ELF would become part of the number.
    if (read >= 4 && std::memcmp(magic,
                                 "\x7F"
                                 "ELF",
                                 4) == 0)
        return OpenKind::Refused;
    // MZ opens the programs of DOS and Windows, whatever their file is called.
    if (read >= 2 && magic[0] == 'M' && magic[1] == 'Z')
        return OpenKind::Refused;
    // A desktop entry under another name.
    std::ifstream text(file);
    std::string line;
    for (int i = 0; i < 20 && std::getline(text, line); ++i) {
        if (line.rfind("[Desktop Entry]", 0) == 0)
            return OpenKind::Refused;
    }
    return OpenKind::Ask;
}

// Has the manager provide the file, then passes it to the openOrLaunch service according to its
// kind: documents directly, refused kinds not at all, others after a Yes from the user.
void AttachmentPaneView::OpenOne(const std::u16string& key) {
    const std::shared_ptr<Core::EmbeddedFileManager> manager = Manager();
    const std::shared_ptr<Core::PDFFileSpecification> specification =
        manager == nullptr ? nullptr : manager->Find(key);
    if (specification == nullptr)
        return;
    const fs::path path = manager->Open(key);
    std::error_code error;
    // An extracted copy is the user's alone.
    if (specification->GetPreferredEmbeddedFile() != nullptr)
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace, error);
    const auto& open = PDFDocument::GetServices().openOrLaunch;
    if (!open || path.empty())
        return;
    // Just the last part of the path is put into the messages.
    const std::u16string name = PathText(path.filename());
    switch (ClassifyForOpen(path)) {
        case OpenKind::Document:
            open(path);
            return;
        case OpenKind::Refused: {
            std::u16string text = Localization::LoadText(kOpenRefused);
            if (const size_t at = text.find(u"%s"); at != std::u16string::npos)
                text.replace(at, 2, name);
            prompts_.tell(text);
            return;
        }
        case OpenKind::Ask:
            break;
    }
    // The desktop's program for the file's type: the user decides, knowing the type.
    wxString type = wxString::FromUTF8(path.extension().string());
    if (wxTheMimeTypesManager != nullptr) {
        // The manager hands over ownership of the file type it returns, and null for an unknown
        // extension. Mid(1) drops the dot, so ".txt" is looked up as "txt".
        std::unique_ptr<wxFileType> fileType(
            wxTheMimeTypesManager->GetFileTypeFromExtension(type.Mid(1)));
        wxString mime;
        // A known MIME type replaces the extension in the question: "text/plain" if the system
        // knows it, otherwise ".txt". A file without an extension shows a question mark.
        if (fileType != nullptr && fileType->GetMimeType(&mime) && !mime.empty())
            type = mime;
    }
    if (type.empty())
        type = wxS("?");
    std::u16string text = Localization::LoadText(kOpenQuestion);
    if (const size_t at = text.find(u"%s"); at != std::u16string::npos)
        text.replace(at, 2, name);
    if (const size_t at = text.find(u"%t"); at != std::u16string::npos)
        text.replace(at, 2, FromWx(type));
    if (prompts_.ask(kProgram, text, Message::kIconWarning) == Message::kYes)
        open(path);
}

void AttachmentPaneView::OnOpen() {
    if (Manager() == nullptr)
        return;
    // The keys are collected before the first file is opened. A message box runs an event loop, in
    // which a refresh can renumber the rows, while keys still name the same attachments.
    std::vector<std::u16string> keys;
    for (const size_t row : GetSelectedRows())
        keys.push_back(GetRowKey(row));
    for (const std::u16string& key : keys) {
        if (!key.empty())
            OpenOne(key);
    }
}

bool AttachmentPaneView::ConfirmOverwrite(const fs::path& path) {
    const std::u16string text = PathText(path) + u" " + Localization::LoadText(kAlreadyExists);
    return prompts_.ask(Localization::LoadText(kCaption), text, Message::kIconQuestion) !=
           Message::kNo;
}

// Copies one extracted file to the user's folder, asking until it works or the user gives up.
// False means giving up and ends the whole save; true also covers an empty folder or a missing
// source, so that the caller goes on with the next attachment.
bool AttachmentPaneView::CopyAttachmentOut(fs::path folder, const fs::path& source,
                                           const std::u16string& name) {
    std::error_code error;
    if (folder.empty() || !fs::exists(source, error))
        return true;
    // For folder /tmp/out and name a.txt the first target is /tmp/out/a.txt. A later askSaveName
    // may move the target to another folder altogether.
    fs::path target = folder / PathOf(name);
    for (;;) {
        if (fs::exists(target, error) && !ConfirmOverwrite(target)) {
            if (!prompts_.askSaveName(target))
                return false;
            // Back to the top, because the newly chosen name may exist as well and then needs its
            // own confirmation.
            continue;
        }
        error.clear();
        if (fs::copy_file(source, target, fs::copy_options::overwrite_existing, error) && !error)
            return true;
        // After a failed copy, an existing target is taken as a file that cannot be overwritten,
        // and another name is asked for. Without a target the folder is taken to be the obstacle,
        // and another folder is asked for.
        if (fs::exists(target)) {
            if (prompts_.ask(kProgram, Localization::LoadText(kFileLocked),
                             Message::kIconWarning) != Message::kYes ||
                !prompts_.askSaveName(target))
                return false;
            continue;
        }
        if (prompts_.ask(kProgram, Localization::LoadText(kFolderLocked), Message::kIconWarning) ==
            Message::kNo)
            return false;
        fs::path chosen;
        if (!prompts_.chooseFolder(chosen) || chosen.empty())
            return false;
        folder = chosen;
        // Starts again from the attachment's own name, so a name typed earlier for the old folder
        // is not carried over.
        target = folder / PathOf(name);
    }
}

// Saves the selected attachments one after another into one folder. lock_ is held to the end,
// dialogs included, so a second command that finds it taken returns instead of running in between.
void AttachmentPaneView::OnSave() {
    std::unique_lock guard(lock_, std::try_to_lock);
    const std::shared_ptr<Core::EmbeddedFileManager> manager = Manager();
    if (!guard.owns_lock() || manager == nullptr)
        return;
    const std::vector<size_t> rows = GetSelectedRows();
    if (rows.empty())
        return;
    fs::path folder;
    if (!prompts_.chooseFolder(folder) || folder.empty())
        return;
    // Keys are taken before the loop, since the copying below can show dialogs for a long time.
    std::vector<std::u16string> keys;
    for (const size_t row : rows)
        keys.push_back(GetRowKey(row));
    for (const std::u16string& key : keys) {
        // The name comes from the document: only its last part, made safe, names the copy.
        const std::u16string name =
            Core::EmbeddedFileManager::SafeFileName(manager->GetFileName(key));
        const fs::path copy = manager->ExtractToTempFile(key);
        // If the extraction gave an empty path, the source does not exist and this returns true,
        // so the loop simply passes on to the next attachment.
        const bool done = CopyAttachmentOut(folder, copy, name);
        std::error_code error;
        // The temporary copy is removed before done is looked at, so it does not stay behind when
        // the user gives up.
        if (!copy.empty())
            fs::remove(copy, error);
        if (!done)
            return;
    }
}

// Adds the chosen files as one compound action, with the attachments applied to the document one
// by one on the way.
void AttachmentPaneView::OnAdd() {
    const std::shared_ptr<DocumentController> controller = GetController();
    const std::shared_ptr<Core::EmbeddedFileManager> manager = Manager();
    if (controller == nullptr || manager == nullptr)
        return;
    DocumentPermissions& permissions = controller->GetPermissions();
    if (!permissions.IsAllowed(kAttachmentsKind, true)) {
        // After a refusal the button follows IsOffered, which may differ from the answer of
        // IsAllowed.
        if (window_ != nullptr)
            window_->EnableButton(kAdd, permissions.IsOffered(kAttachmentsKind));
        return;
    }
    const std::vector<fs::path> files = prompts_.chooseFiles();
    if (files.empty())
        return;
    PDFDocument& document = *controller->GetDocument();
    auto compound = std::make_unique<Core::MultipleAction>();
    for (const fs::path& file : files) {
        // A file that cannot be read is left out.
        std::ifstream readable(file, std::ios::binary);
        std::error_code error;
        // Opening a directory for reading can succeed on Linux, so a readable stream alone does
        // not prove a file; the second test leaves out directories and devices.
        if (!readable || !fs::is_regular_file(file, error))
            continue;
        std::shared_ptr<Core::PDFFileSpecification> specification =
            manager->CreateFileSpecification(file);
        if (specification == nullptr)
            continue;
        // The unique name is asked for after the earlier files were applied. Collecting the
        // actions first and applying them later would ask for several names before any of them is
        // in use.
        auto action = std::make_unique<Core::EmbeddedFileAction>(manager, manager->MakeUniqueName(),
                                                                 std::move(specification));
        action->Apply(document);
        compound->Add(std::move(action));
    }
    // The actions have already been applied here, so the compound is just recorded. As one entry
    // it lets a single undo step cover the files chosen together.
    document.GetUndoHistory().Add(std::move(compound));
    RefreshList();
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
}

// Removes the selected attachments as one undo entry. The rows are turned into keys under lock_,
// before the first removal can renumber them.
void AttachmentPaneView::OnDelete() {
    const std::shared_ptr<DocumentController> controller = GetController();
    const std::shared_ptr<Core::EmbeddedFileManager> manager = Manager();
    if (controller == nullptr || manager == nullptr)
        return;
    std::unique_lock guard(lock_, std::try_to_lock);
    if (!guard.owns_lock())
        return;
    DocumentPermissions& permissions = controller->GetPermissions();
    if (!permissions.IsAllowed(kAttachmentsKind, true)) {
        if (window_ != nullptr)
            window_->EnableButton(kDelete, permissions.IsOffered(kAttachmentsKind));
        return;
    }
    const std::vector<size_t> rows = GetSelectedRows();
    if (rows.empty())
        return;
    auto compound = std::make_unique<Core::MultipleAction>();
    // Built from a key without a specification, unlike the action in OnAdd, which brings the new
    // one along.
    for (const size_t row : rows)
        compound->Add(std::make_unique<Core::EmbeddedFileAction>(manager, GetRowKey(row)));
    // Taken before the move, which leaves compound null. The pointer stays usable as long as the
    // history keeps the action, so nothing that could drop it may come before Apply.
    Core::MultipleAction* applied = compound.get();
    // Released before the actions run, because RefreshList gives up while lock_ is taken and the
    // list would keep the deleted rows.
    guard.unlock();
    PDFDocument& document = *controller->GetDocument();
    document.GetUndoHistory().Add(std::move(compound));
    applied->Apply(document);
    RefreshList();
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
}
