/*
 * Holds one factory at a time: loading builds it and sets its class, and freeing destroys it
 * before the quit callback, when there is one, is called.
 */
#include "integrations/file_manager/peek_host/preview_surrogate.h"

PreviewSurrogate::PreviewSurrogate(std::function<void()> quit, PeekHandler::ProgramStarter starter)
    : quit_(std::move(quit)), starter_(std::move(starter)) {}

bool PreviewSurrogate::LoadDllServer(const std::u16string& clsid) {
    factory_ = std::make_unique<PreviewerFactory>(starter_);
    factory_->SetCurrentCLSID(clsid);
    return factory_->GetCurrentCLSID() != PreviewerFactory::kNullClassId;
}

void PreviewSurrogate::FreeSurrogate() {
    factory_.reset();
    if (quit_)
        quit_();
}
