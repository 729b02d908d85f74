// A small program of ours that runs one console scenario of the I/O layer,
// named by its first argument, so the end-to-end tests can see the layer's
// bytes on a terminal and through pipes.
#include <cstring>

#include <talix/io/io.hpp>

namespace io = talix::io;

namespace {

constexpr auto line = io::layout(io::chars());
// The record's line stays open, so the next write continues it and shows its first character
// instead of taking it as carriage control.
constexpr auto question = io::layout(io::chars(), io::no_advance);
constexpr auto answer_layout = io::layout(io::chars());
constexpr auto got = io::layout(io::text(" got "), io::chars());

void question_then_read() {
    // Six characters hold only the start of a longer answer: "yes sir" comes back as "yes si".
    io::Chars<6> answer;
    io::write(io::console_out, question, " Name? ");
    io::read(io::console_in, answer_layout, answer);
    io::write(io::console_out, got, answer);
}

void two_non_advancing() {
    // The blank before "one" is carriage control, while those before "two" and "three" are shown,
    // giving "one two three".
    io::write(io::console_out, question, " one");
    io::write(io::console_out, question, " two");
    io::write(io::console_out, line, " three");
}

void zero_record() {
    io::write(io::console_out, line, " first");
    // The line before is closed, so the "0" acts as carriage control and puts an empty line above
    // "second".
    io::write(io::console_out, line, "0second");
}

void stop_blank() {
    io::write(io::console_out, line, " open line");
    io::stop(" ");
}

void end_at_question() {
    io::Chars<6> answer;
    io::write(io::console_out, question, " Name? ");
    // With end_branch, end of input is reported through at_end() and the scenario goes on to
    // write.
    if (io::read(io::console_in, io::end_branch, answer_layout, answer).at_end())
        io::write(io::console_out, line, " ended");
}

void open_missing() { io::open(io::Unit{24}, {.file = "missing.dat", .status = io::OpenStatus::old}); }

struct Scenario {
    const char* name;
    void (*run)();
};
constexpr Scenario scenarios[] = {
    {"question-read", question_then_read}, {"two-non-advancing", two_non_advancing},
    {"zero-record", zero_record},          {"stop-blank", stop_blank},
    {"end-at-question", end_at_question},  {"open-missing", open_missing},
};

}  // namespace

int main(int argc, char** argv) {
    io::begin(argc, argv);
    // An unknown name runs nothing and still exits with 0, so a misspelt scenario shows only as
    // missing output.
    for (const Scenario& s : scenarios)
        if (argc > 1 && std::strcmp(argv[1], s.name) == 0) s.run();
    return 0;
}
