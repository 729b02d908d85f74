// The pool's properties: a run of MINIT, MALLOT, MFIND, stores into blocks,
// marking entries for removal and MCOMPR, made from the input. After every
// step the pool array must keep the invariants of its layout and agree with
// a plain model of it: which blocks exist, in which order, with which
// lengths and bases and which words, and which block is current.
//
// Input: a sequence of steps, each an operation byte and its operands.
#include "pool/pool.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz.hpp"

namespace {

using fuzz::check;
using pool::Name;

pool::Image image() { return pool::image_of_words(); }

// A marked block stays in the list, because it keeps its place in the pool until a compaction;
// dropping it sooner would shift the bases of the blocks behind it.
struct Block {
    Name name{};
    std::vector<std::int16_t> words;
    bool marked = false;
};

struct Model {
    bool initialised = false;
    std::int32_t mlen = 0;
    std::vector<Block> blocks;           // in directory order
    std::optional<std::size_t> current;  // index into blocks

    // Blocks lie one behind the other, so a base is first_base plus the lengths of the blocks
    // before it, marked ones included. With k equal to the number of blocks it is the base the
    // next block gets: after blocks of 10 and 4 words, first_base + 14.
    std::int32_t base(std::size_t k) const {
        std::int32_t b = pool::first_base;
        for (std::size_t i = 0; i < k; ++i) b += static_cast<std::int32_t>(blocks[i].words.size());
        return b;
    }
    std::int32_t used() const { return base(blocks.size()) - pool::first_base; }
    std::int32_t nent() const { return static_cast<std::int32_t>(blocks.size()) + 1; }
    std::int32_t marked() const {
        return static_cast<std::int32_t>(
            std::count_if(blocks.begin(), blocks.end(), [](const Block& b) { return b.marked; }));
    }
    // What header, directory and blocks leave free; a marked block counts its words and its entry
    // as free at once. With a header of 19 words and entries of 5, a pool of 100 holding one block
    // of 10 has 100 - 10 - 29 = 61, and 61 + 15 = 76 once that block is marked.
    std::int32_t mfree() const {
        std::int32_t free_len = mlen - pool::elen * nent() - (pool::hlen + used());
        for (const Block& b : blocks)
            if (b.marked) free_len += static_cast<std::int32_t>(b.words.size()) + pool::elen;
        return free_len;
    }
    // Marked blocks are skipped, so a name can be allocated again while its old block is still
    // listed.
    std::optional<std::size_t> live_named(const Name& n) const {
        for (std::size_t k = 0; k < blocks.size(); ++k)
            if (!blocks[k].marked && blocks[k].name == n) return k;
        return std::nullopt;
    }
    // With nothing marked the current block is kept; otherwise it is given up even if it survives,
    // as its index may no longer fit.
    void compact() {
        if (marked() == 0) return;
        std::erase_if(blocks, [](const Block& b) { return b.marked; });
        current.reset();
    }
};

Model model;

std::string str(const Name& n) { return {n.begin(), n.end()}; }

// The pool's own words for a block of the model.
std::vector<std::int16_t> words_at(std::int32_t base, std::size_t n) {
    std::vector<std::int16_t> w(n);
    for (std::size_t i = 0; i < n; ++i) w[i] = pool::word(base + static_cast<std::int32_t>(i));
    return w;
}

// A failed check stops the run, so nent is known to agree before the loop reads one entry per
// block.
void check_pool() {
    pool::Image img = image();
    if (!model.initialised) {
        check(img.hlen() != pool::hlen || img.elen() != pool::elen, "a pool appeared without MINIT");
        return;
    }
    check(img.hlen() == 19 && img.elen() == 5 && img.cpw() == 2 && img.wpn() == 3, "fixed header fields");
    check(img.mlen() == model.mlen, "mlen");
    check(img.nent() == model.nent(), "nent",
          std::to_string(img.nent()) + " for " + std::to_string(model.nent()));
    check(img.nfree() == 1 + model.marked(), "nfree counts the free entry and the marked ones");
    check(img.mfree() == model.mfree(), "mfree",
          std::to_string(img.mfree()) + " for " + std::to_string(model.mfree()));

    for (std::size_t k = 0; k < model.blocks.size(); ++k) {
        const Block& b = model.blocks[k];
        auto n = static_cast<std::int32_t>(k + 1);
        // A storable name has a nonzero first byte and no byte above 127, so these four bytes read
        // as a number above zero. step_mark negates it, which is why a marked entry's name is not
        // compared.
        std::int32_t first4 = img.quad(img.entry_word(n));
        if (b.marked) {
            check(first4 <= 0, "a marked entry's first four name bytes are zero or negative");
        } else {
            check(first4 > 0, "a live entry's first four name bytes are positive", str(b.name));
            check(img.entry_name(n) == b.name, "entry name", str(img.entry_name(n)) + " for " + str(b.name));
        }
        check(img.entry_length(n) == static_cast<std::int32_t>(b.words.size()), "entry length", str(b.name));
        check(img.base(n) == model.base(k), "base", str(b.name));
        if (!b.marked)
            check(words_at(model.base(k), b.words.size()) == b.words, "a block's words changed", str(b.name));
    }
    // The lowest entry is the free entry, and it reaches up to the directory.
    std::int32_t f = model.nent();
    std::int32_t e = img.entry_word(f);
    check(img.word(e) == 0 && img.word(e + 1) == 0 && img.word(e + 2) == 0,
          "the free entry's name is six NUL bytes");
    // The sum is the word just behind the free block and must be the lowest word of the directory:
    // with mlen 100 and the free entry alone, 100 - 5 + 1 = 96.
    check(img.base(f) + img.entry_length(f) == model.mlen - pool::elen * f + 1,
          "the free block ends below the directory");
    check(img.entry_length(f) >= 0, "free entry length");

    if (model.current) {
        std::size_t k = *model.current;
        check(img.lbase() == model.base(k), "lbase of the current block");
        check(img.lpos() == img.entry_word(static_cast<std::int32_t>(k + 1)), "lpos of the current block");
        check(img.lname() == model.blocks[k].name, "lname of the current block");
    } else {
        check(img.lbase() == 0, "lbase without a current block", std::to_string(img.lbase()));
    }
}

// Names from a small set, so that steps meet the same block often; now and
// then six bytes of the input, which may be NUL first or 128 and above.
Name name_from(fuzz::Bytes& in) {
    static constexpr const char* known[] = {"DISPL$", "RANDN$", "BFVEC$", "ABC   ",
                                            "abc   ", "X     ", "ZZZZZZ"};
    std::uint8_t b = in.byte();
    Name n{};
    // Below 224 each of the seven names gets 32 byte values. From 224 on, an even byte gives a
    // name of six NULs and an odd one takes six bytes from the input.
    if (b < 7 * 32) {
        std::memcpy(n.data(), known[b % 7], 6);
        return n;
    }
    if (b % 2 == 0) return n;  // NUL first: the current block
    for (char& c : n) c = static_cast<char>(in.byte());
    return n;
}

bool storable(const Name& n) {
    if (n[0] == 0) return false;
    // The cast matters where char is signed: a byte of 128 or more would be negative there and
    // pass the comparison.
    return std::all_of(n.begin(), n.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// Mostly 0 to 39 words, zero included, so that several blocks fit in a small pool; else any 16-bit
// value, -1 to ask for all the room, or any 32-bit value.
std::int32_t length_from(fuzz::Bytes& in) {
    std::uint8_t b = in.byte();
    if (b < 200) return b % 40;
    if (b < 230) return in.i16();
    if (b < 250) return -1;
    return in.i32();
}

void step_minit(fuzz::Bytes& in) {
    std::uint8_t b = in.byte();
    // The four ranges give small even lengths from 100 to 354, any 16-bit value, 32761 to 32768
    // just below the upper limit, and any 32-bit value.
    std::int32_t mlen = b < 128 ? 100 + b * 2 : b < 192 ? in.i16() : b < 250 ? 32768 - b % 8 : in.i32();
    std::int16_t ierr = -1;
    std::int32_t arg = mlen;
    MINIT(arg, ierr);
    // Laying out the same length again must keep the blocks and the current block, so the model
    // stays as it is. A refused length below leaves the old pool in place too.
    if (model.initialised && mlen == model.mlen) {
        check(ierr == 0, "MINIT of the same length");
        return;
    }
    if (mlen < pool::min_mlen || mlen > pool::max_mlen) {
        check(ierr == pool::status::no_room, "MINIT of a length outside 100 .. 32768");
        return;
    }
    check(ierr == 0, "MINIT");
    model = Model{true, mlen, {}, std::nullopt};
}

void step_mallot(fuzz::Bytes& in) {
    Name n = name_from(in);
    std::int32_t len = length_from(in);
    // MALLOT writes the length it granted back into len, so the length asked for is kept apart.
    std::int32_t asked = len;
    std::int16_t ierr = -1;
    MALLOT(n.data(), len, ierr);
    std::string shown = str(n) + " of " + std::to_string(asked);
    if (!model.initialised) {
        check(ierr == pool::status::no_room, "MALLOT on a pool not laid out", shown);
        return;
    }
    if (!storable(n)) {
        check(ierr == pool::status::bad_name, "MALLOT of a name that no lookup reaches", shown);
        return;
    }
    if (auto k = model.live_named(n)) {
        check(ierr == pool::status::exists, "MALLOT of a name that exists", shown);
        // The call reports that the name exists, yet it still makes that block the current one.
        model.current = *k;
        return;
    }
    // The room counts marked blocks as already freed, less the 5 words of the new entry: an empty
    // pool of 100 has 76 free words and room for a block of 71.
    std::int32_t room = model.mfree() - pool::elen;
    if (asked < 0) {
        if (room < 0) {
            check(ierr == pool::status::no_room && len == asked, "MALLOT of all the room when there is none",
                  shown);
            return;
        }
        check(len == room, "MALLOT of all the room: the length written back", shown);
    }
    // A request for all the room arrives here with len equal to room and goes on to succeed, even
    // for a block of 0 words. A refusal must not compact the pool, so the model keeps its marked
    // blocks.
    if (len > room) {
        check(ierr == pool::status::no_room, "MALLOT of more than there is room for", shown);
        return;
    }
    check(ierr == 0, "MALLOT", shown + " gave " + std::to_string(ierr));
    // Marked blocks go first, since removing them moves the base at which the new block starts.
    model.compact();
    std::int32_t base = model.base(model.blocks.size());
    // The new block's words are taken as found in the pool: their first content is not checked,
    // only that later steps leave it alone.
    model.blocks.push_back({n, words_at(base, static_cast<std::size_t>(len)), false});
    model.current = model.blocks.size() - 1;
}

void step_mfind(fuzz::Bytes& in) {
    Name n = name_from(in);
    // No base is negative, so a call that leaves ibase unset fails the checks below.
    std::int32_t ibase = -7;
    std::int16_t ierr = -1;
    MFIND(n.data(), ibase, ierr);
    std::string shown = str(n);
    if (!model.initialised) {
        check(ierr == pool::status::not_found && ibase == 0, "MFIND on a pool not laid out", shown);
        return;
    }
    std::optional<std::size_t> k = n[0] == 0 ? model.current : model.live_named(n);
    // A name that the current block has is answered from it: the same block.
    if (!k) {
        check(ierr == pool::status::not_found, "MFIND of a name no block has", shown);
        // A failed lookup leaves the current block as it was.
        check(ibase == (model.current ? model.base(*model.current) : 0),
              "MFIND that fails gives the current base", shown);
        return;
    }
    check(ierr == 0, "MFIND", shown);
    check(ibase == model.base(*k), "MFIND base", shown);
    model.current = k;
}

// Stores words of the input into a live block, as a caller of the pool does.
void step_store(fuzz::Bytes& in) {
    std::uint8_t b = in.byte();
    if (!model.initialised || model.blocks.empty()) return;
    Block& blk = model.blocks[b % model.blocks.size()];
    // An empty block has to be left out here, because the remainder by its size below would divide
    // by zero.
    if (blk.marked || blk.words.empty()) return;
    std::int32_t base = model.base(static_cast<std::size_t>(&blk - model.blocks.data()));
    std::size_t from = in.byte() % blk.words.size();
    // One to eight words, cut at the block's end: from word 7 of a block of 10, a wish for 8
    // stores 3.
    std::size_t n = std::min<std::size_t>(in.byte() % 8 + 1, blk.words.size() - from);
    for (std::size_t i = from; i < from + n; ++i) {
        blk.words[i] = in.i16();
        pool::word(base + static_cast<std::int32_t>(i)) = blk.words[i];
    }
}

// Marks a live entry for removal: its first four name bytes negated, its
// block and entry words counted as free, the current block given up when it
// is this one.
void step_mark(fuzz::Bytes& in) {
    std::uint8_t b = in.byte();
    if (!model.initialised || model.blocks.empty()) return;
    std::size_t k = b % model.blocks.size();
    if (model.blocks[k].marked) return;
    pool::Image img = image();
    auto n = static_cast<std::int32_t>(k + 1);
    std::int32_t e = img.entry_word(n);
    std::int32_t v = -MGET4(pool::word(e));
    MPUT4(pool::word(e), v);
    // The entry's words are freed with the block's, as Model::mfree counts them: a block of 10
    // adds 15.
    std::int32_t mfree = img.mfree() + img.entry_length(n) + pool::elen;
    std::int32_t nfree = img.nfree() + 1;
    MPUT4(pool::word(pool::at::mfree), mfree);
    MPUT4(pool::word(pool::at::nfree), nfree);
    if (model.current == k) {
        std::int32_t zero = 0;
        MPUT4(pool::word(pool::at::lbase), zero);
        MPUT4(pool::word(pool::at::lpos), zero);
        model.current.reset();
    }
    model.blocks[k].marked = true;
}

void step_mcompr() {
    std::vector<std::int16_t> before(std::begin(pool::words), std::end(pool::words));
    bool nothing_marked = model.marked() == 0;
    MCOMPR();
    // With nothing to remove the whole array must stay the same, words outside the blocks
    // included. Otherwise check_pool finds out whether the live blocks kept their words when they
    // moved.
    if (nothing_marked || !model.initialised)
        check(std::equal(before.begin(), before.end(), pool::words),
              "MCOMPR with nothing marked changed the array");
    model.compact();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Bytes in(data, size);
    // The pool array and the model outlive one input, so both are reset together; otherwise
    // check_pool would compare a new model with an old pool.
    std::fill(std::begin(pool::words), std::end(pool::words), 0);
    model = Model{};
    fuzz::Run r = fuzz::on_console({}, false, [&] {
        // A step that runs out of input reads zeros, so the last one still completes.
        for (int steps = 0; !in.empty() && steps < 400; ++steps) {
            switch (in.byte() % 6) {
                case 0:
                    step_minit(in);
                    break;
                case 1:
                    step_mallot(in);
                    break;
                case 2:
                    step_mfind(in);
                    break;
                case 3:
                    step_store(in);
                    break;
                case 4:
                    step_mark(in);
                    break;
                case 5:
                    step_mcompr();
                    break;
            }
            check_pool();
        }
    });
    check(!r.exited && r.err.empty(), "the pool routines ended the program", r.err);
    return 0;
}
