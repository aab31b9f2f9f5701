#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>

class wxButton;
class wxListBox;
class wxSpinCtrl;

namespace Core {
class Document;
class PDFAction;
class PDFActionTree;
}  // namespace Core

// The action list of a link: the actions in the order they run, a go-to of a page of this
// document added at the end, the selected action deleted. OK (1) keeps the list as edited,
// Cancel (2), Escape and the close box put back the actions it had.
class FormEventDialog : public wxDialog {
public:
    FormEventDialog(Core::PDFActionTree& actions, Core::Document& document, wxWindow* parent);

    int ShowModal() override;
    // A go-to of the page (from 0) at the end of the list; false for a page the document
    // lacks.
    bool AddGoToPage(int32_t pageIndex);
    // A web link action at the end of the list, its URL asked for; false when the question was
    // cancelled.
    bool AddWebLink();
    // A script action at the end of the list, its text asked for; false when cancelled.
    bool AddJavaScript();
    // Lets "Go to a Page" start a pick in a document view: the caller hides this dialog, and
    // the pick's end shows it again with the picked action at the end of the list.
    void SetPickStarter(std::function<void(wxWindow& host)> starter);
    // The action at the position of the list deleted; false when there is none.
    bool DeleteAction(int32_t position);

    wxListBox* GetActionList() const noexcept { return list_; }
    wxSpinCtrl* GetPageBox() const noexcept { return page_; }

    static constexpr int kAddWebLink = 7270;
    static constexpr int kAddJavaScript = 7271;
    static constexpr int kPickPage = 7272;

private:
    void Fill();
    void Restore();

    Core::PDFActionTree& actions_;
    Core::Document& document_;
    std::vector<std::shared_ptr<Core::PDFAction>> original_;
    wxListBox* list_ = nullptr;
    wxSpinCtrl* page_ = nullptr;
    wxButton* pick_ = nullptr;
    std::function<void(wxWindow& host)> pickStarter_;
};
