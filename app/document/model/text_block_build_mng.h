#pragma once

#include <cstdint>
#include <memory>

#include "common/sync/event.h"
#include "engine/base/runtime/thread.h"

class ProgressDialog;
namespace Core {
class Page;
}

// Builds the text blocks of one page on a worker thread behind the worker progress window,
// which has no Stop button and cannot be closed until the build is done. Made on the stack by
// whoever needs a page's blocks; where no GUI runs the build runs in place.
class TextBlockBuildMng : public Thread {
public:
    // The page outlives the manager.
    explicit TextBlockBuildMng(Core::Page& page);
    ~TextBlockBuildMng() override;

    // Returns at once when the page has its blocks; otherwise builds them, behind the window
    // while it is modal.
    void Execute();
    // The build's progress in percent, posted to the window while it is there.
    virtual void OnProgress(float& value);

    // The window of the build, once Execute made it; null where no GUI runs.
    ProgressDialog* GetDialog() const noexcept { return dialog_.get(); }

protected:
    uint32_t Run() override;

private:
    Event start_;
    std::unique_ptr<ProgressDialog> dialog_;
    Core::Page* page_;
};
