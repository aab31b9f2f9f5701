// vorla-foxdocconvert: the converter host that the browser starts for the suite's extension,
// speaking the browser's native messaging on standard input and output.

#include <csignal>

#include "common/conversion_client/conversion_interfaces.h"
#include "integrations/browser/fox_doc_convert/host/host_session.h"
#include "integrations/browser/fox_doc_convert/host/print_job_watch.h"

int main() {
    // A browser that goes away mid-reply must not kill the host before it logs.
    std::signal(SIGPIPE, SIG_IGN);
    FoxDocConvert::NativeMessageChannel channel(0, 1);
    FoxDocConvert::CupsPrintJobs jobs;
    FoxDocConvert::HostSession session(channel, Common::Conversion::Conversion(),
                                       Common::Conversion::ClientSettingsStore(), jobs);
    return session.Run();
}
