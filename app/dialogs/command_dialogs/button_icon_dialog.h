#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/panes/properties/property_values.h"
#include "common/filter_builder/filter_builder.h"

class PDFDocument;
class UpDownArrows;
class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

// Chooses a push button's icon from a page of a PDF file, a picture or a document of another
// kind, and how icon and caption share the button. It edits the caller's value in place: OK
// stores the new icon and settings, and Clear drops the icon at once, so that a caller keeping
// its value on Cancel still has to store nothing then.
class ButtonIconDialog : public SkinDialog {
public:
    static constexpr int kFile = 7701;
    static constexpr int kBrowse = 7702;
    static constexpr int kWhenToScale = 7703;
    static constexpr int kScale = 7704;
    static constexpr int kPageSpin = 7706;
    static constexpr int kPage = 7707;
    static constexpr int kFileLabel = 7708;
    static constexpr int kWhenToScaleLabel = 7709;
    static constexpr int kScaleLabel = 7710;
    static constexpr int kPageLabel = 7711;
    static constexpr int kLayoutLabel = 7718;
    static constexpr int kLayout = 7719;
    static constexpr int kClear = 7724;
    static constexpr int kPageCount = 7725;

    // No parent: the main window owns the dialog.
    explicit ButtonIconDialog(IconDialog& value, wxWindow* parent = nullptr);
    ~ButtonIconDialog() override;

    bool OnInitDialog() override;

    // The page edit, its arrows and its label; when on, " of N" after them. The arrows run from
    // 1 to N and stand at 1.
    void EnablePageChoice(bool enable, int32_t pageCount);
    // The layout and scaling rows as the value offers them; without them the buttons move up
    // under the page row and the dialog shrinks to them.
    void ShowOptions();
    // The open dialog, then UseFile with the chosen file.
    void OnBrowse();
    // A PDF file is loaded as it is, any other is converted to a PDF first; a failed
    // conversion changes nothing.
    void UseFile(const std::filesystem::path& chosen);
    // Drops the value's icon and the chosen file.
    void OnClear();
    // Accept, and the dialog ends with OK unless it refused.
    void OnOK();
    // Makes the icon from the chosen page and takes the lists' settings; false after text 60418
    // for a page outside the file.
    bool Accept();

    // The kinds of file offered, "All Supported Formats" first.
    static Common::FilterBuilder::FilterTable BuildFilter();

    // The stored value of each list's entries, in the lists' order.
    static const int32_t kLayouts[5];
    static const char kWhenToScaleCodes[4];
    static const char kScaleCodes[2];
    // The entry each list selects for a stored value; -1 for none.
    static int LayoutIndex(int32_t layout);
    static int WhenToScaleIndex(char code);
    static int ScaleIndex(char code);

    const PDFDocument* GetIconDocument() const noexcept { return iconDocument_.get(); }
    wxTextCtrl* GetFileEdit() const noexcept { return file_; }
    wxTextCtrl* GetPageEdit() const noexcept { return page_; }
    UpDownArrows* GetPageSpin() const noexcept { return spin_; }
    wxStaticText* GetPageCountLabel() const noexcept { return pageCount_; }
    wxChoice* GetLayoutList() const noexcept { return layout_; }
    wxChoice* GetWhenToScaleList() const noexcept { return whenToScale_; }
    wxChoice* GetScaleList() const noexcept { return scale_; }

private:
    // The PDF file as the icon source; false with text 509 when it does not load.
    bool LoadIconDocument(const std::filesystem::path& pdf);
    void ReleaseIconDocument();
    wxRect Units(int x, int y, int width, int height);

    IconDialog& value_;
    std::unique_ptr<PDFDocument> iconDocument_;
    // Children of the window.
    wxTextCtrl* file_;
    wxTextCtrl* page_;
    UpDownArrows* spin_;
    wxStaticText* pageCount_;
    wxChoice* layout_;
    wxChoice* whenToScale_;
    wxChoice* scale_;
};
