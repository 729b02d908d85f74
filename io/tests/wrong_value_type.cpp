// Compiled by a test that expects the compiler to refuse it: a double is no
// value of a statement.
#include <talix/io/io.hpp>

namespace io = talix::io;

void statement() {
    double value = 0;
#ifdef READ_STATEMENT
    io::read(io::console_in, io::free_form, value);
#else
    io::write(io::console_out, io::free_form, value);
#endif
}
