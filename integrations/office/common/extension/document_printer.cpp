/*
 * Prints a document on a chosen print queue and waits for the outcome. PrintOnPrinter switches the
 * document's printer, checks that the switch held, prints, and then judges success twice: by the
 * states the office reported to JobWatch and by what CupsPrintJobs finds in the queue. A failure
 * at any of these steps is thrown, and the former printer is set again as the function is left.
 */
#include "integrations/office/common/extension/document_printer.h"

#include <vector>

#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/view/XPrintJobBroadcaster.hpp>
#include <com/sun/star/view/XPrintJobListener.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <cppuhelper/implbase1.hxx>

#include "common/logger/logger.h"
#include "common/office_managers/virtual_printer.h"
#include "integrations/browser/fox_doc_convert/host/print_job_watch.h"
#include "integrations/office/common/extension/uno_text.h"
#include "platform/utf8/utf8.h"

namespace OfficeExtension {

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

// Returns an empty string when the descriptor has no "Name" that holds text.
std::u16string NameIn(const uno::Sequence<beans::PropertyValue>& descriptor) {
    for (const beans::PropertyValue& property : descriptor) {
        OUString name;
        if (property.Name == "Name" && (property.Value >>= name))
            return ToU16(name);
    }
    return {};
}

void SetPrinter(const Reference<view::XPrintable>& printable, const std::u16string& name) {
    printable->setPrinter(SequenceOf({Property("Name", uno::Any(ToOUString(name)))}));
}

// The last state the document's print job reported.
class JobWatch : public cppu::WeakImplHelper1<view::XPrintJobListener> {
public:
    void SAL_CALL printJobEvent(const view::PrintJobEvent& event) override {
        states.push_back(event.State);
    }
    void SAL_CALL disposing(const lang::EventObject&) override {}

    // One failing state is enough, even if other states were reported after it.
    bool Failed() const {
        for (const view::PrintableState state : states) {
            if (state == view::PrintableState_JOB_ABORTED ||
                state == view::PrintableState_JOB_FAILED ||
                state == view::PrintableState_JOB_SPOOLING_FAILED)
                return true;
        }
        return false;
    }

    std::vector<view::PrintableState> states;
};

}  // namespace

std::u16string VirtualPrinter() {
    return Platform::Utf8::Decode(JobSpoolerLib::kVirtualPrinterQueue);
}

std::u16string PrinterOf(const Reference<frame::XModel>& document) {
    const Reference<view::XPrintable> printable(document, UNO_QUERY_THROW);
    return NameIn(printable->getPrinter());
}

void PrintOnPrinter(const Reference<frame::XModel>& document, const std::u16string& printer,
                    const uno::Sequence<beans::PropertyValue>& options) {
    const Reference<view::XPrintable> printable(document, UNO_QUERY_THROW);
    const std::u16string before = NameIn(printable->getPrinter());
    // The destructor runs on return and on a throw alike. An exception must not leave it, since
    // that would end the process, so a failed switch back is only logged. It refers to printable
    // and before, which are declared earlier and so outlive it.
    struct PutBack {
        const Reference<view::XPrintable>& printable;
        const std::u16string& name;
        ~PutBack() {
            try {
                SetPrinter(printable, name);
            } catch (const uno::Exception& error) {
                Logger::Instance().WriteLine(ErrorText(error));
            }
        }
    } putBack{printable, before};
    SetPrinter(printable, printer);
    // An office that does not know the printer keeps its own, which would print on paper.
    if (NameIn(printable->getPrinter()) != printer)
        throw uno::RuntimeException("The printer " + ToOUString(printer) + " is not available.");
    // The reference below owns the listener; the plain pointer only serves to read its states
    // afterwards.
    JobWatch* const watching = new JobWatch;
    const Reference<view::XPrintJobListener> watch(watching);
    const Reference<view::XPrintJobBroadcaster> broadcaster(document, UNO_QUERY);
    // Without a broadcaster no states arrive and Failed stays false, which leaves the verdict to
    // the queue.
    if (broadcaster.is())
        broadcaster->addPrintJobListener(watch);
    // Extends a copy, so the caller's options stay as they are; with two of them, "Wait" lands at
    // index 2. It asks print to run synchronously, so that the states are in before Failed is
    // asked.
    uno::Sequence<beans::PropertyValue> arguments(options);
    const sal_Int32 count = arguments.getLength();
    arguments.realloc(count + 1);
    arguments.getArray()[count] = Property("Wait", uno::Any(true));
    std::string queue;
    Platform::Utf8::Encode(printer, queue);
    FoxDocConvert::CupsPrintJobs jobs;
    // Marked before printing, so that Follow can tell this job from those already in the queue.
    const int mark = jobs.Mark(queue);
    try {
        printable->print(arguments);
    } catch (...) {
        // Removed on this path too, as the listener would otherwise stay registered with the
        // document.
        if (broadcaster.is())
            broadcaster->removePrintJobListener(watch);
        throw;
    }
    if (broadcaster.is())
        broadcaster->removePrintJobListener(watch);
    if (watching->Failed())
        throw uno::RuntimeException("The document could not be printed on " + ToOUString(printer) +
                                    ".");
    // The office is done with the document once it has handed the job over, before the print
    // server took it: a queue that refuses, stops or aborts the job shows only there, and a job
    // left in a stopped queue is cancelled, so that it never prints for a withdrawn conversion.
    const FoxDocConvert::IPrintJobs::Outcome outcome = jobs.Follow(queue, mark);
    if (!outcome.printed)
        throw uno::RuntimeException("The document was not printed: " +
                                    OUString::fromUtf8(outcome.reason.c_str()));
}

}  // namespace OfficeExtension
