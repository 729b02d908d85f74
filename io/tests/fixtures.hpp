// Fixtures of the layer's unit tests: a fresh layer with a console of
// strings, and a scratch directory of its own for the tests that use files.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support.hpp"
#include <talix/io/io.hpp>

namespace io = talix::io;

namespace io_test {

// What a statement that returned instead of ending the program gives.
inline constexpr int returned = -100;

// Runs `f` and gives the exit status it ended the program with, or `returned`.
template <class F>
int exit_of(F f) {
    try {
        f();
    } catch (const io::testing::Exit& e) {
        return e.status;
    }
    return returned;
}

// Bytes with the control characters spelt out, for failure messages.
std::string visible(std::string_view bytes);

class Layer : public ::testing::Test {
   protected:
    void start(std::string input = {}, bool terminal = false, int argc = 0, char** argv = nullptr) {
        if (started_) io::testing::finish();
        con_ = &io::testing::start(std::move(input), terminal, argc, argv);
        started_ = true;
    }
    // With TALIX_CODEPAGE and the terminal's set (support.hpp); a refusal ends the program.
    void start_with_code_page(std::string code_page, std::string terminal_set, std::string input = {},
                              bool terminal = false, bool system_console = false) {
        if (started_) io::testing::finish();
        con_ = &io::testing::console();
        started_ = true;
        io::testing::start_with_code_page(std::move(code_page), std::move(terminal_set), std::move(input),
                                          terminal, system_console);
    }
    // Ends the program as the end of main would; what it wrote on standard output.
    std::string end() {
        if (started_) io::testing::finish();
        started_ = false;
        return con_ ? con_->out : std::string();
    }
    std::string out() const { return con_->out; }
    std::string err() const { return con_->err; }
    void TearDown() override { end(); }

   private:
    io::testing::Console* con_ = nullptr;
    bool started_ = false;
};

// A layer working in a scratch directory that is removed afterwards.
class FileLayer : public Layer {
   protected:
    void SetUp() override;
    void TearDown() override;
    static std::string contents(const char* name);
    static void make(const char* name, std::string_view bytes);
    static bool there(const char* name);

   private:
    std::filesystem::path dir_, home_;
};

// While it lives, every positioned read of a file is kept, as (offset,
// bytes asked for), and then made.
class ReadLog {
   public:
    using Read = std::pair<std::int64_t, std::size_t>;
    ReadLog();
    ~ReadLog();
    ReadLog(const ReadLog&) = delete;
    std::vector<Read> reads;
};

}  // namespace io_test
