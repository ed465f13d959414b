// A program the process tests start, also copied under other names. It depends on
// no library of the project, so a copy runs from any folder.
//   exit N            ends with exit code N
//   signal            ends by SIGKILL
//   args FILE ...     writes each further argument, one per line, to FILE
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "exit") == 0) return std::atoi(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "signal") == 0) {
        std::raise(SIGKILL);
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "args") == 0) {
        std::ofstream out(argv[2], std::ios::binary);
        for (int i = 3; i < argc; ++i) out << argv[i] << '\n';
        return out ? 0 : 3;
    }
    return 2;
}
