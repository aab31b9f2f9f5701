#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "app/dialogs/skin_dialog/skin_control_dialog.h"

class ReportControl;
class UnborderButton;
class wxButton;
class wxStaticText;

// The panel of a report's documents: PDF files picked with Browse, each with its size, together
// at most 5 MiB. The paths go straight into the report's list, which the panel never owns.
class AttachDocumentsCtrl : public SkinControlDialog {
public:
    AttachDocumentsCtrl(std::vector<std::u16string>& documents, wxWindow* parent);

    // Makes the panel that wide, the list wider and the buttons further right.
    void SetWidth(int width);
    // Shows or hides the panel in its dialog, which grows or shrinks by the panel's height, the
    // controls under it moving as far. False when the panel was shown or hidden already.
    bool ShowInDialog(bool show, wxWindow& dialog, std::initializer_list<wxWindow*> below);
    // Adds the file unless it is listed already; refuses it with "Maximum size is exceeded."
    // when it would bring the total over the limit. True when it was added.
    bool AddFile(const std::u16string& path);
    // What Browse does with the chosen paths: PDF files that exist are added, others passed over.
    void AddChosen(const std::vector<std::u16string>& paths);

    // Whether two paths name the same file: equal, "\" and "/" counting as one.
    static bool SamePath(const std::u16string& a, const std::u16string& b);

    void OnBrowse();
    void OnRemove();
    void OnRemoveAll();

    const ReportControl* GetList() const { return list_; }
    ReportControl* GetList() { return list_; }
    wxString GetCurrentSizeText() const;
    wxString GetMaximumSizeText() const;
    bool CanRemove() const;

private:
    void UpdateButtons();
    void UpdateCurrentSize();

    std::vector<std::u16string>& documents_;
    ReportControl* list_;
    wxButton* browse_;
    UnborderButton* remove_;
    UnborderButton* removeAll_;
    wxStaticText* current_;
    wxStaticText* maximum_;
};
