#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "services/engine_server/server/com_print_forge.h"
#include "services/engine_server/server/job_threads.h"
#include "services/engine_server/server/module_lock.h"
#include "services/engine_server/server/print_forge_impl.h"

// The engine server's process-wide object: the job threads, the owner of every job and the
// module that jobs lock while the module runs.
class EngineServer : public IComPrintForge {
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kFail = static_cast<int32_t>(0x80004005);

    // The process's one server, made on first use with the programs beside this one.
    static EngineServer& Instance();

    // A server of its own, for tests.
    explicit EngineServer(std::unique_ptr<PrintForgeImpl> impl);
    ~EngineServer() override;

    // Reads the record (any outermost name) and starts its job; E_FAIL when the record does
    // not read or no thread can be started. The job's outcome comes only through its events.
    int32_t PsToPDF(const std::u16string& context, const std::u16string& psFile) override;
    // Shows the text in the icon's balloon; always S_OK.
    int32_t ShowInfo(const std::u16string& message) override;

    JobThreads& Threads() noexcept { return threads_; }
    PrintForgeImpl& Impl() noexcept { return *impl_; }
    void SetJobLock(ModuleLock* module) noexcept { jobLock_ = module; }
    ModuleLock* JobLock() const noexcept { return jobLock_.load(); }

private:
    JobThreads threads_;
    std::unique_ptr<PrintForgeImpl> impl_;
    std::atomic<ModuleLock*> jobLock_{nullptr};
};
