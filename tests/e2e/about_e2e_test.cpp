// memtes, restore and demo asked --help or --version as their one argument:
// the usage or the version line on standard output and status 0, in a
// folder of the bundled examples that they would otherwise read and write,
// with every file as it was and none added, and no file read. Beside other
// arguments, or spelt otherwise, the words are ignored as any argument is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "harness.hpp"
#include "restore/fixture.hpp"
#include <talix/io/version.hpp>

namespace {

using Files = std::map<std::string, std::string>;

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The bundled examples, and answers that would make each program change
// them: restore recounts ABC, demo gets an Enter at every pause.
Files examples() {
    Files files = {{"TALIX.PAR", slurp(EXAMPLES "/TALIX.PAR")}, {"d.dat", slurp(EXAMPLES "/d.dat")}};
    std::ifstream table(EXAMPLES "/restore-catalogue.txt");
    fixture::Description d;
    std::string error;
    EXPECT_TRUE(fixture::parse(table, d, error)) << error;
    for (auto& [name, bytes] : fixture::files(d)) files[name] = bytes;
    return files;
}
const std::string answers = "ABC\n\n\n\n\n\n";

struct Program {
    const char* path;
    std::string name;                // as the users know it; the installed name may have a prefix
    std::vector<std::string> reads;  // the files its usage names
};
const std::vector<Program> programs = {
    {MEMTES, "memtes", {"TALIX.PAR", "POOL.SAV"}},
    {RESTORE, "restore", {"TALIX.DRC"}},
    {DEMO, "demo", {"d.dat"}},
};

harness::Result run(const Program& p, std::vector<std::string> args,
                    std::vector<std::string> unreadable = {}) {
    const Files files = examples();
    return harness::run({.program = p.path,
                         .args = std::move(args),
                         .files = {files.begin(), files.end()},
                         .unreadable = std::move(unreadable),
                         .input = answers});
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        found.push_back(text.substr(at, end - at));
    }
    return found;
}

std::vector<std::string> every_file() {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : examples()) names.push_back(name);
    return names;
}

TEST(About, HelpAndVersionAloneAnswerWithoutTouchingAFile) {
    for (const Program& p : programs) {
        const harness::Result help = run(p, {"--help"});
        const harness::Result version = run(p, {"--version"});
        for (const harness::Result* r : {&help, &version}) {
            EXPECT_EQ(r->status, 0) << p.name;
            EXPECT_EQ(r->err, "") << p.name;
            EXPECT_EQ(r->files, examples()) << p.name;
        }

        // Usage: NAME [--help | --version], what it does and its files, the
        // code page setting, and the manual last; the version line under the
        // same name.
        const std::vector<std::string> shown = lines(help.out);
        ASSERT_GE(shown.size(), 4u) << help.out;
        const std::string usage = shown.front();
        const std::string options = " [--help | --version]";
        ASSERT_TRUE(usage.starts_with("Usage: ") && usage.ends_with(p.name + options)) << usage;
        const std::string name = usage.substr(7, usage.size() - 7 - options.size());
        for (const std::string& file : p.reads) EXPECT_NE(help.out.find(file), std::string::npos) << file;
        EXPECT_NE(help.out.find("\nCode page: TALIX_CODEPAGE="), std::string::npos) << help.out;
        EXPECT_TRUE(shown.back().starts_with("Manual: ") && shown.back().find(name) != std::string::npos)
            << shown.back();
        // Run from the build tree before its page is installed, the program
        // names the page the build wrote.
        const std::string page = "/" + name + ".1";
        if (!harness::windows_programs() && std::filesystem::exists(BUILT_PAGES + page) &&
            !std::filesystem::exists(INSTALLED_PAGES + page)) {
            EXPECT_EQ(shown.back(), "Manual: man " BUILT_PAGES + page);
        }
        EXPECT_TRUE(help.out.ends_with("\n"));
        EXPECT_EQ(version.out, name + " (TALIX) " TALIX_IO_VERSION "\n");

        // The same answers when no file could be read at all.
        EXPECT_EQ(run(p, {"--help"}, every_file()).out, help.out) << p.name;
        EXPECT_EQ(run(p, {"--version"}, every_file()).out, version.out) << p.name;
    }
}

TEST(About, OtherArgumentsAreIgnoredAsBefore) {
    const std::vector<std::vector<std::string>> ignored = {
        {"--help", "--version"},
        {"x", "--help"},
        {"--version", "x"},
        {"-h"},
        {"--Help"},
        {"--help="},
        {"help"},
    };
    for (const Program& p : programs) {
        const harness::Result plain = run(p, {});
        ASSERT_EQ(plain.status, 0) << p.name << plain.err;
        for (const std::vector<std::string>& args : ignored) {
            const harness::Result r = run(p, args);
            EXPECT_EQ(r.out, plain.out) << p.name << " " << args[0];
            EXPECT_EQ(r.status, plain.status) << p.name << " " << args[0];
            EXPECT_EQ(r.files, plain.files) << p.name << " " << args[0];
        }
    }
}

}  // namespace
