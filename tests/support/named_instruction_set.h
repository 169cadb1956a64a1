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

#include "instruction_set_features.h"

namespace tomrel32::testing {

// What a run that names a missing set, or the set of the default run,
// prints before the set's name; ctest takes either for a skip.
inline constexpr std::string_view missing_set_notice = "this processor lacks ";
inline constexpr std::string_view default_set_notice = "the default run tests ";

// The widest set this processor has: the one a run that names none takes.
// Asked of the processor, feature by feature as the sets' copies are
// compiled (instruction_set_features.h), not of the set the converter chose.
inline std::string_view widest_set()
{
    for (const std::string_view set : {"avx512bw", "avx2"})
        if (processor_runs(set))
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
    if (!processor_runs(named))
        return std::string(missing_set_notice) + named;
    if (named == widest_set())
        return std::string(default_set_notice) + named;
    return std::nullopt;
}

} // namespace tomrel32::testing
