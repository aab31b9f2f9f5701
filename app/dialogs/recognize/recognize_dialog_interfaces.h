#pragma once

#include <cstdint>
#include <memory>

namespace Core {
class Image1;
}

// The ways a recognition can be started, one small interface each. The program starts only
// the recognition of one picture; the others are there for the recognisers of blocks, page
// ranges, batches and whole documents, and do nothing in this dialog.
class IRecognizeDialog {
public:
    // Recognises the picture and shows its text; returns when the window has closed.
    virtual void RecognizeImage(std::shared_ptr<Core::Image1> image) = 0;
    virtual ~IRecognizeDialog() = default;
};

class IRecognizeDialogWithBlockSelection {
public:
    virtual void RecognizeBlock(std::shared_ptr<void> block) = 0;
    virtual ~IRecognizeDialogWithBlockSelection() = default;
};

class IRecognizeDialogWithPageRangeSelection {
public:
    virtual void RecognizePageRange(int32_t value) = 0;
    virtual ~IRecognizeDialogWithPageRangeSelection() = default;
};

class IRecognizeBatchDialog {
public:
    virtual void RecognizeBatch() = 0;
    virtual ~IRecognizeBatchDialog() = default;
};

class IRecognizeDialogAllPage {
public:
    virtual void RecognizeAllPages(int32_t value) = 0;
    virtual ~IRecognizeDialogAllPage() = default;
};

// The interfaces' implementations over the dialog class.
template <class Dialog>
class RecognizeDialogBase : public IRecognizeDialog {
public:
    void RecognizeImage(std::shared_ptr<Core::Image1> image) override {
        auto& dialog = static_cast<Dialog&>(*this);
        dialog.Recognize(std::move(image));
        dialog.ShowModal();
    }
};

template <class Dialog>
class RecognizeDialogWithBlockSelectionBase : public IRecognizeDialogWithBlockSelection {
public:
    void RecognizeBlock(std::shared_ptr<void> block) override { block.reset(); }
};

template <class Dialog>
class RecognizeDialogWithPageRangeSelectionBase : public IRecognizeDialogWithPageRangeSelection {
public:
    void RecognizePageRange(int32_t) override {}
};

template <class Dialog>
class RecognizeBatchDialogBase : public IRecognizeBatchDialog {
public:
    void RecognizeBatch() override {}
};

template <class Dialog>
class RecognizeDialogAllPageBase : public IRecognizeDialogAllPage {
public:
    void RecognizeAllPages(int32_t) override {}
};
