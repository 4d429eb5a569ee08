// Registering each library's outside-service contracts, their tables built and checked, into
// fresh registries: the time of one load (the median of 20) and the heap the registries and the
// contracts' descriptors hold afterwards. The tables themselves are read-only data.
//   limits: 10 ms a load, 2 MB of heap a library

#include "services/Registration.h"
#include "services/copia/Taxassess.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

std::atomic<long long> gHeap{0};

void* allocate(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    gHeap += static_cast<long long>(malloc_usable_size(p));
    return p;
}

void release(void* p) noexcept
{
    if (!p)
        return;
    gHeap -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

constexpr double kLimitMs = 10.0;
constexpr long long kLimitBytes = 2 * 1024 * 1024;

void BM_LoadLibrary(benchmark::State& state, const services::Library& (*library)())
{
    const services::Library& lib = library();
    for (auto _ : state) {
        auto registries = std::make_unique<services::Registries>();
        services::Load(lib, *registries);
        benchmark::DoNotOptimize(registries->types().size());
        state.PauseTiming();
        registries.reset();
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_LoadLibrary, taxassess, &services::TaxassessLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLibrary, entrycat, &services::EntrycatLibrary)->Unit(benchmark::kMillisecond);

double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The median of 20 loads and the heap one load leaves held; false when over a limit. The limit
// holds for the processor time of the loading thread; the elapsed time is shown beside it (on a
// busy machine it also counts the time the thread waited for a processor).
bool report(const char* name, const services::Library& lib)
{
    std::vector<double> cpu, wall;
    long long held = 0;
    for (int run = 0; run < 20; ++run) {
        const long long before = gHeap.load();
        const double cpu0 = threadMs();
        const auto start = std::chrono::steady_clock::now();
        auto registries = std::make_unique<services::Registries>();
        services::Load(lib, *registries);
        const auto end = std::chrono::steady_clock::now();
        cpu.push_back(threadMs() - cpu0);
        held = gHeap.load() - before;
        wall.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    const double m = median(cpu);
    std::printf("%s: median load %.2f ms of processor time (limit %.0f ms; elapsed %.2f ms), heap held %.0f KB "
                "(limit %lld KB)\n",
                name, m, kLimitMs, median(wall), static_cast<double>(held) / 1024, kLimitBytes / 1024);
    return m < kLimitMs && held < kLimitBytes;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const bool ok = report("libtaxassess.so", services::TaxassessLibrary())
                    & report("libentrycat.so", services::EntrycatLibrary());
    return ok ? 0 : 1;
}
