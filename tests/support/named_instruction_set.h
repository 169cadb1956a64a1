#pragma once
// The runs of a unit that name an instruction set for the line-end index
// (TOMREL32_INSTRUCTION_SET) test that set's copy. On a processor without
// it the converter takes the widest it has, so such a run would test that
// one again and pass; and the widest the processor has is the one the
// unit's default run tests. Either way the run says so instead, and ctest
// counts it as skipped.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace tomrel32::testing {

// What a run that names a missing set, or the set of the default run,
// prints before the set's name; ctest takes either for a skip.
inline constexpr std::string_view missing_set_notice = "this processor lacks ";
inline constexpr std::string_view default_set_notice = "the default run tests ";

// Whether this processor runs the named set's copies, asked of the
// processor itself, not of the code under test: every feature those copies
// are compiled with (the wider ones with BMI, BMI2 and POPCNT besides).
inline bool processor_has(std::string_view set)
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    if (set == "avx512bw")
        return avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    if (set == "avx2")
        return avx2;
#endif
    return set == "sse2" || set == "portable";
}

// The widest set this processor has: the one a run that names none takes.
inline std::string_view widest_set()
{
    for (const std::string_view set : {"avx512bw", "avx2"})
        if (processor_has(set))
            return set;
    return "sse2";
}

// Why a run of the set the environment names would test nothing new: the
// notice and the set's name; nothing when it tests a copy of its own.
inline std::optional<std::string> named_set_skip()
{
    const char* const named = std::getenv("TOMREL32_INSTRUCTION_SET");
    if (named == nullptr)
        return std::nullopt;
    if (!processor_has(named))
        return std::string(missing_set_notice) + named;
    if (named == widest_set())
        return std::string(default_set_notice) + named;
    return std::nullopt;
}

} // namespace tomrel32::testing
