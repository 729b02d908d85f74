// Writes the tables of the code pages that the package's users name most,
// made by the layer's own reading of a set through the build machine's C
// library (platform/character_sets_iconv.cpp, built here with no tables of
// its own): a program linked fully static then shows and takes these
// letters without loading a converter of the system at run time, whichever
// version of the C library the system has by then.
//
//   code_page_tables OUTPUT.cpp
#include <langinfo.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "io/detail/platform/built_in_sets.hpp"
#include "io/detail/platform/this_system.hpp"
#include <talix/io/code_page.hpp>

namespace this_system = talix::io::platform::this_system;

// The maker's own reading has no tables made before it.
const this_system::BuiltInSet talix::io::platform::this_system::built_in_sets[] = {{nullptr, {}}};

namespace {

// A set the C library lacks, or one not of one byte a character, is left to
// the program's reading at run time.
void write_set(std::FILE* f, const std::string& name, const std::string& iconv_name) {
    talix::io::CodePage page;
    if (!this_system::character_set(name.c_str(), page)) return;
    std::fprintf(f, "    {\"%s\", {", iconv_name.c_str());
    for (int b = 0; b < 256; ++b)
        std::fprintf(f, "%s0x%lX",
                     b == 0  ? "\n        "
                     : b % 8 ? ", "
                             : ",\n        ",
                     static_cast<unsigned long>(page.characters[b]));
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
    // The DOS and Windows numbers the users name; and the set of the C locale,
    // which the terminal's set is when no locale is chosen.
    for (std::string_view page : talix::io::built_in_code_pages)
        write_set(f, std::string(page), "CP" + std::string(page));
    const std::string c_locale = nl_langinfo(CODESET);  // the program starts in the C locale
    write_set(f, c_locale, c_locale);
    std::fprintf(f, "    {nullptr, {}},\n};\n\n}  // namespace talix::io::platform::this_system\n");
    return std::fclose(f) == 0 ? 0 : 1;
}
