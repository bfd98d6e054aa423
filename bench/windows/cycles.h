#pragma once

// What each toolkit's help_cycles shares: the command line, the warm-up, the measurements before
// and after, and the report. The toolkit's program gives its two cycles and how it measures.
//
//   help_cycles [--cycles N] [--warmup N] [--bare]

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/velmora.h"

namespace cycles {

struct Memory {
    double residentKb = 0;
    double heapKb = 0;  // what the process holds, as opposed to pages the system lets it keep
};

struct Toolkit {
    void (*help)();        // the help window opened, drawn and closed
    void (*bare)();        // the toolkit's bare window with the same text, the same way
    const char* bareName;  // what the bare window is, for the report
    Memory (*measure)();
    std::string (*platform)();
};

inline int Run(int argc, char** argv, const Toolkit& toolkit, int cycles) {
    int warmup = 50;
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--cycles" && i + 1 < argc) {
            cycles = std::atoi(argv[++i]);
        } else if (arg == "--warmup" && i + 1 < argc) {
            warmup = std::atoi(argv[++i]);
        } else if (arg == "--bare") {
            bare = true;
        } else {
            std::fprintf(stderr, "usage: help_cycles [--cycles N] [--warmup N] [--bare]\n");
            return 2;
        }
    }
    const std::unique_ptr<velmora::Velmora> app = velmora::NewAppInstance(argc, argv);
    const auto cycle = bare ? toolkit.bare : toolkit.help;
    for (int i = 0; i < warmup; ++i) cycle();
    const Memory before = toolkit.measure();
    for (int i = 0; i < cycles; ++i) cycle();
    const Memory after = toolkit.measure();
    std::printf("%s, %d cycles after %d warm-up cycles, platform %s\n",
                bare ? toolkit.bareName : "help window", cycles, warmup,
                toolkit.platform().c_str());
    std::printf("resident memory: %.1f MB before, %.1f MB after: %.2f KB per cycle\n",
                before.residentKb / 1024, after.residentKb / 1024,
                (after.residentKb - before.residentKb) / cycles);
    std::printf("heap in use:     %.1f MB before, %.1f MB after: %.2f KB per cycle\n",
                before.heapKb / 1024, after.heapKb / 1024, (after.heapKb - before.heapKb) / cycles);
    return 0;
}

}  // namespace cycles
