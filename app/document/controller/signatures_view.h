#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "app/document/controller/report_paint_manager.h"
#include "app/document/controller/stubbed_document_view.h"

class DocumentController;
class GUISignatureWidgetAnnotation;
class wxWindow;

namespace Core {
class FormField;
class SignatureFormField;
}  // namespace Core

// The signatures pane of one document: one row per signature field of the form that has a
// widget, in the form's field order, with the icon of the field's last validation and the
// revision it signed and its signer, or "Unsigned Signature", or "Invalid Signature". A click
// on a row shows the field's page, selects its widget and shows the widget's properties. The
// list is filled anew when it is refreshed (saves, signature edits, placed or deleted fields)
// and when the UI language changes; it does not watch the document by itself.
class SignaturesView : public StubbedDocumentView {
public:
    static constexpr int kControlId = 5000;
    // The status icons' command ids, by the field's status 0 to 5.
    static constexpr int32_t kStatusIconIds[] = {5967, 5965, 5969, 5971, 5972, 6059};

    // One row as the list shows it.
    struct Row {
        std::weak_ptr<Core::FormField> field;
        std::u16string text;
        int32_t iconId = 0;
    };

    explicit SignaturesView(const std::weak_ptr<DocumentController>& controller);
    ~SignaturesView() override;

    bool CreateWindow(wxWindow* parent);
    wxWindow* GetWindow() const noexcept;
    void DestroyWindow();

    // Fills the list again.
    void Refresh() override;
    int GetRefreshCount() const noexcept { return refreshes_; }
    // The texts and the fonts of the current language, then the rows.
    void OnLanguageChanged();

    const std::vector<Row>& GetRows() const noexcept { return rows_; }
    // Acts on the row as a click does; false for a row that is not there.
    bool ClickRow(size_t row);
    // The list control and the height of its first row on the screen (tests); null and 0
    // without a window or rows.
    wxWindow* GetList() const;
    int GetShownRowHeight() const;
    // The text the empty list shows.
    const std::u16string& GetEmptyText() const noexcept { return emptyText_; }
    const ReportPaintManager& GetPaintManager() const noexcept { return paintManager_; }

    static std::u16string BuildRowText(const Core::SignatureFormField& field);
    // The icon id by the status, 0 for none.
    static int32_t StatusIconId(int32_t status);
    // The one-based number of the page that shows the field's widget, -1 for none. Pages read
    // only for this search are let go again.
    int32_t FindPageOfField(const Core::SignatureFormField& field) const;
    // The field's widget on screen in the document view.
    std::shared_ptr<GUISignatureWidgetAnnotation> FindGUIWidget(
        const Core::SignatureFormField& field) const;

private:
    class Window;
    friend class Window;
    void ForgetWindow() noexcept { window_ = nullptr; }
    void Fill();
    void UpdateDialogFont();
    void SelectWidget(const std::shared_ptr<Core::SignatureFormField>& field);

    Window* window_ = nullptr;
    std::vector<Row> rows_;
    std::u16string emptyText_;
    ReportPaintManager paintManager_;
    boost::signals2::scoped_connection languageConnection_;
    int refreshes_ = 0;
};
