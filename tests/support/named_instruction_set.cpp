// Linked into the units ctest runs once per instruction set: a run naming
// one this processor lacks, or the one the default run takes, skips every
// case (named_instruction_set.h).

#include "named_instruction_set.h"

#include <gtest/gtest.h>

#include <iostream>

namespace tomrel32::testing {
namespace {

class NamedInstructionSet : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (const std::optional<std::string> skip = named_set_skip()) {
            std::cout << *skip << std::endl;
            GTEST_SKIP();
        }
    }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new NamedInstructionSet);

} // namespace
} // namespace tomrel32::testing
