#pragma once

// The engine's own modules: small shared libraries that each wrap a large library only a few
// operations need (HTTP transfers, SHA-256), opened on first use so that programs start
// without the large library.

namespace Core {

// The exported symbol of the module file (for instance "libvorla_http.so"); the module is
// opened once and stays open until the process ends. The module is looked for beside the
// program, then in the build's library folder, only by full path, so that no search path can
// put another library in its place. Null, with a line in the engine trace, when no module can
// be opened or it lacks the symbol.
void* FindModuleSymbol(const char* moduleName, const char* symbol);

}  // namespace Core
