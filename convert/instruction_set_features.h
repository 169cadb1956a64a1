#pragma once
// The processor features each wider instruction set's copies are compiled
// for, written once: the copies' [[gnu::target]] attributes, the choice of
// the run's set (instruction_set.cpp) and the tests' "this processor lacks
// the set" all take them from here, so no copy runs on a processor that
// lacks a feature it was compiled with.
//
// Each wider copy is compiled for its set together with the bit
// instructions (POPCNT, BMI, BMI2) that every processor of that set has; a
// virtual machine may hide some, so they are asked for as well.

#include <string_view>

// A set's features, each handed to `each`, with `between` between two.
#define TOMREL32_AVX2_FEATURES(each, between) each(avx2) between each(bmi) between each(bmi2) between each(popcnt)
#define TOMREL32_AVX512BW_FEATURES(each, between) \
    TOMREL32_AVX2_FEATURES(each, between) between each(avx512f) between each(avx512bw)

// The argument of [[gnu::target]] for a set's copies, e.g.
// "avx2,bmi,bmi2,popcnt".
#define TOMREL32_FEATURE_NAME(feature) #feature
#define TOMREL32_AVX2_TARGET TOMREL32_AVX2_FEATURES(TOMREL32_FEATURE_NAME, ",")
#define TOMREL32_AVX512BW_TARGET TOMREL32_AVX512BW_FEATURES(TOMREL32_FEATURE_NAME, ",")

namespace tomrel32 {

// A set whose copies need features beyond the build's own.
struct WideSetFeatures {
    std::string_view set; // as instruction_set_name names it
    bool (*processor_has_all)();
};

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// __builtin_cpu_supports takes a literal only: one question per feature.
#define TOMREL32_PROCESSOR_HAS(feature) __builtin_cpu_supports(#feature)
inline constexpr WideSetFeatures wide_set_features[] = {
    {"avx512bw", [] { return (__builtin_cpu_init(), TOMREL32_AVX512BW_FEATURES(TOMREL32_PROCESSOR_HAS, &&)); }},
    {"avx2", [] { return (__builtin_cpu_init(), TOMREL32_AVX2_FEATURES(TOMREL32_PROCESSOR_HAS, &&)); }},
};
#undef TOMREL32_PROCESSOR_HAS
#else
inline constexpr WideSetFeatures wide_set_features[] = {
    {"avx512bw", [] { return false; }},
    {"avx2", [] { return false; }},
};
#endif

// Whether this processor has every feature the named set's copies are
// compiled with; true for the sets built with the build's own flags
// ("sse2", "portable"), false for a name no set has.
inline bool processor_runs(std::string_view set)
{
    for (const WideSetFeatures& wide : wide_set_features)
        if (wide.set == set)
            return wide.processor_has_all();
    return set == "sse2" || set == "portable";
}

} // namespace tomrel32
