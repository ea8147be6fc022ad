// Writes the long recording that bench/compare plays: an hour (or MINUTES)
// of the full service of full_service.h.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/full_service.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: long_recording OUT.ts [MINUTES]   (default 60)\n");
        return 2;
    }
    const long minutes = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 60;
    if (minutes < 1 || minutes > 24 * 60) {
        std::fprintf(stderr, "long_recording: MINUTES is 1 to 1440\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    if (out) ttx::bench::WriteFullService(out, static_cast<unsigned>(minutes) * 60);
    out.close();
    if (!out) {
        std::fprintf(stderr, "long_recording: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
