/*
 * Defines the storage for the extension pointers, all starting null.
 */
#include "common/glprocs.h"

#define QUOB_DEFINE_PROC(type, name) type quob_##name = nullptr;
QUOB_GL_PROCS(QUOB_DEFINE_PROC)
#undef QUOB_DEFINE_PROC
