// A stand-in for a program under test, for the tests of golden_case: it
// writes back what it reads, as a text stream, then, as built, ends with
// status 0 (STAND_IN_ECHO), ends with status 1 (STAND_IN_FAILING), or
// writes a line more (STAND_IN_MORE).
#include <cstdio>
#include <cstdlib>

int main()
{
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        std::putchar(c);
    }
#if defined(STAND_IN_MORE)
    std::puts("and more");
#endif
#if defined(STAND_IN_FAILING)
    return EXIT_FAILURE;
#else
    return EXIT_SUCCESS;
#endif
}
