#pragma once
// The heap a process with conversion threads keeps.

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tomrel32 {

// glibc gives each new thread a heap of its own, reserving 64 MiB of address
// space for it. A run's workers allocate seldom (their buffers are kept from
// chunk to chunk), so one heap serves them as well, and a program under an
// address-space limit (ulimit -v) keeps that room for the data. Call it in
// main, before any thread starts.
inline void use_one_heap_for_all_threads()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace tomrel32
