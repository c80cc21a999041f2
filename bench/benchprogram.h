#pragma once
// Every benchmark and window run is a program of its own to its user (build/bench/<name>),
// yet all of them are linked into one executable, vorlind_bench, and each name is a link to
// it. Eighty small programs compiled and linked one by one cost a cold build more than the
// rest of the benchmarks' code together: every one maps the precompiled headers, instantiates
// the same Qt templates and links the whole library stack again. Compiled in batches into
// one program they pay that a few times.
//
// A program's source keeps its code in a namespace of its own (its file-local names may then
// repeat another program's) and registers its entry under its file's name:
//   VORLIND_BENCH_PROGRAM(album_bench, bench_album_bench::benchMain)

namespace benchprogram {

using Entry = int (*)(int argc, char** argv);

// The calls that make file contents durable (fsync, fdatasync, syncfs, sync) this process
// made so far, whoever made them: the table layer, SQLite, Qt. The bench program stands in
// front of the C library's functions and counts each call before it passes it on.
long long syncCalls();

struct Registration {
    Registration(const char* name, Entry entry);
};

}  // namespace benchprogram

#define VORLIND_BENCH_PROGRAM(name, entry) \
    static const benchprogram::Registration vorlind_bench_registration_##name{#name, entry};
