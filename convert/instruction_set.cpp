#include "instruction_set.h"

#include <cstdlib>
#include <iterator>

namespace tomrel32 {

namespace {

struct Candidate {
    InstructionSet set;
    bool present;
};

// Each wider copy is compiled for its set together with the bit
// instructions (BMI, BMI2, POPCNT) that every processor of that set has,
// so all of them are asked for: a virtual machine may hide some.
InstructionSet choose_instruction_set()
{
#if defined(TOMREL32_WIDE_BLOCKS)
    __builtin_cpu_init();
    const bool bits =
        __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    const bool avx2 = bits && __builtin_cpu_supports("avx2");
    const Candidate candidates[] = {
        {InstructionSet::avx512bw, avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")},
        {InstructionSet::avx2, avx2},
        {InstructionSet::sse2, true},
    };
#else
    const Candidate candidates[] = {{InstructionSet::portable, true}};
#endif
    if (const char* const named = std::getenv("TOMREL32_INSTRUCTION_SET")) {
        for (const Candidate& candidate : candidates) {
            if (candidate.present && instruction_set_name(candidate.set) == named)
                return candidate.set;
        }
    }
    for (const Candidate& candidate : candidates) {
        if (candidate.present)
            return candidate.set;
    }
    return candidates[std::size(candidates) - 1].set;
}

} // namespace

InstructionSet chosen_instruction_set()
{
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
