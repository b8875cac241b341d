// A test program that plants, on request, the faults the suite runner and the listing reader must
// catch: SUITE_PROBE=exit-in-test ends the process with status 0 in the middle of a suite,
// SUITE_PROBE=exit-at-start before anything is listed, SUITE_PROBE=exit-77-at-end with status 77
// once every test has passed. SUITE_PROBE=skip skips the first test of a suite, and
// SUITE_PROBE=skip-and-fail also fails its last. Parameter values hold brackets and semicolons,
// and suites follow them in the listing; two suites have disabled tests, one only those.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool probing(const char* fault)
{
    const char* mode = std::getenv("SUITE_PROBE");
    return mode && std::strcmp(mode, fault) == 0;
}

[[maybe_unused]] const bool endedAtStart = probing("exit-at-start") ? (std::exit(0), true) : false;
[[maybe_unused]] const bool endsWith77 =
    probing("exit-77-at-end") ? std::atexit([] { _exit(77); }) == 0 : false;

class Bracketed : public ::testing::TestWithParam<std::string> {};
class Later : public ::testing::TestWithParam<int> {};

}  // namespace

TEST(Exiting, First)
{
    if (probing("skip") || probing("skip-and-fail")) {
        GTEST_SKIP() << "planted \"skip\" & <reason>";
    }
}

TEST(Exiting, EndsTheProcess)
{
    if (probing("exit-in-test")) {
        std::exit(0);
    }
}

TEST(Exiting, Last)
{
    EXPECT_FALSE(probing("skip-and-fail")) << "planted failure";
}

TEST_P(Bracketed, Holds) {}

INSTANTIATE_TEST_SUITE_P(Rows, Bracketed, ::testing::Values(std::string("a[b;c"), std::string("d;e")));

TEST_P(Later, Holds) {}

INSTANTIATE_TEST_SUITE_P(Rows, Later, ::testing::Values(1, 2, 3));

TEST(After, Holds) {}

TEST(Disabling, Runs) {}

TEST(Disabling, DISABLED_Waits) {}

TEST(DISABLED_Waiting, Waits) {}
