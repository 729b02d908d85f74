// Writes the tables of the code pages that the package's users name most,
// made with the build machine's C library: a program linked fully static
// then shows and takes these letters without loading a converter of the
// system at run time, whichever version of the C library the system has by
// then. Other names stay the C library's at run time.
//
//   code_page_tables OUTPUT.cpp
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// The DOS and Windows numbers, by the names iconv gives them; and the set of
// the C locale, which the terminal's set is when no locale is chosen.
const char* const dos_pages[] = {"CP437", "CP850",  "CP852",  "CP855", "CP857",
                                 "CP866", "CP1250", "CP1251", "CP1252"};
constexpr unsigned long no_character = 0xFFFFFFFF;

// The character of each byte, no_character where the set has none; false
// when iconv lacks the set or it is not one byte a character.
bool table_of(const char* name, unsigned long (&characters)[256]) {
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    bool one_byte = true;
    for (int b = 0; b < 256 && one_byte; ++b) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(b)};
        unsigned char out[16];
        char* from = in;
        char* to = reinterpret_cast<char*>(out);
        std::size_t in_left = 1, out_left = sizeof out;
        characters[b] = no_character;
        if (iconv(cd, &from, &in_left, &to, &out_left) == static_cast<std::size_t>(-1)) {
            one_byte = errno == EILSEQ;  // else the byte begins a longer character
            continue;
        }
        if (iconv(cd, nullptr, nullptr, &to, &out_left) == static_cast<std::size_t>(-1) ||
            sizeof out - out_left != 4)
            one_byte = false;  // a shift, or several characters
        characters[b] = out[0] | out[1] << 8 | out[2] << 16 | static_cast<unsigned long>(out[3]) << 24;
    }
    iconv_close(cd);
    return one_byte;
}

void write_set(std::FILE* f, const char* name) {
    unsigned long characters[256];
    if (!table_of(name, characters)) return;
    std::fprintf(f, "    {\"%s\", {", name);
    for (int b = 0; b < 256; ++b)
        std::fprintf(f, "%s0x%lX", b == 0 ? "\n        " : b % 8 ? ", " : ",\n        ", characters[b]);
    std::fprintf(f, "}},\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: code_page_tables OUTPUT.cpp\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) return 1;
    std::fprintf(
        f, "// Written at build time by io/tools/code_page_tables.cpp from the C library's converter.\n");
    std::fprintf(f, "#include \"io/detail/platform/built_in_sets.hpp\"\n\n");
    std::fprintf(f, "namespace talix::io::platform::this_system {\n\nconst BuiltInSet built_in_sets[] = {\n");
    for (const char* page : dos_pages) write_set(f, page);
    std::string c_locale = nl_langinfo(CODESET);  // the program starts in the C locale
    write_set(f, c_locale.c_str());
    std::fprintf(f, "    {nullptr, {}},\n};\n\n}  // namespace talix::io::platform::this_system\n");
    return std::fclose(f) == 0 ? 0 : 1;
}
