#pragma once

#include <wx/dataview.h>

// A tree store that keeps rows in the order they were added. The toolkit's store sorts by label
// by default, which puts "Page 10" before "Page 2" and sorts the siblings again at every
// insertion.
class InsertionOrderStore : public wxDataViewTreeStore {
public:
    bool HasDefaultCompare() const override { return false; }
};
