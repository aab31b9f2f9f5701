#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/skin_dialog/skin_dialog.h"

class PDFDocument;
class wxChoice;

// Picks the two open documents to compare: the older one ("From") and the newer one ("To"),
// each compared whole. OK ends with 1 and is offered only for two different documents; Cancel,
// Escape and the close box end with 2.
class CompareDocumentsDialog : public SkinDialog {
public:
    // The candidates in the order offered; the first is proposed as the older, the second as
    // the newer.
    CompareDocumentsDialog(std::vector<PDFDocument*> candidates, std::u16string userName,
                           std::u16string programTitle, wxWindow* parent);

    struct Choice {
        PDFDocument* document = nullptr;
        // From 1; 0 to 0 is the whole document.
        int32_t firstPage = 0;
        int32_t lastPage = 0;
    };
    Choice GetFirst() const;
    Choice GetSecond() const;
    const std::u16string& GetUserName() const noexcept { return userName_; }
    const std::u16string& GetProgramTitle() const noexcept { return programTitle_; }

    wxChoice* GetFirstChoice() const { return first_; }
    wxChoice* GetSecondChoice() const { return second_; }

private:
    void UpdateOk();
    Choice ChoiceOf(const wxChoice* choice) const;

    std::vector<PDFDocument*> candidates_;
    std::u16string userName_;
    std::u16string programTitle_;
    wxChoice* first_;  // Children: the window destroys them.
    wxChoice* second_;
};
