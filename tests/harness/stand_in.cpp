// A stand-in for a program under test, for the tests of golden_case: it
// writes back what it reads, as a text stream, then, as built, ends with
// status 0 (STAND_IN_ECHO), ends with status 1 (STAND_IN_FAILING), or
// writes a line more (STAND_IN_MORE); or it leaves out the last byte that
// it read (STAND_IN_LESS).
#include <cstdio>
#include <cstdlib>
#include <string>

int main()
{
    std::string read;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        read.push_back(static_cast<char>(c));
    }
#if defined(STAND_IN_LESS)
    if (!read.empty()) {
        read.pop_back();
    }
#endif
    std::fwrite(read.data(), 1, read.size(), stdout);
#if defined(STAND_IN_MORE)
    std::puts("and more");
#endif
#if defined(STAND_IN_FAILING)
    return EXIT_FAILURE;
#else
    return EXIT_SUCCESS;
#endif
}
