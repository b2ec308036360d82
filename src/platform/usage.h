// How much of the machine the process uses, for benchmarks.
#pragma once
#include <cstddef>
#include <cstdint>

// The largest resident memory the process has had so far, in bytes.
uint64_t quobSysPeakMemory();

// Runs work in a new process that starts as a copy of this one (call it
// before any window, context or thread exists), and copies the size bytes
// that work left at result back into result. Returns 1 when the process
// ended normally and delivered them, else 0.
int quobSysRunApart(void (*work)(void* result), void* result, size_t size);
