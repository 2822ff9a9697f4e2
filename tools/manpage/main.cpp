// Writes the manual page from its template: the lines ".\" {synopsis}", ".\" {options}" and
// ".\" {environment}" become the sections the command line's own table gives (the table --help
// prints), so the manual page always lists the options the game takes.
//   mq_manpage TEMPLATE OUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/options_table.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: mq_manpage TEMPLATE OUT\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "mq_manpage: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream out;
    std::string line;
    int replaced = 0;
    while (std::getline(in, line)) {
        if (line == ".\\\" {synopsis}") {
            out << manualSynopsis();
            ++replaced;
        } else if (line == ".\\\" {options}") {
            out << manualOptions();
            ++replaced;
        } else if (line == ".\\\" {environment}") {
            out << manualEnvironment();
            ++replaced;
        } else {
            out << line << '\n';
        }
    }
    if (replaced != 3) {
        std::fprintf(stderr, "mq_manpage: %s lacks one of its three generated sections\n", argv[1]);
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) {
        std::fprintf(stderr, "mq_manpage: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
