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
    // Ends the program as the end of main would; what it wrote on standard output.
    std::string end() {
        if (started_) io::testing::finish();
        started_ = false;
        return con_->out;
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
