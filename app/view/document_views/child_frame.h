#pragma once

#include <functional>
#include <string>

#include <wx/panel.h>

class DocumentView;
class PDFDocument;
class wxCloseEvent;
class wxCommandEvent;
class wxMoveEvent;
class wxSizeEvent;

// The window of one open document: a page of the main frame's document tabs that holds the
// document's view. It names its tab after the document (" - SECURED" after an encrypted
// one's name), keeps the panes in step with the active document and lays the view out again
// when it moves or changes size.
class CChildFrame : public wxPanel {
public:
    static constexpr const char16_t* kSecuredSuffix = u" - SECURED";

    // What the program does around the frame: the document's close (false keeps the frame),
    // the panes' refresh and the main frame's title.
    struct Hooks {
        std::function<bool(CChildFrame&)> closeDocument;
        std::function<void()> refreshPanes;
        std::function<void()> titleChanged;
        // The frame's window is going.
        std::function<void(CChildFrame&)> frameDestroyed;
    };

    // Made in the tabs' window, with its view not yet made.
    explicit CChildFrame(wxWindow* tabs);
    ~CChildFrame() override;

    // The view fills the frame.
    void SetView(DocumentView* view);
    DocumentView* GetActiveView() const noexcept { return view_; }

    // The title of the document in the frame: the document's title, with the suffix when its
    // pages are loaded and its file is encrypted.
    void OnUpdateFrameTitle();
    const std::u16string& GetFrameTitle() const noexcept { return title_; }

    // The frame became the active document window.
    void OnChildActivate();

    static void SetHooks(Hooks hooks);

private:
    void OnCloseEvent(wxCloseEvent& event);
    void OnDocumentCommand(wxCommandEvent& event);
    void OnMoveEvent(wxMoveEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void LayOutViewAgain();

    DocumentView* view_ = nullptr;
    std::u16string title_;
};
