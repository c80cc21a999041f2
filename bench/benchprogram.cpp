#include "benchprogram.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <string>
#include <unistd.h>

namespace benchprogram {

namespace {

std::map<std::string, Entry>& programs() {
    // Built on first use: registrations run from other units' static initialisers, in an
    // order the language leaves open.
    static std::map<std::string, Entry> all;
    return all;
}

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int listPrograms(const char* self) {
    std::fprintf(stderr, "usage: %s <program> [arguments...]\nprograms:\n", self);
    for (const auto& [name, entry] : programs()) std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}

}  // namespace

Registration::Registration(const char* name, Entry entry) { programs().emplace(name, entry); }

namespace {

std::atomic<long long> syncs{0};

// The C library's function of that name, found behind this program's own.
template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

long long syncCalls() { return syncs.load(); }

}  // namespace benchprogram

// The program's own definitions come first for every library it loads (SQLite calls
// fdatasync through the dynamic linker), so each sync of the process passes here.
extern "C" {

int fsync(int fd) {
    ++benchprogram::syncs;
    static const auto real = benchprogram::next<int (*)(int)>("fsync");
    return real(fd);
}

int fdatasync(int fd) {
    ++benchprogram::syncs;
    static const auto real = benchprogram::next<int (*)(int)>("fdatasync");
    return real(fd);
}

int syncfs(int fd) noexcept {
    ++benchprogram::syncs;
    static const auto real = benchprogram::next<int (*)(int)>("syncfs");
    return real(fd);
}

void sync() noexcept {
    ++benchprogram::syncs;
    static const auto real = benchprogram::next<void (*)()>("sync");
    real();
}

}  // extern "C"

int main(int argc, char** argv) {
    using namespace benchprogram;
    if (argc < 1) return listPrograms("vorlind_bench");
    // Started through a program's link, the link's name says which program runs; started as
    // vorlind_bench, the first argument does, and the program sees itself started by that name.
    auto found = programs().find(baseName(argv[0]));
    if (found == programs().end()) {
        if (argc < 2) return listPrograms(baseName(argv[0]));
        found = programs().find(argv[1]);
        if (found == programs().end()) {
            std::fprintf(stderr, "%s: no program named %s\n", baseName(argv[0]), argv[1]);
            return listPrograms(baseName(argv[0]));
        }
        ++argv;
        --argc;
    }
    return found->second(argc, argv);
}
