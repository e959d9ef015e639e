// What a save costs on this machine's disk, with and without forcing it to
// stable storage before the rename. Wall time, since the flush mostly waits.
// POMVEE_BENCH_DIR picks the file system (default: the temporary folder).

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "host/save_files.h"

namespace {

namespace fs = std::filesystem;
using pomvee::host::Durability;
using pomvee::host::SaveFiles;

fs::path benchFolder() {
    const char* chosen = std::getenv("POMVEE_BENCH_DIR");
    const fs::path parent = chosen != nullptr ? fs::path(chosen) : fs::temp_directory_path();
    return parent / ("pomvee-save-bench-" + std::to_string(std::random_device{}()));
}

void writeSave(benchmark::State& state, Durability durability) {
    const fs::path base = benchFolder();
    const SaveFiles files([base] { return base; }, durability);
    const std::string document(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        if (!files.write(document).ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    fs::remove_all(base);
}

void BM_SaveWriteSynced(benchmark::State& state) {
    writeSave(state, Durability::Synced);
}
void BM_SaveWriteUnsynced(benchmark::State& state) {
    writeSave(state, Durability::Unsynced);
}

// A real save is a few kilobytes.
BENCHMARK(BM_SaveWriteSynced)->Arg(4096)->Arg(65536)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveWriteUnsynced)
    ->Arg(4096)
    ->Arg(65536)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
