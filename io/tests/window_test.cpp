// The window of a direct-access file: a new pass through the file sees what
// someone else wrote to it since the last pass.
#include <cstdint>
#include <string>

#include "fixtures.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

class Window : public FileLayer {
   protected:
    static constexpr io::Unit unit{11};
    static std::string get(std::int32_t rec) {
        std::string v(4, ' ');
        io::read(io::record(unit, rec), io::unformatted, io::bytes_into(v.data(), v.size()));
        return v;
    }
};

TEST_F(Window, EachPassSeesTheFileAsItIsThen) {
    start();
    make("c.dat", "aaaabbbbcccc");
    io::open(unit, {.file = "c.dat", .access = io::Access::direct, .recl = 4});
    for (std::int32_t rec = 1; rec <= 3; ++rec) get(rec);
    make("c.dat", "AAAABBBBCCCC");  // another program rewrites every record
    EXPECT_EQ(get(1), "AAAA");      // back to the start: a new pass
    EXPECT_EQ(get(2), "BBBB");
    make("c.dat", "aaaabbbbcccc");
    EXPECT_EQ(get(2), "bbbb");  // the same record again: a new pass too
}

}  // namespace
}  // namespace io_test
