#include "processors.h"

#include <windows.h>

#include <bit>
#include <thread>

namespace tomrel32 {

unsigned usable_processors()
{
    // The process's mask covers its processor group; it is empty when the
    // process already runs in several groups, and then the machine's count
    // is the better guess.
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process_mask, &system_mask) && process_mask != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process_mask)));
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1;
}

} // namespace tomrel32
