#include "processors.h"

#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace tomrel32 {

unsigned usable_processors()
{
#ifdef __linux__
    // A process confined to a few processors would only make its threads
    // take turns on them: the machine's count is no measure of what it has.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1;
}

} // namespace tomrel32
