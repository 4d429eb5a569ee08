/*
 * Checks that base::ScopeExit runs its function once when its scope ends, by normal exit or by
 * exception, that a move hands this duty to the new guard, and that release() cancels it.
 */
#include "base/ScopeExit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

TEST(ScopeExit, RunsOnceWhenTheScopeEndsByReturnOrException)
{
    int runs = 0;
    {
        base::ScopeExit fim([&] { ++runs; });
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);
    try {
        base::ScopeExit fim([&] { ++runs; });
        throw std::runtime_error("falha");
    } catch (const std::runtime_error&) {
        EXPECT_EQ(runs, 2);
    }
    {
        base::ScopeExit fim([&] { ++runs; });
        auto moved = std::move(fim); // the moved-from guard no longer runs
    }
    EXPECT_EQ(runs, 3);
    {
        base::ScopeExit fim([&] { ++runs; });
        fim.release();
    }
    EXPECT_EQ(runs, 3);
}
