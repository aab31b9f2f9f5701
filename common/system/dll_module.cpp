#include "common/system/dll_module.h"

#include <dlfcn.h>

#include <utility>

#include "common/strings/native_path.h"

DllModule::DllModule(std::u16string name) : DllModule(std::move(name), 0) {}

DllModule::DllModule(std::u16string name, uint32_t flags) {
    Load(std::move(name), flags);
}

DllModule::DllModule(const DllModule& other) {
    Load(other.name_, other.flags_);
}

DllModule& DllModule::operator=(const DllModule& other) {
    if (this != &other)
        Load(other.name_, other.flags_);
    return *this;
}

DllModule::~DllModule() {
    Free();
}

void DllModule::Load(std::u16string name, uint32_t flags) {
    Free();
    name_ = std::move(name);
    flags_ = flags;
    const int mode = flags != 0 ? static_cast<int>(flags) : RTLD_NOW | RTLD_LOCAL;
    module_ = ::dlopen(StringHelpers::ToNativePath(name_).c_str(), mode);
}

void DllModule::Free() {
    if (module_ != nullptr)
        ::dlclose(module_);
    module_ = nullptr;
}

void* DllModule::Lookup(const char* symbol) const {
    return module_ == nullptr ? nullptr : ::dlsym(module_, symbol);
}
