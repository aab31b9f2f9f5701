#pragma once

#include <vector>

#include "app/dialogs/skin_dialog/skin_dialog.h"

class wxButton;
class wxGenericHyperlinkCtrl;
class wxStaticText;

// The program's name, version, a link to the support pages and the rights notice, centred on
// white over the program's pictures: its logo above the lines and two pictures of the UI
// language below them.
class AboutDialog : public SkinDialog {
public:
    static constexpr int kTemplateId = 5;
    static constexpr int kProductId = 101;
    static constexpr int kVersionId = 1002;
    static constexpr int kLinkId = 106;
    static constexpr int kRightsId = 102;
    static constexpr int kPicturesMarkId = 105;

    explicit AboutDialog(wxWindow* parent);

    bool OnInitDialog() override;
    void OnDrawBackground(wxDC& dc) override;

    // Where the pictures are drawn in the client area; an empty rectangle for a picture that is
    // missing. The logo first, then the language's two.
    std::vector<wxRect> PicturePlaces() const;

    wxStaticText* GetProductLine() const { return product_; }
    wxStaticText* GetVersionLine() const { return version_; }
    wxGenericHyperlinkCtrl* GetLink() const { return link_; }
    wxStaticText* GetRightsLine() const { return rights_; }

private:
    void OpenLink();

    // Children: the window destroys them.
    wxStaticText* product_ = nullptr;
    wxStaticText* version_ = nullptr;
    wxGenericHyperlinkCtrl* link_ = nullptr;
    wxStaticText* rights_ = nullptr;
    wxStaticText* picturesMark_ = nullptr;
    wxButton* ok_ = nullptr;
};
