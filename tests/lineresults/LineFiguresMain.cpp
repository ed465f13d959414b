// tervex_line_figures FOLDER...: summary over the station folders and the report over the
// same folders collected, compared; exit code 0 when they show the same figures.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tests/lineresults/LineFigures.h"

int main(int argc, char** argv) {
    using namespace lineresults::test;
    if (argc < 2) {
        std::fprintf(stderr, "usage: tervex_line_figures FOLDER...\n");
        return 2;
    }
    char scratch[] = "/tmp/tervex-line-figures-XXXXXX";
    if (mkdtemp(scratch) == nullptr) return 1;
    const FiguresBothWays figures = FiguresOfFolders({argv + 1, argv + argc}, scratch);
    std::filesystem::remove_all(scratch);
    std::cout << "summary:\n" << figures.summary << "report:\n" << figures.report;
    const bool same = figures.error.empty() && figures.summary == figures.report && figures.summary.overall.runs > 0;
    std::cout << (same ? "the same figures\n" : "FIGURES DIFFER " + figures.error + "\n");
    return same ? 0 : 1;
}
