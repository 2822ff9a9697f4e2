#include <benchmark/benchmark.h>

#include "engine/base/affine_transform.h"

// A deep chain of node transforms, as the rotating board's bubbles have.
static void BM_ConcatChain(benchmark::State& state) {
    eng::AffineTransform step =
        eng::AffineTransform::rotation(0.1f).concat(eng::AffineTransform::scale(1.01f, 0.99f));
    for (auto _ : state) {
        eng::AffineTransform t;
        for (int i = 0; i < 16; ++i) t = t.concat(step);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_ConcatChain);
