#pragma once
// How a run splits its input into chunks and how many workers convert them
// (chunk_runner.h); a header of its own so that callers of the converter
// can choose one without the runner's threads.

#include <cstddef>

#include "memory_limits.h"

namespace tomrel32 {

// How a run splits its input; tests make chunks tiny to put their edges
// everywhere.
struct ChunkPlan {
    static constexpr std::size_t default_chunk_size = memory_limits::chunk_size;
    std::size_t chunk_size = default_chunk_size;
    unsigned workers = 0; // 0: one per processor the process may run on, at most memory_limits::max_workers
};

} // namespace tomrel32
