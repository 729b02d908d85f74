/*
 * Compares what a pool file claims about itself with what it holds, and adds each mismatch to
 * p.findings with the number of the word at fault. One part needs just the header and the file
 * size. The other works on the rows that walk_directory has filled, so it must run after that
 * call: first blocks against the header's counts, then names, then the current block's record. The
 * checks change nothing in the pool but its findings, and after most mismatches they carry on, so
 * one damaged file can yield several findings.
 */
#include "inspect/pool_findings.hpp"

#include <algorithm>
#include <cstdint>

#include "inspect/output.hpp"

namespace inspect {

// Invariant 1, and the header against the file it lies in.
void check_header(Pool& p) {
    // The fields below are read out of the image, so a header that is not whole ends the check
    // here. The word reported is the first one not held complete: a file of 7 bytes gives 7 / 2 +
    // 1 = word 4.
    if (!p.header) {
        p.findings.add("header-short", p.size / 2 + 1,
                       format("the file holds %lld bytes, less than the %d-word header",
                              static_cast<long long>(p.size), pool::hlen));
        return;
    }
    // p.size is the length of the whole file, while the image stops at max_image_bytes, so the
    // size comparisons below also hold for a file that was read in part.
    const pool::Image& im = p.image;
    const std::int64_t words = p.size / 2;
    if (p.size % 2 != 0)
        p.findings.add("odd-length", words + 1,
                       format("the file ends inside word %lld: it holds %lld bytes",
                              static_cast<long long>(words + 1), static_cast<long long>(p.size)));
    if (p.size > max_image_bytes)
        p.findings.add("file-too-long", pool::max_mlen + 1,
                       format("the file holds %lld words, more than the %d of the longest pool; only the "
                              "first %d are examined",
                              static_cast<long long>(words), pool::max_mlen, pool::max_mlen));
    if (im.hlen() != pool::hlen)
        p.findings.add("hlen", pool::at::hlen, format("hlen is %d, not %d", im.hlen(), pool::hlen));
    if (im.mlen() < pool::min_mlen || im.mlen() > pool::max_mlen)
        p.findings.add("mlen-range", pool::at::mlen,
                       format("mlen is %d, outside %d to %d", im.mlen(), pool::min_mlen, pool::max_mlen));
    // Widened before doubling, since mlen comes from the file and twice a large value would
    // overflow 32 bits. With mlen 100 the pool takes 200 bytes: a file of 150 is cut short, one of
    // 260 has 60 bytes behind the pool, and just 200 passes both tests.
    if (2 * std::int64_t{im.mlen()} > p.size)
        p.findings.add("mlen-file-size", pool::at::mlen,
                       format("mlen is %d words, but the file holds only %lld words (%lld bytes): the end of "
                              "the pool, with its directory, is missing",
                              im.mlen(), static_cast<long long>(words), static_cast<long long>(p.size)));
    else if (2 * std::int64_t{im.mlen()} < p.size)
        p.findings.add(
            "mlen-file-size", pool::at::mlen,
            format("mlen is %d words, but the file holds %lld words (%lld bytes): what follows "
                   "word %d is not part of the pool",
                   im.mlen(), static_cast<long long>(words), static_cast<long long>(p.size), im.mlen()));
    if (im.elen() != pool::elen)
        p.findings.add("elen", pool::at::elen, format("elen is %d, not %d", im.elen(), pool::elen));
    if (im.cpw() != pool::cpw)
        p.findings.add("cpw", pool::at::cpw, format("cpw is %d, not %d", im.cpw(), pool::cpw));
    if (im.wpn() != pool::wpn)
        p.findings.add("wpn", pool::at::wpn, format("wpn is %d, not %d", im.wpn(), pool::wpn));
}

namespace {

// Row numbers, counted from 0, that check_names sorts in place of the rows themselves. It is
// shared static storage with room for the largest directory, so two checks must not run at the
// same time.
std::int32_t row_index[max_entries];

// Expects at least one row, the last being the free entry, as walk_directory leaves them. Each
// base is the sum of the lengths before it, so one wrong length can also bring findings on the
// blocks after it.
void check_blocks(Pool& p) {
    const pool::Image& im = p.image;
    const std::int32_t nent = p.entries;
    // The last word a block may occupy; the directory starts at the word after it.
    const std::int64_t bottom = pool::below_directory(im.mlen(), pool::elen, nent);
    std::int32_t marked = 0;
    std::int64_t reclaimable = 0;
    for (std::int32_t n = 1; n <= nent; ++n) {
        const DirectoryRow& r = p.rows[n - 1];
        const std::int32_t length_word = r.word + pool::entry::length;
        // The block's last word, both ends included: base 101 and length 50 end at word 150. A
        // block of length 0 ends one word before its base.
        const std::int64_t end = r.base + r.length - 1;
        if (r.state == BlockState::free) {
            if (!all_nul(r.name))
                p.findings.add("free-entry-name", r.word,
                               format("the lowest entry, %d, is the free entry, but its name is %s, not six "
                                      "NUL bytes",
                                      n, quoted(name_view(r.name)).c_str()));
            // The free block must reach exactly to the directory. With bottom at 500, a free block
            // at base 301 needs length 200, as 301 + 200 = 501.
            if (r.base + r.length != bottom + 1)
                p.findings.add(
                    "free-space", length_word,
                    format("the free block runs from word %lld for %d words, to word %lld, but the "
                           "directory begins at word %lld",
                           static_cast<long long>(r.base), r.length, static_cast<long long>(end),
                           static_cast<long long>(bottom + 1)));
            continue;
        }
        if (r.state == BlockState::marked) {
            ++marked;
            // Removing a marked entry gives back its block and also the words of its directory
            // entry, so both count towards mfree.
            reclaimable += std::int64_t{r.length} + pool::elen;
        }
        if (r.length < 0)
            p.findings.add(
                "negative-length", length_word,
                format("entry %d's block has the length %d: it overlaps the blocks before it", n, r.length));
        else if (r.base < pool::first_base || end > bottom)
            p.findings.add("block-outside", length_word,
                           format("entry %d's block, words %lld to %lld, lies outside words %d to %lld, "
                                  "between the header and the directory",
                                  n, static_cast<long long>(r.base), static_cast<long long>(end),
                                  pool::first_base, static_cast<long long>(bottom)));
    }
    // nent is at least 1 here because check_directory returns early on an empty directory;
    // otherwise this would index before the first row.
    const DirectoryRow& free_row = p.rows[nent - 1];
    // The free entry counts as one, so two marked entries call for an nfree of 3.
    if (im.nfree() != marked + 1)
        p.findings.add("nfree", pool::at::nfree,
                       format("nfree is %d, but it should be %d: the free entry and the entries marked for "
                              "removal (%d)",
                              im.nfree(), marked + 1, marked));
    const std::int64_t accounted = free_row.length + reclaimable;
    if (im.mfree() != accounted)
        p.findings.add("mfree", pool::at::mfree,
                       format("mfree is %d, but the free entry and the entries marked for removal account "
                              "for %lld words",
                              im.mfree(), static_cast<long long>(accounted)));
}

// Live names that a lookup can never reach: one that repeats an earlier
// entry's name, and one that the search can match with no name at all.
void check_names(Pool& p) {
    std::int32_t live = 0;
    // Stops before p.entries, because the last row is the free entry and has no name to look up.
    for (std::int32_t n = 1; n < p.entries; ++n) {
        const DirectoryRow& r = p.rows[n - 1];
        if (r.state != BlockState::live) continue;
        // Read as unsigned so that a byte of 128 or above does not turn negative where char is
        // signed.
        const auto* b = reinterpret_cast<const unsigned char*>(r.name.data());
        // Each byte is matched against itself: if the search's own comparison refuses even that,
        // no name asked for can match this one.
        bool searchable = b[0] != 0;
        for (int i = 0; i < pool::name_bytes; ++i)
            searchable = searchable && pool::name_bytes_match(b[i], b[i]);
        if (!searchable) {
            p.findings.add("name-unreachable", r.word,
                           format("entry %d's name %s %s: the directory search never finds it", n,
                                  quoted(name_view(r.name)).c_str(),
                                  b[0] == 0 ? "begins with NUL, which asks for the current block"
                                            : "holds a byte of 128 or above"));
            // Left out of the sort, so several unreachable names that are alike are not reported
            // as duplicates too.
            continue;
        }
        row_index[live++] = n - 1;
    }
    // The rows go in by ascending entry number and a stable sort keeps that order among equal
    // names. An unstable one could name a later entry as the one a lookup finds.
    std::stable_sort(row_index, row_index + live,
                     [&p](std::int32_t a, std::int32_t b) { return p.rows[a].name < p.rows[b].name; });
    // In a run of equal names, lowest entry number first, the first is the one found.
    std::int32_t j = 0;
    // j stays at the start of the run while i moves through it. If entries 2, 5 and 9 share a
    // name, 5 and 9 are each reported against 2, not against one another.
    for (std::int32_t i = 1; i < live; ++i) {
        if (p.rows[row_index[i]].name != p.rows[row_index[j]].name) {
            j = i;
            continue;
        }
        const DirectoryRow& r = p.rows[row_index[i]];
        p.findings.add(
            "duplicate-name", r.word,
            format("entry %d repeats the name %s of entry %d: a lookup always finds entry %d", r.n,
                   quoted(name_view(r.name)).c_str(), p.rows[row_index[j]].n, p.rows[row_index[j]].n));
    }
}

// Invariant 6: a current block's record names a real block's entry.
void check_current_block(Pool& p) {
    const pool::Image& im = p.image;
    // An lbase of 0 stands for no current block, so lpos and lname are then left unexamined.
    if (im.lbase() == 0) return;
    const std::int32_t lpos = im.lpos();
    const DirectoryRow* hit = nullptr;
    // lpos is compared with the rows and never used as an index, so a wild value just finds no
    // row.
    for (std::int32_t n = 1; n <= p.entries; ++n)
        if (p.rows[n - 1].word == lpos) hit = &p.rows[n - 1];
    if (!hit || hit->state == BlockState::free) {
        p.findings.add("lpos", pool::at::lpos,
                       format("lbase is %d, so there is a current block, but lpos, %d, is not the first word "
                              "of a block's entry",
                              im.lbase(), lpos));
        // Without an entry there is no base or name to hold the record against.
        return;
    }
    if (im.lbase() != hit->base)
        p.findings.add("lbase", pool::at::lbase,
                       format("lbase is %d, but the block of entry %d, at lpos, begins at word %lld",
                              im.lbase(), hit->n, static_cast<long long>(hit->base)));
    if (im.lname() != hit->name)
        p.findings.add(
            "lname", pool::at::lname,
            format("lname is %s, but entry %d, at lpos, is named %s", quoted(name_view(im.lname())).c_str(),
                   hit->n, quoted(name_view(hit->name)).c_str()));
}

}  // namespace

// No rows means that the walk was refused or not made, and the checks below count on having the
// free entry's row.
void check_directory(Pool& p) {
    if (p.entries == 0) return;
    check_blocks(p);
    check_names(p);
    check_current_block(p);
}

}  // namespace inspect
