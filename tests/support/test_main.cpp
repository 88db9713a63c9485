// main of every test program: GoogleTest's own, but for a run that selects
// no test, which fails: a filter that a renamed test no longer matches
// must not pass for a run of it. (GoogleTest 1.12 has no such switch.)
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status == EXIT_SUCCESS && !GTEST_FLAG_GET(list_tests) &&
        testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "%s: no test matches the filter \"%s\"\n", argv[0],
                     GTEST_FLAG_GET(filter).c_str());
        return EXIT_FAILURE;
    }
    return status;
}
