// Engine maths in the inner loops of lighting and rendering: table square
// roots, vector normalising and the affine matrix product.
#include <benchmark/benchmark.h>

#include "engine/core/rw_math_tables.h"
#include "engine/core/rw_matrix.h"
#include "engine/core/rw_vector.h"

namespace {

void BM_TableSqrt(benchmark::State& state) {
    // The math tables are opened before the first RwTableSqrt call and closed only after the loop.
    RwOpenMathTables();
    float x = 1.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RwTableSqrt(x));
        // Stepping x gives each call a new input, so the call cannot be lifted out of the loop.
        x += 0.25f;
    }
    RwCloseMathTables();
}
BENCHMARK(BM_TableSqrt);

void BM_NormaliseVector(benchmark::State& state) {
    RwOpenMathTables();
    // The starting vector has length 13, and x grows by 0.5 each iteration so the input keeps
    // changing.
    RwV3d v{3.0f, -4.0f, 12.0f}, out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RwNormaliseVector(&out, &v));
        v.x += 0.5f;
    }
    RwCloseMathTables();
}
BENCHMARK(BM_NormaliseVector);

void BM_MatrixProduct(benchmark::State& state) {
    Matrix a{}, b{}, out{};
    RwMakeIdentityMatrix(&a);
    RwMakeIdentityMatrix(&b);
    // a is a rotation about the y axis; b is a translation by (1, 2, 3) followed by a uniform
    // scaling by 2. Unlike the other two benchmarks, this one needs no math tables.
    RwCombineRotation(&a, 0, 1, 0, 30, kRwReplace);
    RwCombineTranslation(&b, 1, 2, 3, kRwReplace);
    RwCombineScaling(&b, 2, 2, 2, kRwPostConcat);
    for (auto _ : state) {
        RwMatrixProduct(&a, &b, &out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixProduct);

}  // namespace
