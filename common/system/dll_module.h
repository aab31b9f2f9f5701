#pragma once

#include <cstdint>
#include <string>

// System libraries reached at run time: loaded by name when an object is made, each function
// looked up by name at every call, released when the object goes. Nothing of the suite links
// them, so every program starts on a system that lacks them; callers test for a function before
// they call it.
class DllModule {
public:
    // Loads `name` with the loader's default flags.
    explicit DllModule(std::u16string name);
    DllModule(std::u16string name, uint32_t flags);
    // A copy loads the library again for itself, from the source's name and flags.
    DllModule(const DllModule& other);
    DllModule& operator=(const DllModule& other);
    virtual ~DllModule();

    // Releases the library held, then loads `name`; 0 flags mean RTLD_NOW | RTLD_LOCAL, others
    // are handed to dlopen as they are.
    void Load(std::u16string name, uint32_t flags);
    // Releases the library (once); the module is null afterwards.
    void Free();

    void* GetModule() const noexcept { return module_; }
    const std::u16string& GetName() const noexcept { return name_; }
    uint32_t GetFlags() const noexcept { return flags_; }

protected:
    // The address of `symbol` in the library (or a library it depends on); null without one.
    void* Lookup(const char* symbol) const;
    // Looks `symbol` up and stores the address (or null) in `*out`; whether it was found.
    template <typename Function>
    bool Find(const char* symbol, Function** out) const {
        void* address = Lookup(symbol);
        if (out != nullptr)
            *out = reinterpret_cast<Function*>(address);
        return address != nullptr;
    }
    template <typename Function>
    Function* Require(const char* symbol) const {
        return reinterpret_cast<Function*>(Lookup(symbol));
    }

private:
    std::u16string name_;
    uint32_t flags_ = 0;
    void* module_ = nullptr;
};
