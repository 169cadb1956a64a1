#pragma once
// How many processors the process may run on.

namespace tomrel32 {

// The processors the system lets this process run on (its affinity, as set by
// taskset, start /affinity or a container's CPU set), at least 1; the
// machine's count where the system tells no such set.
unsigned usable_processors();

} // namespace tomrel32
