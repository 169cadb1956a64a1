#pragma once
// The runs of a unit that name an instruction set for the line-end index
// (TOMREL32_INSTRUCTION_SET) test that set's copy. On a processor without
// it the converter takes the widest it has, so such a run would test that
// one again and pass: it says so instead, and ctest counts it as skipped.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "instruction_set_features.h"

namespace tomrel32::testing {

// What a run that names a missing set prints before the set's name; ctest
// takes it for a skip.
inline constexpr std::string_view missing_set_notice = "this processor lacks ";

// The set the environment names when this processor lacks it: asked of the
// processor, feature by feature as the set's copies are compiled
// (instruction_set_features.h), not of the set the converter chose.
inline std::optional<std::string> named_set_missing()
{
    const char* const named = std::getenv("TOMREL32_INSTRUCTION_SET");
    if (named == nullptr || processor_runs(named))
        return std::nullopt;
    return std::string(named);
}

} // namespace tomrel32::testing
