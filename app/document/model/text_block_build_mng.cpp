#include "app/document/model/text_block_build_mng.h"

#include <wx/app.h>

#include <string>

#include "app/dialogs/worker_progress/progress_dialog.h"
#include "common/localization/localization.h"
#include "engine/document/model/page.h"

namespace {

constexpr uint32_t kCaptionText = 60419;
constexpr uint32_t kStartPollMilliseconds = 50;

}  // namespace

TextBlockBuildMng::TextBlockBuildMng(Core::Page& page) : start_(true), page_(&page) {}

TextBlockBuildMng::~TextBlockBuildMng() {
    Wait();
}

void TextBlockBuildMng::Execute() {
    if (page_->AreTextBlocksBuilt())
        return;
    if (wxTheApp == nullptr) {
        page_->BuildTextBlocks();
        return;
    }
    // The window is made only for a page that needs it: most pages are built already.
    dialog_ = std::make_unique<ProgressDialog>(this, &start_, false, nullptr);
    if (!Start())
        return;
    dialog_->ShowModal();
    Wait();
}

void TextBlockBuildMng::OnProgress(float& value) {
    // Posted values wait for the window's first delivery when it is not up yet.
    if (dialog_ != nullptr)
        dialog_->PostProgress(value);
}

uint32_t TextBlockBuildMng::Run() {
    while (start_.Wait(kStartPollMilliseconds) != Event::kWaitObject0) {
        if (IsStopRequested())
            return 1;
    }
    const std::u16string text = Localization::LoadText(kCaptionText);
    dialog_->SetCaption(text.substr(0, text.find(u'\n')));
    page_->BuildTextBlocks([this](float value) { OnProgress(value); });
    dialog_->SetCancelAllowed(true);
    dialog_->PostClose();
    return 1;
}
