// The engine's one pseudo-random generator. It is never seeded from a clock, so
// every run produces the same sequence. Both outputs advance the same state.
#pragma once
#include <cstdint>

extern uint32_t quobRandState;

// 0..32767: the top 15 bits of the new state.
int quobRand();
// The new state times 2^-32, rounded to float: 0 up to 1 (1.0 for the top 128 states).
float quobRandf();
