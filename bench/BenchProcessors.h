#pragma once

// The processor counts a parallel benchmark runs with.

#include "BenchSupport.h"
#include "build/ConsoleBuild.h"

#include <benchmark/benchmark.h>

// 1, 2 and every processor this process may run on; in a smoke run every
// processor only.
inline void processorCounts(benchmark::internal::Benchmark* benchmark)
{
    const int all = usableProcessorCount();
    if (smokeRun()) {
        benchmark->Arg(all);
        return;
    }
    for (const int count : {1, 2, all})
        if (count <= all && (count != all || all > 2))
            benchmark->Arg(count);
}
