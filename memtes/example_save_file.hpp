// For the tests: the save file that memtes writes from the bundled example
// parameters, byte for byte, built by hand.
#pragma once

#include <string>

namespace memtes_test {

// nrec 10, nword 100: the 1000-word pool after the driver's sequence, with
// "DISPL$" (0 words), "RANDN$" (5 words, the first two 1) and "BFVEC$" (0 words).
inline std::string example_save_file() {
    std::string f(2000, '\0');
    const unsigned char header[38] = {0x13, 0x00, 0xe8, 0x03, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
                                      0x05, 0x00, 0xbc, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                      0x02, 0x00, 0x03, 0x00, 0xda, 0x03, 0x00, 0x00, 0x19, 0x00,
                                      0x00, 0x00, 'B',  'F',  'V',  'E',  'C',  '$'};
    f.replace(0, 38, reinterpret_cast<const char*>(header), 38);
    f.replace(38, 4, "\x01\x00\x01\x00", 4);  // the first two words of RANDN$
    // The directory, from low to high addresses: the free entry, BFVEC$,
    // RANDN$, DISPL$.
    const std::string directory = std::string(6, '\0') + std::string("\xbc\x03\x00\x00", 4) + "BFVEC$" +
                                  std::string(4, '\0') + "RANDN$" + std::string("\x05\x00\x00\x00", 4) +
                                  "DISPL$" + std::string(4, '\0');
    f.replace(1960, 40, directory);
    return f;
}

}  // namespace memtes_test
