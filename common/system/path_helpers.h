#pragma once

#include <string>

// Where the running program and its libraries lie.
namespace PathHelpers {

// The full path of a module: null for the program file itself, else a handle from dlopen (or a
// DllModule's GetModule), whose file is asked of the loader. Throws std::runtime_error
// "PathHelpers::GetModuleFileName fail" when the system names no file.
std::u16string GetModuleFileName(void* module);

// The module's path up to and including the "/" before its file name.
std::u16string GetModuleDirectory(void* module);

}  // namespace PathHelpers
