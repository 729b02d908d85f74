#include "io/detail/about.hpp"

#include <initializer_list>
#include <string_view>

#include "io/detail/platform.hpp"
#include "io/detail/stream.hpp"
#include <talix/io/version.hpp>

namespace talix::io::detail {

namespace {

constexpr std::string_view help_option = "--help";
constexpr std::string_view version_option = "--version";
constexpr std::string_view options = " [--help | --version]\n";
constexpr std::string_view code_page_line =
    "Code page: TALIX_CODEPAGE=852 shows and takes that DOS code page's letters.\n";
constexpr std::string_view package = " (TALIX) ";

// Written before the console is set up, so on a stream of its own.
char answer_buffer[512];

std::int16_t write_all(std::initializer_list<std::string_view> parts) {
    Stream out;
    attach(out, platform::standard_output, false, answer_buffer);
    for (std::string_view part : parts)
        if (std::int16_t e = put(out, part.data(), static_cast<std::int64_t>(part.size()))) return e;
    // Text still held in answer_buffer goes out here, and a failure of that last write becomes the
    // result.
    return flush(out);
}

}  // namespace

Asked asked(int argc, char** argv, const About& about) {
    // argc counts the program's name, so 2 means one argument: "--help x" is left to the program.
    if (about.name.empty() || argc != 2) return Asked::nothing;
    const std::string_view argument = argv[1];
    if (argument == help_option) return Asked::help;
    if (argument == version_option) return Asked::version;
    return Asked::nothing;
}

namespace {

// The installed page, or, while it is not there, the page the build made.
std::string_view manual_of(const About& about) {
    if (about.installed_page.empty() || about.built_manual.empty()) return about.manual;
    char path[1024];
    if (about.installed_page.size() >= sizeof path) return about.manual;
    about.installed_page.copy(path, about.installed_page.size());
    path[about.installed_page.size()] = '\0';
    return platform::os.exists(path) ? about.manual : about.built_manual;
}

}  // namespace

std::int16_t write_answer(Asked a, const About& about) {
    if (a == Asked::version) return write_all({about.name, package, version, "\n"});
    return write_all({"Usage: ", about.name, options, about.summary, "\n", code_page_line,
                      "Manual: ", manual_of(about), "\n"});
}

}  // namespace talix::io::detail
