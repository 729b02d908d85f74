// A directory read through the platform table: every entry's name, each
// ended by a NUL, however many reads it takes, and the end after the last.
#include <filesystem>
#include <set>
#include <string>

#include "fixtures.hpp"
#include "io/detail/platform.hpp"

namespace io = talix::io;

namespace io_test {
namespace {

using io::platform::os;

using Directory = FileLayer;

std::set<std::string> names_read(const char* path, std::size_t buffer) {
    char buf[8192];
    std::set<std::string> names;
    int handle = os.open_directory(path);
    EXPECT_GE(handle, 0);
    if (handle < 0) return names;
    long n;
    while ((n = os.read_directory(handle, buf, buffer)) > 0) {
        EXPECT_EQ(buf[n - 1], '\0');
        for (long at = 0; at < n;) {
            std::string name(buf + at);
            names.insert(name);
            at += static_cast<long>(name.size()) + 1;
        }
    }
    EXPECT_EQ(n, 0);
    os.close_directory(handle);
    return names;
}

TEST_F(Directory, EveryNameOnce) {
    start();
    std::set<std::string> made = {"A.DAT", "b.txt", "Sub", "a b.dat"};
    for (int i = 0; i < 200; ++i) made.insert("file" + std::to_string(i) + ".dat");  // more than one read
    for (const std::string& name : made)
        if (name == "Sub")
            std::filesystem::create_directory(name);
        else
            make(name.c_str(), "");
    made.insert({".", ".."});
    for (std::size_t buffer : {std::size_t{8192}, std::size_t{1024}}) {
        EXPECT_EQ(names_read(".", buffer), made) << buffer;
        EXPECT_EQ(names_read("Sub", buffer), (std::set<std::string>{".", ".."})) << buffer;
    }
    EXPECT_LT(os.open_directory("none"), 0);
}

}  // namespace
}  // namespace io_test
