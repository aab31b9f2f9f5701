#include "platform/lazy_libraries/lazy_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex& ResolveLock() {
    static std::mutex lock;
    return lock;
}

void Fail(const char* what, const char* name, const char* detail) {
    // Plain writes, which need nothing of the program set up.
    const char* parts[] = {"cannot open ", what, " ", name, ": ", detail, "\n"};
    for (const char* part : parts) {
        if (part != nullptr) {
            (void)::write(STDERR_FILENO, part, std::strlen(part));
        }
    }
    std::abort();
}

}  // namespace

extern "C" void* VorlaLazyResolve(VorlaLazyLibrary* library, size_t index) {
    std::lock_guard guard(ResolveLock());
    static constexpr const char* kLibrary = "the library";
    // Opening it again hands back the same library; only the first call loads it.
    void* handle = ::dlopen(library->soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        Fail(kLibrary, library->soname, ::dlerror());
    }
    for (size_t k = 0; k < library->count; ++k) {
        void* function = ::dlsym(handle, library->names[k]);
        if (function == nullptr) {
            Fail("the function", library->names[k], library->soname);
        }
        // Other threads may jump through the table meanwhile: each entry changes at once.
        __atomic_store_n(&library->table[k], function, __ATOMIC_RELEASE);
    }
    return library->table[index];
}

// Every stub's first call arrives here with the library in r10 and the function's index in
// r11, the caller's arguments still in their registers and on the stack: those registers are
// kept across the resolver, which answers the function, then the call goes on there as if it
// had been made to it directly.
asm(R"(
    .text
    .globl VorlaLazyCall
    .hidden VorlaLazyCall
    .type VorlaLazyCall, @function
VorlaLazyCall:
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    subq $128, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movq %r10, %rdi
    movq %r11, %rsi
    call VorlaLazyResolve
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $128, %rsp
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    jmp *%r11
    .size VorlaLazyCall, .-VorlaLazyCall
)");
