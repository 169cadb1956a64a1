#pragma once
// Every limit on the converter's memory, here and nowhere else, and how they
// add up.
//
// A run holds what its records keep (the item table's names, a long one in
// the room it was read into, and each worker's document being read: its
// values, a large one in room of its own, lent to the run's thread when it
// is written) and, beyond that, at most:
//
//     each worker, one per usable processor up to max_workers:
//       read_buffer              the fill its line reader reads into
//     + line_end_index           the fill's CR positions, four bytes each
//     + gathering_room           a line that spans fills: the bytes not yet
//                                known to be of use (up to a fill) and a
//                                value too small for room of its own
//     + joined_run               a joined value's trimmed bytes after its
//                                last kept one, not yet known to be inside
//                                it (up to a fill)
//     + text_again               the reader a joined value reads bytes that
//                                streamed past again with: its fill and
//                                that fill's line-end index
//     + write_buffer             its CSV writer's buffer
//     + largest_copied_piece     its CSV buffer just handed on, or a copy
//     + replaced_values_slack    values given again that the arena still
//                                holds: it is compacted before they outgrow
//                                those in use by more than this
//     + value_arena_block        the arena's first block
//   + edge_search                the search for the chunks' edges: its fill
//                                and that fill's line-end index
//   + max_waiting_bytes          output of chunks ahead, waiting for its
//                                turn (copies, and CSV buffers handed on
//                                whole, counted whole)
//   + max_pieces_at_turn pieces  output of the chunk whose turn it is
//   + program                    code, libraries, thread stacks
//
// That sum is budget(workers) below: 31 MiB for 2 workers, 62 MiB for 8.
// Chunks are read through the read buffer, so chunk_size costs nothing of its
// own; a growing room may outgrow its bytes by large_growth_step, but only in
// address space: pages nothing was written to are not resident.

#include <cstddef>

namespace tomrel32::memory_limits {

inline constexpr std::size_t KiB = std::size_t{1} << 10;
inline constexpr std::size_t MiB = std::size_t{1} << 20;

// --- Reading
inline constexpr unsigned max_workers = 8;
// Each pass splits the input into chunks of whole documents, about this long.
inline constexpr std::size_t chunk_size = 4 * MiB;
// A line reader's fill, and the largest one a caller may ask for.
inline constexpr std::size_t read_buffer = 256 * KiB;
inline constexpr std::size_t largest_read_buffer = std::size_t{1} << 30;
inline constexpr std::size_t line_end_index = 4 * read_buffer;
// The search for chunk edges, one line reader for the whole run, reads this
// much at a time.
inline constexpr std::size_t scan_piece = 64 * KiB;
inline constexpr std::size_t edge_search = scan_piece + 4 * scan_piece;

// --- Lines and values
// Values at least this long get room of their own, outside the arena: the
// room of the line they came in, when it was gathered. Names this long keep
// that room too, in the item table, rather than a copy.
inline constexpr std::size_t own_room_size = 1 * MiB;
// The room a line that spans fills is held in is kept between lines up to this
// size, and given back when larger.
inline constexpr std::size_t gathering_room = read_buffer + own_room_size;
inline constexpr std::size_t value_arena_block = 64 * KiB;
inline constexpr std::size_t joined_run = read_buffer;
inline constexpr std::size_t text_again_fill = 64 * KiB;
inline constexpr std::size_t text_again = text_again_fill + 4 * text_again_fill;
inline constexpr std::size_t replaced_values_slack = 1 * MiB;
// A growing room grows twofold while small, by this step once large.
inline constexpr std::size_t large_growth_step = 64 * MiB;

// --- Writing
inline constexpr std::size_t write_buffer = 512 * KiB;
// Larger pieces of output (a large value, written from its own room) are
// lent, not copied: the worker waits until the run's thread has written them.
inline constexpr std::size_t largest_copied_piece = 512 * KiB;
// A worker ahead of the chunk whose output goes next waits while more than
// this is copied and waiting; the chunk whose turn it is, while it has more
// than max_pieces_at_turn pieces waiting.
inline constexpr std::size_t max_waiting_bytes = 16 * MiB;
inline constexpr std::size_t max_pieces_at_turn = 2;

inline constexpr std::size_t program = 4 * MiB;

inline constexpr std::size_t per_worker = read_buffer + line_end_index + gathering_room + joined_run + text_again +
                                          write_buffer + largest_copied_piece + replaced_values_slack +
                                          value_arena_block;

// The most a run with that many workers holds beyond what its records keep.
constexpr std::size_t budget(unsigned workers)
{
    return workers * per_worker + edge_search + max_waiting_bytes + max_pieces_at_turn * largest_copied_piece + program;
}

static_assert(budget(2) / MiB == 31 && budget(max_workers) / MiB == 62, "the figures above and the README's");

} // namespace tomrel32::memory_limits
