#include "inspect/pool_scan.hpp"

#include <cstddef>

#include "inspect/output.hpp"
#include "inspect/read_only_file.hpp"

namespace inspect {

namespace {

constexpr std::int32_t header_bytes = 2 * pool::hlen;

std::byte image_bytes[max_image_bytes];
DirectoryRow rows[max_entries];

void first_words(const Pool& p, DirectoryRow& r) {
    const std::int64_t last_word = std::min<std::int64_t>(p.image.mlen(), p.size / 2);
    for (std::int64_t w = r.base; w < r.base + r.length && r.shown < shown_words; ++w) {
        if (w < 1 || w > last_word) break;
        r.first[r.shown++] = p.image.word(static_cast<std::int32_t>(w));
    }
}

}  // namespace

bool read_pool(const std::string& path, Pool& p, std::string& error) {
    ReadOnlyFile file;
    if (!open_given(path, file, error)) return false;
    const std::int64_t want = std::min(file.size, max_image_bytes);
    const std::int64_t got = read_at(file, 0, image_bytes, want);
    close_file(file);
    if (got < 0) {
        error = "read error";
        return false;
    }
    p.path = path;
    // The size that was read, in case the file changed since it was opened.
    p.size = got < want ? got : file.size;
    p.image.bytes = std::span<const std::byte>(image_bytes, static_cast<std::size_t>(got));
    p.header = p.size >= header_bytes;
    return true;
}

// The directory, entry 1 at the end of the pool down to the free entry, with
// each block's base following from the lengths before it.
void walk_directory(Pool& p) {
    const pool::Image& im = p.image;
    const std::int32_t mlen = im.mlen(), nent = im.nent();
    if (!im.laid_out()) {
        p.findings.add("not-laid-out", pool::at::hlen,
                       "hlen, elen or mlen is not what a laid-out pool holds: the pool routines would take "
                       "this pool for one that is not laid out, and the directory is not examined");
        return;
    }
    // A file too short for its mlen has been reported; its directory is not there to walk.
    if (2 * std::int64_t{mlen} > p.size) return;
    const std::int32_t fit = (mlen - pool::hlen) / pool::elen;
    if (nent < 1 || nent > fit) {
        p.findings.add("nent-range", pool::at::nent,
                       format("nent is %d: a directory of 1 to %d entries fits between the header and "
                              "word %d",
                              nent, fit, mlen));
        return;
    }
    p.entries = nent;
    p.rows = std::span<DirectoryRow>(rows, static_cast<std::size_t>(nent));
    std::int64_t base = im.base(1);
    for (std::int32_t n = 1; n <= nent; ++n) {
        DirectoryRow& r = rows[n - 1];
        r = DirectoryRow{};
        r.n = n;
        r.word = im.entry_word(n);
        r.name = im.entry_name(n);
        r.length = im.entry_length(n);
        r.base = base;
        const std::int32_t v = im.quad(r.word + pool::entry::name);
        r.state = n == nent ? BlockState::free : v > 0 ? BlockState::live : BlockState::marked;
        first_words(p, r);
        base += r.length;
    }
}

}  // namespace inspect
