// Checks of invariants that the program keeps by itself, on in every build:
// unlike assert, NDEBUG does not remove them. A failed check prints
// "Assertion failed: CONDITION, file FILE, line LINE" on stderr and aborts.
#pragma once

#define QUOB_ASSERT(condition) ((condition) ? (void)0 : quobAssertFailed(#condition, __FILE__, __LINE__))

[[noreturn]] void quobAssertFailed(const char* condition, const char* file, int line);
