// Writes the long recordings that bench/compare plays: an hour (or MINUTES)
// of the full service of full_service.h, on one PID or on several.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>

#include "bench/full_service.h"

int main(int argc, char** argv) {
    CLI::App app("Writes the long recording that bench/compare plays: the full service.",
                 "long_recording");
    std::string path;
    unsigned minutes = 60;
    unsigned services = 1;
    app.add_option("OUT", path, "the recording to write")->required();
    app.add_option("MINUTES", minutes, "its length, 1 to 1440 (default 60)")
        ->check(CLI::Range(1, 24 * 60));
    app.add_option("--services", services, "the service on this many PIDs (default 1)")
        ->check(CLI::Range(1, 16));
    CLI11_PARSE(app, argc, argv);
    std::ofstream out(path, std::ios::binary);
    if (out) ttx::bench::WriteFullService(out, minutes * 60, services);
    out.close();
    if (!out) {
        std::fprintf(stderr, "long_recording: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
