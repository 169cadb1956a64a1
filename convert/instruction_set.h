#pragma once
// The x86 instruction sets the converter holds copies of its hottest code
// for (the line-end index, pass 2's line loop), and the one a run uses.

#include <string_view>

#include "byte_blocks.h"
#include "instruction_set_features.h"

// Whether this build holds the copies for the wider sets: an x86 build
// with SSE2 by GCC or clang, which compile a function for a set of its own.
#if defined(TOMREL32_SSE2) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define TOMREL32_WIDE_BLOCKS 1
#endif

namespace tomrel32 {

// Narrowest first. portable: the plain C++ of a build without the wider
// copies (TOMREL32_PORTABLE, or another processor).
enum class InstructionSet { portable, sse2, avx2, avx512bw };

// The widest set that the processor has and the build holds; or, for the
// tests of each copy, the one named by the environment variable
// TOMREL32_INSTRUCTION_SET ("avx512bw", "avx2", "sse2") when the processor
// has it too. Chosen once, at the first call.
InstructionSet chosen_instruction_set();

// The set's name, as the environment variable names it.
std::string_view instruction_set_name(InstructionSet set);

} // namespace tomrel32
