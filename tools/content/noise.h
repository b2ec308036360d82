// Deterministic noise for the generators: integer hashing, gradient noise in two
// and three dimensions and their fractal sums. Every function is a pure function
// of its arguments, so the same call gives the same value on every run.
#pragma once
#include <cstdint>

uint32_t hash32(uint32_t x);
uint32_t hash2i(int x, int y, uint32_t seed);
uint32_t hash3i(int x, int y, int z, uint32_t seed);
// A value in [0, 1) from a hash.
float hashUnit(uint32_t h);

// Gradient noise, roughly -1..1, zero at the lattice points.
float noise2(float x, float y, uint32_t seed);
float noise3(float x, float y, float z, uint32_t seed);

// Fractal sums: octaves of noise, each at twice the frequency and `gain` times the
// amplitude of the one before. Normalised so the result stays roughly in -1..1.
float fbm2(float x, float y, int octaves, float gain, uint32_t seed);
float fbm3(float x, float y, float z, int octaves, float gain, uint32_t seed);
// Ridged sum: sharp crests where the noise crosses zero; roughly 0..1.
float ridged2(float x, float y, int octaves, float gain, uint32_t seed);
