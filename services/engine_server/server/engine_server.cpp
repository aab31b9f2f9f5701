/*
 * Turns a client's calls into work: the XML record becomes a job on threads_, and a message
 * becomes a balloon. Once a record has been read, a job that cannot be started is reported twice,
 * by the return value and by a failure signal under its conversion id.
 */
#include "services/engine_server/server/engine_server.h"

#include <new>

#include "common/logger/logger.h"
#include "common/records/serialization.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"
#include "services/engine_server/server/save_dialog.h"

using Common::Conversion::ConversionContext;

EngineServer& EngineServer::Instance() {
    static EngineServer server(std::make_unique<PrintForgeImpl>(
        Platform::ProgramFile().parent_path(), std::make_unique<SaveDialog>()));
    return server;
}

EngineServer::EngineServer(std::unique_ptr<PrintForgeImpl> impl) : impl_(std::move(impl)) {}

EngineServer::~EngineServer() {
    // Members are destroyed in reverse order, impl_ before threads_, so the jobs must end here
    // while impl_ still exists.
    threads_.JoinAll();
}

int32_t EngineServer::PsToPDF(const std::u16string& context, const std::u16string& psFile) {
    ConversionContext record;
    // Without a record there is no conversion id to signal, so only the return value tells of this
    // failure.
    if (!Common::Serialization::FromXmlString(context, record))
        return kFail;
    try {
        impl_->QueueJob(threads_, JobLock(), record, psFile);
    } catch (const boost::thread_resource_error& error) {
        // The client waits without a time-out: it learns of the job that never ran.
        Logger::Instance().WriteLine(Platform::Utf8::Decode(error.what()));
        PrintForgeImpl::SignalFailure(record.GetConversionId());
        return kFail;
    } catch (const std::bad_alloc&) {
        PrintForgeImpl::SignalFailure(record.GetConversionId());
        return kFail;
    }
    return kOk;
}

int32_t EngineServer::ShowInfo(const std::u16string& message) {
    impl_->AddIcon();
    impl_->ShowBalloon(message);
    return kOk;
}
