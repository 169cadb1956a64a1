/*
 * Tries the sets this build holds, widest first, and keeps the first that processor_runs accepts,
 * unless the environment names another usable one.
 */
#include "instruction_set.h"

#include <cstdlib>
#include <iterator>

namespace tomrel32 {

namespace {

// Widest first: the choice takes the first the processor runs
// (instruction_set_features.h).
#if defined(TOMREL32_WIDE_BLOCKS)
constexpr InstructionSet candidates[] = {InstructionSet::avx512bw, InstructionSet::avx2, InstructionSet::sse2};
#else
constexpr InstructionSet candidates[] = {InstructionSet::portable};
#endif

InstructionSet choose_instruction_set()
{
    // A name that is no candidate or that the processor lacks is ignored without error: "portable"
    // in a wide build falls through to the automatic choice.
    if (const char* const named = std::getenv("TOMREL32_INSTRUCTION_SET")) {
        for (const InstructionSet set : candidates) {
            if (instruction_set_name(set) == named && processor_runs(named))
                return set;
        }
    }
    for (const InstructionSet set : candidates) {
        if (processor_runs(instruction_set_name(set)))
            return set;
    }
    // The loop has returned by its last entry, since processor_runs is true for sse2 and portable.
    return candidates[std::size(candidates) - 1];
}

} // namespace

InstructionSet chosen_instruction_set()
{
    // Initialised once even under concurrent first calls; later changes to the variable have no
    // effect.
    static const InstructionSet chosen = choose_instruction_set();
    return chosen;
}

std::string_view instruction_set_name(InstructionSet set)
{
    switch (set) {
    case InstructionSet::portable: return "portable";
    case InstructionSet::sse2: return "sse2";
    case InstructionSet::avx2: return "avx2";
    case InstructionSet::avx512bw: return "avx512bw";
    }
    return "portable";
}

} // namespace tomrel32
