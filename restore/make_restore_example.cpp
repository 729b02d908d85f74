// make_restore_example DESCRIPTION DIRECTORY: writes the catalogue "TALIX.DRC"
// and the data files of a description (see fixture.hpp, examples/catalogue.txt)
// into DIRECTORY, replacing files of the same names.
#include <fstream>
#include <iostream>

#include "restore/fixture.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_restore_example DESCRIPTION DIRECTORY\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "make_restore_example: cannot read " << argv[1] << "\n";
        return 1;
    }
    fixture::Description d;
    std::string error;
    if (!fixture::parse(in, d, error)) {
        std::cerr << "make_restore_example: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    for (const auto& [name, bytes] : fixture::files(d)) {
        const std::string path = std::string(argv[2]) + "/" + name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            std::cerr << "make_restore_example: cannot write " << path << "\n";
            return 1;
        }
        std::cout << path << ": " << bytes.size() << " bytes\n";
    }
    return 0;
}
