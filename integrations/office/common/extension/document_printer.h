#pragma once

#include <string>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/Sequence.hxx>

namespace OfficeExtension {

// The virtual printer's queue as the office names it.
std::u16string VirtualPrinter();

// The printer a document prints on (its printer's "Name").
std::u16string PrinterOf(const css::uno::Reference<css::frame::XModel>& document);

// Prints the document on `printer` (a queue of the print server) and returns once the queue
// has printed the job. The document's own printer is put back on every path once it was
// switched, so that the user's next print of it does not silently become a PDF. Throws when
// the printer cannot be chosen, the job was not spooled, or the queue refused, stopped
// (the job is then cancelled) or aborted it.
void PrintOnPrinter(const css::uno::Reference<css::frame::XModel>& document,
                    const std::u16string& printer,
                    const css::uno::Sequence<css::beans::PropertyValue>& options);

}  // namespace OfficeExtension
