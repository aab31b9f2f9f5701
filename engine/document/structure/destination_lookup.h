#pragma once

#include <memory>

namespace Core {

class CPDF_Destination;
class CPDF_Root;
class PDFObject;

// The destination a /D or /Dest value names: a string through the Dests name tree of the
// catalog's /Names (whose value is an array, or a dictionary with /D), a name through the
// catalog's /Dests dictionary, or an explicit array. Null when there is none. Arrays are
// wrapped with code 36 "Wrong Destination" (a /D that is no array throws CDocument_Exception);
// a malformed array throws the destination's COutline_Hierarchy_Exception.
std::unique_ptr<CPDF_Destination> ReadDestination(CPDF_Root& catalog, const PDFObject* value);

}  // namespace Core
