// vorla-outlookaddin: the mail add-in that the mail program starts for the suite's extension,
// speaking native messaging on standard input and output.

#include <csignal>

#include "common/conversion_client/conversion_interfaces.h"
#include "integrations/browser/fox_doc_convert/host/print_job_watch.h"
#include "integrations/mail/outlook/addin/outlook_session.h"

int main() {
    // A mail program that goes away mid-reply must not kill the add-in before it logs.
    std::signal(SIGPIPE, SIG_IGN);
    FoxDocConvert::NativeMessageChannel channel(0, 1);
    FoxDocConvert::CupsPrintJobs jobs;
    OutlookAddIn::OutlookSession session(channel, Common::Conversion::Conversion(),
                                         Common::Conversion::ClientSettingsStore(), jobs);
    return session.Run();
}
