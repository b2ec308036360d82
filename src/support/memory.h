// Checked heap allocation and the scratch arena.
//
// quobMalloc never returns null in a normal run: a failed allocation is fatal.
// The scratch arena is a 32 MiB stack of short-lived working memory. Take a mark
// with quobTempAlloc(0), allocate, and release the mark with quobTempFree on the
// way out; nested users release their marks in strict reverse order.
#pragma once
#include <cstddef>
#include <cstdint>

enum { QUOB_TEMP_ARENA_SIZE = 33554432 };

void* quobMalloc(int32_t size);
// Like quobMalloc, with every byte 0. A large block comes as fresh pages of the
// system, which take memory only once they are written.
void* quobMallocZeroed(int32_t size);

// 16-byte aligned block of the scratch arena, or null after "out of tempmalloc".
void* quobTempAlloc(uint32_t size);
// Releases every scratch block allocated at or after the mark.
void quobTempFree(void* mark);

// Bytes between the arena's current top and its end (for tests and benchmarks).
size_t quobTempAvailable();
