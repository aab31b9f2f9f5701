#pragma once

#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/ribbon/art.h>

// The ribbon's look: the toolkit's ribbon drawing in the UI font, with edit boxes of the
// ribbon's command edits sized and laid out by rules of our own.
class RibbonTheme : public wxRibbonMSWArtProvider {
public:
    RibbonTheme();
    // The face of every font of the ribbon, other attributes kept.
    void SetFaceName(const wxString& face);
    // The font with another face, every other attribute kept; the desktop's font matching
    // stands in for a face that is not installed, as the system's font mapper does.
    static wxFont FontWithFace(const wxFont& font, const wxString& face);
    // The face name last set.
    const wxString& GetFaceName() const noexcept { return face_; }
    // The regular font of the bars.
    wxFont GetRegularFont() const;
    // The colour scheme of a style by its name's text id: 2541 orange, 2542 black, any other
    // (2543 white) the toolkit's own, as the bars were made.
    void SetStyle(uint32_t style);
    // The scheme's primary colour, as the bars are drawn with it now.
    wxColour GetPrimaryColour() const;
    // A disabled button's label in the insensitive colour, whatever the toolkit's drawing
    // chooses for it.
    void DrawButtonBarButton(wxDC& dc, wxWindow* window, const wxRect& rect,
                             wxRibbonButtonKind kind, long state, const wxString& label,
                             const wxBitmap& large, const wxBitmap& small) override;

    // What sizes one command edit box.
    struct EditMetrics {
        int editHeight = 0;          // The theme's own edit height, 0 for none.
        int blankHeight = 0;         // One blank in the regular font.
        int captionBlankHeight = 0;  // One blank in the caption font.
        bool showCaption = false;
        int captionWidth = 0;  // Without mnemonic marks.
        int imageWidth = 0;    // 0 without an image.
        int imageHeight = 0;
        bool inPopup = false;
        int imageColumnWidth = 0;  // Of a popup.
        int gap = 0;               // Of a popup, after its image column.
        int width = 0;             // The control's own width.
        int suffixWidth = 0;       // 0 without a suffix.
    };
    struct EditBox {
        wxSize size;
        int labelWidth = 0;
    };
    static EditBox MeasureEdit(const EditMetrics& metrics);

    // Where the parts of an edit box of that rectangle go (on a bar).
    struct EditParts {
        wxRect field;   // Filled and framed as an edit.
        wxRect editor;  // The text window.
        wxRect suffix;  // Empty without a suffix.
    };
    static EditParts LayoutEdit(const wxRect& rect, int labelWidth, int suffixWidth);

private:
    wxString face_;
    // The scheme the bars had before the first other style, given back by white.
    bool schemeSaved_ = false;
    wxColour primary_;
    wxColour secondary_;
    wxColour tertiary_;
};
