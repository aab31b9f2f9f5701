#pragma once

#include <wx/panel.h>
#include <wx/textctrl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/dialogs/skin_dialog/skin_dialog.h"

class wxChoice;
class wxNotebook;
class wxStaticText;
class wxWindow;
class OptimizedSaveMetadataPage;

// A page of the Save Optimizer: writes its controls into the optimised-save settings.
class IOptimizedSavePage {
public:
    virtual ~IOptimizedSavePage() = default;
    virtual void Apply() = 0;
};

// An edit of digits that keeps its last accepted value and checks a new one when it loses the
// focus.
class OptimizeValueEdit : public wxTextCtrl {
public:
    OptimizeValueEdit(wxWindow* parent, wxWindowID id);
    int32_t GetValueAccepted() const noexcept { return accepted_; }
    void SetValueAccepted(int32_t value) noexcept { accepted_ = value; }
    // Shows the value and makes it the accepted one.
    void ShowValue(int32_t value);
    int32_t LeadingValue() const;

private:
    int32_t accepted_ = 0;
};

// The threshold resolution, checked against its group's target.
class PpiAboveEdit final : public OptimizeValueEdit {
public:
    using OptimizeValueEdit::OptimizeValueEdit;
    void Validate(int32_t target);
};

// The target resolution; an accepted one checks its group's threshold again.
class PpiToEdit final : public OptimizeValueEdit {
public:
    using OptimizeValueEdit::OptimizeValueEdit;
    void Validate(PpiAboveEdit& threshold);
};

class TileSizeEdit final : public OptimizeValueEdit {
public:
    using OptimizeValueEdit::OptimizeValueEdit;
    void Validate(int32_t unused);
};

// The colour, grayscale and monochrome images: downsampling to a resolution for images above
// another, compression, JPEG quality and JPEG 2000 tile size.
class OptimizedSaveImagesPage final : public wxPanel, public IOptimizedSavePage {
public:
    enum GroupIndex { kColour = 0, kGrey = 1, kMono = 2 };
    struct Group {
        wxChoice* downsample = nullptr;
        PpiToEdit* target = nullptr;
        wxStaticText* targetLabel = nullptr;
        PpiAboveEdit* threshold = nullptr;
        wxStaticText* thresholdLabel = nullptr;
        wxChoice* compression = nullptr;
        wxStaticText* qualityLabel = nullptr;
        wxChoice* quality = nullptr;
        wxStaticText* tileLabel = nullptr;
        TileSizeEdit* tile = nullptr;
    };

    explicit OptimizedSaveImagesPage(wxWindow* parent);

    // The settings into the controls.
    void Initialise();
    void Apply() override;
    void UpdateEnabling(int group);
    const Group& GetGroup(int group) const { return groups_.at(static_cast<size_t>(group)); }

private:
    void Build(int group, int firstId);
    std::array<Group, 3> groups_;
};

// The "Save Optimizer": its Images and Metadata pages in tabs; OK applies every page, Cancel none.
// The settings live for the process only.
class OptimizedSaveDialog final : public SkinDialog {
public:
    static constexpr int kTemplateId = 7050;
    explicit OptimizedSaveDialog(wxWindow* parent);

    bool OnInitDialog() override;
    void OnOK();

    OptimizedSaveImagesPage* GetImagesPage() const noexcept { return images_; }
    OptimizedSaveMetadataPage* GetMetadataPage() const noexcept { return metadata_; }

private:
    wxNotebook* tabs_;  // Children: the dialog destroys them.
    OptimizedSaveImagesPage* images_;
    OptimizedSaveMetadataPage* metadata_;
    std::vector<IOptimizedSavePage*> pages_;
};
