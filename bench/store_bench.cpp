// Walks the records of a full workfile through the current record.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "api/api_calls.h"
#include "platform/core/files.h"
#include "store/record_store.h"

namespace {

// Writes a workfile of 32004 records of 128 bytes, every one marked live, opens it as the workfile
// and then, each iteration, makes records 0 to 31999 current in turn with get_info and counts
// those is_live_object accepts, letting go of the last with nomore_info.
void BM_GetInfoWalk(benchmark::State& state) {
    using namespace drav;
    // The file holds four records more than the walk reads, so every index given to get_info lies
    // inside it.
    constexpr int records = 32004;
    const auto path = std::filesystem::temp_directory_path() /
                      ("dravelin-bench-" + std::to_string(::getpid()));
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        ObjectRec r{};
        // r is never reset inside the loop, so all records written are the same bytes.
        for (int i = 0; i < records; ++i) {
            set_rec_u16(r, o_word0, live_object_word);
            f.write(reinterpret_cast<const char*>(r.b), 128);
        }
    }
    plat::open_file({path}, plat::Perm::read_write, &workfileRefNum);
    // worksize is set to the file's record count before init_record_store is called.
    worksize = records;
    init_record_store();
    std::int64_t live = 0;
    for (auto _ : state) {
        for (int n = 0; n < 32000; ++n) {
            get_info(static_cast<std::int16_t>(n));
            // The count goes to DoNotOptimize below, so neither the calls nor their results can be
            // dropped.
            live += is_live_object(info);
        }
        nomore_info();
    }
    benchmark::DoNotOptimize(live);
    // Reports records per second: 32000 per iteration.
    state.SetItemsProcessed(state.iterations() * 32000);
    plat::close_file(workfileRefNum);
    free_record_store();
    std::filesystem::remove(path);
}
BENCHMARK(BM_GetInfoWalk)->Unit(benchmark::kMillisecond);

// A module's walk over the drawing through the extension interface, its
// caller holding a record of another block: each call's frame gives that
// record back from its copy, so the walk stays in the block cache.
void BM_ApiWalk(benchmark::State& state) {
    using namespace drav;
    const int lines = static_cast<int>(state.range(0));
    // Rounds up to whole blocks and always leaves room past the last line: with first_object_slot
    // + lines = a, the result is a / records_per_block * records_per_block + records_per_block,
    // always greater than a, by up to one whole block.
    const int records = (first_object_slot + lines + records_per_block) / records_per_block * records_per_block;
    const auto path = std::filesystem::temp_directory_path() /
                      ("dravelin-apibench-" + std::to_string(::getpid()));
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        ObjectRec r{};
        for (int i = 0; i < records; ++i) {
            // r is reused, so each record is cleared first; records outside the line range stay
            // zero.
            zero_info(r);
            if (i >= first_object_slot && i < first_object_slot + lines) {
                set_rec_u16(r, o_word0, live_object_word);
                set_obj_kind_colour(r, ok_line, 1);
                // Each line's reference x differs with its slot, i * 0.5.
                set_rec_f64(r, obj::ref_x, i * 0.5);
                set_rec_f64(r, line::dx, 1.25);
                set_rec_f64(r, line::dy, -2);
            }
            f.write(reinterpret_cast<const char*>(r.b), 128);
        }
    }
    plat::open_file({path}, plat::Perm::read_write, &workfileRefNum);
    worksize = static_cast<std::uint16_t>(records);
    init_record_store();
    // The object count covers the slots before first_object_slot plus the lines written.
    number_of_objects = static_cast<std::int16_t>(first_object_slot + lines);
    double sum = 0;
    for (auto _ : state) {
        get_info(5);
        std::int16_t i = 0;
        for (int more = api_get_firstobj(&i); more; more = api_get_nextobj(&i)) {
            std::int16_t type = 0;
            double x = 0;
            // Only lines whose type and x both read successfully add to the sum.
            if (api_getobj_type(i, &type) && type == api_type_line && api_getline_finx(i, &x)) sum += x;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * lines);
    // Releases the record made current at the start of each iteration.
    nomore_info();
    plat::close_file(workfileRefNum);
    free_record_store();
    // Puts the object count back to the empty-drawing value before the file is removed.
    number_of_objects = first_object_slot;
    std::filesystem::remove(path);
}
BENCHMARK(BM_ApiWalk)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
