// Without --seed every process draws its own sky: xscreensaver starts one
// hack per screen in the same second.
#include <gtest/gtest.h>

#include <set>

#include "shell/posix/posix_seed.h"

namespace {

TEST(ProcessSeed, ProcessesOfTheSameSecondNeverShareASeed)
{
    for (const uint32_t second : {0u, 1765552800u, 0xFFFFFFFFu}) {
        std::set<uint32_t> seeds;
        for (uint32_t pid = 1; pid <= 5000; ++pid) seeds.insert(MixTimeAndProcessId(second, pid));
        EXPECT_EQ(seeds.size(), 5000u) << second;
    }
}

}  // namespace
