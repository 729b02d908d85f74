// Ending a program: the stop, with and without a stop text, and the end of
// main, on an open and on a closed console line.
#include <functional>
#include <string>

#include "fixtures.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

using Ending = Layer;

// The first character of a record does not reach the console: put(" a") shows as "a" in the
// expected texts below.
constexpr auto line = io::layout(io::chars());
// no_advance leaves the line open behind the question, so what follows depends on whether the
// typed Enter is echoed on the same console.
constexpr auto question = io::layout(io::chars(), io::no_advance);
constexpr auto answer = io::layout(io::chars(1));

void put(const char* record) { io::write(io::console_out, line, record); }
void ask() {
    io::Chars<1> a;
    io::write(io::console_out, question, " go? ");
    io::read(io::console_in, answer, a);
}

TEST_F(Ending, StopAndNormalEnd) {
    // Stands for a run that comes back without a program exit, which tells the end of main from a
    // stop with status 0.
    constexpr int normal_end = io_test::returned;
    struct Case {
        const char* what;
        std::function<void()> run;
        int status;
        // The output expected on a terminal and through separate streams. After a read on a
        // terminal the Enter has already ended the question's line, giving "go? done"; otherwise
        // that line is still open, and "\r\n" comes before "done".
        std::string terminal, separate;
    } const cases[] = {
        {"stop at program start", [] { io::stop(" "); }, 0, " \r\n", " \r\n"},
        {"stop, line open", [] { put(" a"), io::stop(" "); }, 0, "a\r\n \r\n\r\n", "a\r\n \r\n\r\n"},
        {"stop after a read", [] { ask(), io::stop("done"); }, 0, "go? done\r\n", "go? \r\ndone\r\n"},
        {"stop without text", [] { put(" a"), io::stop(); }, 0, "a\r\nStop - Program terminated.\r\n\r\n",
         "a\r\nStop - Program terminated.\r\n\r\n"},
        {"replaced stop message",
         [] { io::set_default_stop_message("Kraj demo programa.       "), ask(), io::stop(); }, 0,
         "go? Kraj demo programa.       \r\n", "go? \r\nKraj demo programa.       \r\n"},
        {"end of main, line open", [] { put(" a"); }, normal_end, "a\r\n", "a\r\n"},
        {"end of main after a read", [] { put(" a"), ask(); }, normal_end, "a\r\ngo? ", "a\r\ngo? "},
        {"end of main, nothing written", [] {}, normal_end, "", ""},
    };
    for (const Case& c : cases) {
        for (bool terminal : {true, false}) {
            start("y\n", terminal);
            EXPECT_EQ(exit_of(c.run), c.status) << c.what;
            // The text is taken through end(), after the run, so that what closing the console
            // adds is compared too.
            EXPECT_EQ(visible(end()), visible(terminal ? c.terminal : c.separate))
                << c.what << (terminal ? " (terminal)" : " (separate states)");
            EXPECT_EQ(err(), "") << c.what;
        }
    }
}

}  // namespace
}  // namespace io_test

namespace io_test {
namespace {

TEST_F(Ending, AStopMessageReplacedByNothing) {
    start();
    io::set_default_stop_message("");
    EXPECT_EQ(exit_of([] { io::stop(); }), 0);
    // An empty message replaces the default text yet still ends one line. The expected text has
    // doubled backslashes because visible() spells out control characters.
    EXPECT_EQ(visible(end()), "\\r\\n");
}

}  // namespace
}  // namespace io_test
