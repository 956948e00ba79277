// Large blocks from operator new (the editor control's text and style buffers above all) are
// backed by 2 MB pages where the system offers them. Growing a 50 MB document copies it into a
// fresh buffer; with 4 KB pages that is some 25,000 page faults, which on a virtual machine took
// 0.7 s with the window frozen, and 0.1 s with large pages. Only this program's own executables
// carry this file: libraries and tests keep the standard allocator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#include <sys/mman.h>

namespace {

constexpr std::uintptr_t LargePage = std::uintptr_t(2) << 20;
constexpr std::size_t AdviseFrom = 8 << 20;

void* AllocateBlock(std::size_t size)
{
    if (size == 0)
        size = 1;
    for (;;) {
        if (void* block = std::malloc(size)) {
            if (size >= AdviseFrom) {
                // Only the whole large pages inside the block; the advice is a hint and may fail.
                const auto from = (reinterpret_cast<std::uintptr_t>(block) + LargePage - 1) & ~(LargePage - 1);
                const auto to = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(LargePage - 1);
                if (to > from)
                    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
            }
            return block;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

} // namespace

// The standard forms of delete free with free(); the nothrow and array forms of new call these.
void* operator new(std::size_t size)
{
    return AllocateBlock(size);
}

void* operator new[](std::size_t size)
{
    return AllocateBlock(size);
}

#endif
