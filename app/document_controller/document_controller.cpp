#include "app/document_controller/document_controller.h"

#include <wx/app.h>

#include "app/document_controller/signatures_view.h"

DocumentController::DocumentController(PDFDocument* document)
    : document_(document), mainWindow_(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr) {}

DocumentController::~DocumentController() = default;

std::shared_ptr<SignaturesView> DocumentController::GetSignaturesView() {
    std::lock_guard lock(paneLock_);
    for (const auto& view : paneViews_) {
        if (auto signatures = std::dynamic_pointer_cast<SignaturesView>(view)) {
            return signatures;
        }
    }
    auto view = std::make_shared<SignaturesView>(weak_from_this());
    paneViews_.insert(view);
    return view;
}

size_t DocumentController::GetPaneViewCount() const {
    std::lock_guard lock(paneLock_);
    return paneViews_.size();
}
