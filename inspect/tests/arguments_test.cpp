// talix-inspect's --version and -h, end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"
#include <talix/io/version.hpp>

namespace {

harness::Result inspect(std::vector<std::string> args) {
    return harness::run({.program = PROGRAM, .args = std::move(args)});
}

TEST(InspectOptions, VersionIsTheProgramAndThePackagesVersion) {
    // The option wins wherever it stands: behind a subcommand, and between --json and -h, the same
    // one line comes out in place of a report or the help.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"pool", "--version"}, {"--json", "--version", "-h"}}) {
        const harness::Result r = inspect(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "talix-inspect (TALIX) " TALIX_IO_VERSION "\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST(InspectOptions, ShortHelpIsTheLongOne) {
    // An empty sub is left out below, not passed as an empty argument.
    for (const std::string sub : {"", "pool", "catalogue", "pages"}) {
        std::vector<std::string> args;
        if (!sub.empty()) args.push_back(sub);
        args.push_back("--help");
        const harness::Result help = inspect(args);
        // The last argument is the --help just pushed, so the second run differs from the first in
        // that word alone.
        args.back() = "-h";
        const harness::Result h = inspect(args);
        EXPECT_EQ(h.status, 0) << sub;
        EXPECT_NE(h.out, "") << sub;
        EXPECT_EQ(h.out, help.out) << sub;
    }
}

}  // namespace
