#pragma once
// Names under which the expression code knows the base library's trace
// settings and chunk pool.
#include "base/MemoryPool.h"
#include "base/Trace.h"

// A pool of chunks given back all at once; released chunks are filled with
// 0xFE and wait in one process-wide free list.
using ChunkPool = MemoryPool;

// Trace prefixes then show the milliseconds since the previous traced line.
inline void startTraceLineClock()
{
    startTraceDelta();
}
