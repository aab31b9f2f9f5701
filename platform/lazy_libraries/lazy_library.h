#pragma once

// A system library a program opens with the first call of one of its functions instead of at
// start: each function the program calls is a stub of the program's own that jumps through a
// table; until the library is open, the table sends every call to the resolver, which opens the
// library, fills the whole table and goes on with the call: the system's form of a library
// loaded on first use. Made for programs that mostly never reach the library (pdfcore starting
// without the drawing and X libraries, the main program without the HTTP library).

#include <cstddef>

extern "C" {

// One library's stubs, as the generated stub file declares them.
struct VorlaLazyLibrary {
    // The library's file name as the dynamic loader looks it up (its soname).
    const char* soname;
    size_t count;
    // The functions' names, in the order of the table.
    const char* const* names;
    // Where each stub jumps.
    void** table;
};

// Opens the library (once, whatever the thread), fills its table and answers the function at
// `index`. A library or function that cannot be had ends the program with a message: the call
// has nowhere to go.
void* VorlaLazyResolve(VorlaLazyLibrary* library, size_t index);

}  // extern "C"
