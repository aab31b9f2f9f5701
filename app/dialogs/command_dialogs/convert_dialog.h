#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/artprov.h>

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "common/filter_builder/filter_builder.h"
#include "engine/base/geometry/rectangle.h"

class ReportControl;
class UnborderButton;
class wxButton;
class wxStaticText;

// The base of the dialogs that gather files for a conversion: two captions, the buttons that
// add files or a folder, the file list with the buttons that arrange and empty it, and Start
// and Cancel. What adding, starting and cancelling do is the derived dialog's.
class ConvertDialog : public SkinDialog {
public:
    // Control identifiers of the template.
    static constexpr int kFirstCaptionId = 6251;
    static constexpr int kSecondCaptionId = 6252;
    static constexpr int kAddFilesId = 6253;
    static constexpr int kAddFolderId = 6254;
    static constexpr int kMoveUpId = 6255;
    static constexpr int kMoveDownId = 6256;
    static constexpr int kRemoveId = 6257;
    static constexpr int kRemoveAllId = 6258;
    static constexpr int kListId = 6259;
    static constexpr int kStartId = 6263;
    static constexpr int kCancelId = 6264;

    ConvertDialog(int templateId, wxWindow* parent);
    ~ConvertDialog() override;

    bool OnInitDialog() override;

    virtual void OnAddFiles() = 0;
    virtual void OnAddFolder() = 0;
    // Each selected row one place up (down), unless one of them is first (last) already.
    virtual void OnMoveUp();
    virtual void OnMoveDown();
    virtual void OnRemove();
    virtual void OnRemoveAll();
    virtual void OnStart() = 0;
    virtual void OnCancelButton() = 0;
    // Rows of a batch do nothing on a double click.
    virtual void OnListDoubleClick() {}

    // The row of a file: its name, its pages ("All pages") and its size.
    void AddFileRow(const std::u16string& path);
    // "N B", "N KB", "N MB" or "N GB" of the file's size, rounded down; empty when it cannot
    // be read.
    static std::u16string FormatFileSize(const std::u16string& path);
    // Selects exactly the rows at the positions.
    void SelectRows(const std::vector<int>& rows);
    // The selected rows' positions, in list order.
    std::vector<int> GetSelectedRows() const;

    // The rows' full paths, in list order.
    std::vector<std::u16string> GetRowPaths() const;
    size_t GetRowCount() const noexcept { return rows_.size(); }
    // The texts of a row's three items; empty out of range.
    std::vector<std::u16string> GetRowTexts(size_t row) const;

    ReportControl* GetList() const noexcept { return list_; }
    wxButton* GetStartButton() const noexcept { return start_; }
    wxButton* GetCancelButton() const noexcept { return cancel_; }
    UnborderButton* GetButton(int id) const;

    // The files the run made, in order.
    const std::vector<std::u16string>& GetCreatedFiles() const noexcept { return created_; }

    // The folder's files that pass the test, depth first in the order the file system lists
    // them: a sub-folder is walked where it stands; an error ends the walk of that folder only.
    static void CollectFiles(const std::u16string& folder, std::vector<std::u16string>& files,
                             const std::function<bool(const std::u16string& path)>& supported);

    // The filter builder's "text|patterns|" pairs as the toolkit's wildcard.
    static wxString ToWildcard(const std::u16string& filter);
    // The open dialog for several existing files; the chosen paths, in order.
    static std::vector<std::u16string> AskFiles(const wxString& wildcard, wxWindow* owner);
    // The open dialog for one existing file of the table's types, the first type chosen; an
    // empty path when cancelled.
    static std::filesystem::path AskFile(const Common::FilterBuilder::FilterTable& types,
                                         const wxString& title, wxWindow* owner);

    // A flat button with the picture and a lighter copy of it for the mouse over it.
    static UnborderButton* MakeImageButton(wxWindow* parent, int id, const wxArtID& art,
                                           const wxString& label);

    // The light-blue band behind the add buttons, in client pixels.
    const Math::Rectangle& GetBand() const noexcept { return band_; }

protected:
    // The list shows the rows again, with their selection.
    void Redisplay();
    // The band: across the first caption, from just above to just below Add Files.
    void PaintContent(wxDC& dc) override;

    wxStaticText* firstCaption_;
    wxStaticText* secondCaption_;
    UnborderButton* addFiles_;
    UnborderButton* addFolder_;
    UnborderButton* moveUp_;
    UnborderButton* moveDown_;
    UnborderButton* remove_;
    UnborderButton* removeAll_;
    ReportControl* list_;
    wxButton* start_;
    wxButton* cancel_;
    std::vector<std::u16string> created_;

private:
    Math::Rectangle band_{-1.0f, -1.0f, -1.0f, -1.0f};
    struct Row {
        std::u16string name;
        std::u16string path;
        std::u16string size;
    };
    std::vector<Row> rows_;
};
