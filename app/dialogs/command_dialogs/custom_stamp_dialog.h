#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "common/filter_builder/filter_builder.h"

struct StampInfoCustom;
class PDFDocument;
class UpDownArrows;
class wxButton;
class wxStaticText;
class wxTextCtrl;

// Makes a custom rubber stamp from one page of a file: a PDF or ZAD document, a picture, a text
// file or an office document. On OK it builds a document of that one page and gives it, with
// the stamp's name, to the entry; the stamp command adds the entry to the gallery.
class CustomStampDialog : public SkinDialog {
public:
    static constexpr int kNameLabel = 5731;
    static constexpr int kPath = 5732;
    static constexpr int kImport = 5733;
    static constexpr int kName = 5734;
    static constexpr int kPageSpin = 5735;
    static constexpr int kPage = 5736;
    static constexpr int kFileLabel = 5737;
    static constexpr int kPageLabel = 5738;

    CustomStampDialog(std::shared_ptr<StampInfoCustom> entry, wxWindow* parent);
    ~CustomStampDialog() override;

    bool OnInitDialog() override;

    // The page number's field, its up-down control and its label together; the numbers run
    // from 1 to the page count, starting at 1.
    void EnablePageChoice(bool enable, int32_t pageCount);
    // The open dialog, then Import with the chosen file.
    void OnImport();
    // A PDF or ZAD file is opened and names the stamp; any other file is converted to a PDF
    // first and the name stays. OK is enabled exactly while a source is open.
    void Import(const std::filesystem::path& path);
    // FillEntry, and the dialog ends with 1 when it filled the entry; otherwise it stays open
    // without a message.
    void OnOK();
    // Gives the entry the name and a document of the chosen page; false for an empty name, no
    // source, or a missing or unreadable template.
    bool FillEntry();
    void OnCancel();

    // A name in the engine's temporary folder that no file has: a new GUID and the extension
    // (with its dot).
    static std::filesystem::path MakeUniqueTempPath(std::u16string_view extension);
    // The types the open dialog offers.
    static Common::FilterBuilder::FilterTable BuildFileFilter();

    const std::shared_ptr<StampInfoCustom>& GetRecord() const noexcept { return entry_; }
    const PDFDocument* GetSource() const noexcept { return source_.get(); }
    wxTextCtrl* GetNameEdit() const noexcept { return name_; }
    wxTextCtrl* GetPathEdit() const noexcept { return path_; }
    wxTextCtrl* GetPageEdit() const noexcept { return page_; }
    UpDownArrows* GetPageSpin() const noexcept { return spin_; }
    wxButton* GetImportButton() const noexcept { return import_; }
    wxButton* GetOkButton() const noexcept { return ok_; }

private:
    // The PDF file as the new source; false when it did not load (the source is then gone),
    // with text 509 when the load threw and `reportThrow` is set.
    bool LoadSource(const std::filesystem::path& pdf, bool reportThrow);
    wxRect Units(int x, int y, int width, int height);

    std::shared_ptr<StampInfoCustom> entry_;
    std::unique_ptr<PDFDocument> source_;
    // Children of the window.
    wxTextCtrl* name_;
    wxTextCtrl* path_;
    wxButton* import_;
    wxStaticText* pageLabel_;
    wxTextCtrl* page_;
    UpDownArrows* spin_;
    wxButton* ok_;
    wxButton* cancel_;
};
