/*
 * Prints the failed condition and its place, flushing because abort need not do so.
 */
#include "support/check.h"

#include <cstdio>
#include <cstdlib>

void quobAssertFailed(const char* condition, const char* file, int line)
{
    fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, file, line);
    fflush(stderr);
    abort();
}
