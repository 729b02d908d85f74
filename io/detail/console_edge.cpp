#include "io/detail/console_edge.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "io/detail/platform.hpp"
#include "io/detail/vectors.hpp"

namespace talix::io::detail {

using platform::os;

namespace {

constexpr std::string_view utf8_replacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr char single_replacement = '?';
// Code-page bytes converted for one write: the console's whole buffer, so
// that a code page costs no more writes than none.
constexpr std::size_t whole = console_output_buffer;
// The bytes tested at once for a letter (a byte above 0x7F).
constexpr std::size_t block = 16;

struct FromCharacter {
    char32_t character;
    unsigned char byte;
};

struct Edge {
    bool on = false;
    TerminalSet terminal;
    char out[256][max_character_bytes];
    unsigned char out_length[256];
    bool ascii_passes = false;      // every byte below 0x80 is the terminal's own
    unsigned char from_ascii[128];  // a UTF-8 terminal's characters below U+0080
    FromCharacter from_other[256];  // and the others, ordered by character
    int others = 0;
    unsigned char from_single[256];     // a terminal of one byte a character
    char carried[max_character_bytes];  // the start of a character the last read split
    int carry = 0;
    bool end_owed = false;  // the input ended inside a character: the next read gives its end
};
Edge edge;
// Each byte's bytes are copied four at a time, whatever their number, and
// a block's as a whole.
char converted[whole * max_character_bytes + block];

// Control bytes pass unchanged both ways: the line ends, Ctrl-Z and the
// carriage control's form feed mean the same on both sides.
bool control(unsigned char b) { return b < 0x20 || b == 0x7F; }
bool control(char32_t c) { return c < 0x20 || c == 0x7F; }

void make_output_table(const CodePage& page) {
    for (int b = 0; b < 256; ++b) {
        char* to = edge.out[b];
        int n = 0;
        if (control(static_cast<unsigned char>(b))) {
            to[0] = static_cast<char>(b);
            n = 1;
        } else if (page.characters[b] != no_character) {
            n = terminal_bytes(edge.terminal, page.characters[b], edge.out[b]);
        }
        if (n == 0 && edge.terminal.utf8) {
            std::memcpy(to, utf8_replacement.data(), utf8_replacement.size());
            n = static_cast<int>(utf8_replacement.size());
        } else if (n == 0) {
            to[0] = single_replacement;
            n = 1;
        }
        edge.out_length[b] = static_cast<unsigned char>(n);
    }
    // Not so where the page or the terminal moves a sign of ASCII's, as the
    // 7-bit national sets do.
    edge.ascii_passes = true;
    for (int b = 0; b < 0x80; ++b)
        edge.ascii_passes =
            edge.ascii_passes && edge.out_length[b] == 1 && edge.out[b][0] == static_cast<char>(b);
}

// The terminal's bytes of bytes[0, n) at `to`, by the table: how many.
std::size_t look_up(const char* bytes, std::size_t n, char* to) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        std::memcpy(to + length, edge.out[b], max_character_bytes);
        length += edge.out_length[b];
    }
    return length;
}

#if defined(TALIX_VECTORS)
// At most this many letters in a block, the plain bytes between them are
// copied; more, and each byte is looked up.
constexpr int sparse_letters = 4;
// Whether `high` has at most sparse_letters bits set: each step clears the
// lowest. Not std::popcount, which the baseline x86-64 has no instruction for
// and calls the compiler's library for.
constexpr bool few_letters(unsigned high) {
    for (int k = 0; k < sparse_letters; ++k) high &= high - 1;
    return high == 0;
}
// Plain blocks are tested this many at once, as most are.
constexpr std::size_t blocks_at_once = 4;

__m128i block_at(const char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }
void store_block(char* to, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v); }

// Copies the blocks at `bytes` when none holds a letter.
bool copied_plain_blocks(const char* bytes, char* to) {
    __m128i v[blocks_at_once], any = _mm_setzero_si128();
    for (std::size_t k = 0; k < blocks_at_once; ++k)
        any = _mm_or_si128(any, v[k] = block_at(bytes + k * block));
    if (_mm_movemask_epi8(any) != 0) return false;
    for (std::size_t k = 0; k < blocks_at_once; ++k) store_block(to + k * block, v[k]);
    return true;
}

// A block with a few letters (the bits of `high`): the bytes before each
// letter are stored as a block, whose bytes beyond them the next store
// overwrites, and the letter is looked up. Reads up to a block beyond it.
std::size_t convert_sparse_block(const char* bytes, unsigned high, char* to) {
    std::size_t at = 0, length = 0;
    for (; high != 0; high &= high - 1) {
        const auto letter = static_cast<std::size_t>(std::countr_zero(high));
        store_block(to + length, block_at(bytes + at));
        length += letter - at;
        length += look_up(bytes + letter, 1, to + length);
        at = letter + 1;
    }
    store_block(to + length, block_at(bytes + at));
    return length + block - at;
}

std::size_t convert_block(const char* bytes, char* to) {
    const __m128i v = block_at(bytes);
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
    if (high == 0) {
        store_block(to, v);
        return block;
    }
    if (few_letters(high)) return convert_sparse_block(bytes, high, to);
    return look_up(bytes, block, to);
}
#endif

// The terminal's bytes of bytes[0, n) at `to`: how many. Where every byte
// below 0x80 passes as it is, blocks of those are copied whole.
std::size_t convert_output(const char* bytes, std::size_t n, char* to) {
    std::size_t i = 0, length = 0;
#if defined(TALIX_VECTORS)
    if (edge.ascii_passes) {
        // A block of a few letters is read a block beyond.
        constexpr std::size_t many = blocks_at_once * block;
        while (i + 2 * block <= n) {
            if (i + many <= n && copied_plain_blocks(bytes + i, to + length)) {
                i += many;
                length += many;
            } else {
                length += convert_block(bytes + i, to + length);
                i += block;
            }
        }
    }
#endif
    return length + look_up(bytes + i, n - i, to + length);
}

// Where a character stands in the code page; the lowest byte when several hold it.
void make_character_lookup(const CodePage& page) {
    bool seen[128] = {};
    std::fill(std::begin(edge.from_ascii), std::end(edge.from_ascii), substitute);
    edge.others = 0;
    for (int b = 0; b < 256; ++b) {
        char32_t c = page.characters[b];
        if (control(static_cast<unsigned char>(b)) || c == no_character || control(c)) continue;
        if (c >= 0x80) {
            edge.from_other[edge.others++] = {c, static_cast<unsigned char>(b)};
        } else if (!seen[c]) {
            edge.from_ascii[c] = static_cast<unsigned char>(b);
            seen[c] = true;
        }
    }
    // Stable: of equal characters the lowest byte comes first.
    std::stable_sort(
        edge.from_other, edge.from_other + edge.others,
        [](const FromCharacter& a, const FromCharacter& b) { return a.character < b.character; });
}

unsigned char code_page_byte(char32_t c) {
    if (c == no_character) return substitute;
    if (control(c)) return static_cast<unsigned char>(c);
    if (c < 0x80) return edge.from_ascii[c];
    const FromCharacter* begin = edge.from_other;
    const FromCharacter* end = begin + edge.others;
    const FromCharacter* at =
        std::lower_bound(begin, end, c, [](const FromCharacter& f, char32_t x) { return f.character < x; });
    return at != end && at->character == c ? at->byte : substitute;
}

void make_input_table() {
    if (edge.terminal.utf8) return;
    for (int b = 0; b < 256; ++b)
        edge.from_single[b] = control(static_cast<unsigned char>(b))
                                  ? static_cast<unsigned char>(b)
                                  : code_page_byte(edge.terminal.single.characters[b]);
}

// The terminal's bytes of `into`, converted where they lie (a character is
// at least one byte, so the result never overtakes them); an unfinished
// character at the end is kept for the next read.
std::size_t convert_in_place(char* into, std::size_t n) {
    std::size_t w = 0;
    if (!edge.terminal.utf8) {
        for (std::size_t r = 0; r < n; ++r)
            into[w++] = static_cast<char>(edge.from_single[static_cast<unsigned char>(into[r])]);
        return w;
    }
    for (std::size_t r = 0; r < n;) {
        Decoded d = first_character(edge.terminal, {into + r, n - r});
        if (d.length == 0) {
            edge.carry = static_cast<int>(n - r);
            std::memcpy(edge.carried, into + r, n - r);
            break;
        }
        into[w++] = static_cast<char>(code_page_byte(d.character));
        r += static_cast<std::size_t>(d.length);
    }
    return w;
}

}  // namespace

void start_console_edge(const CodePage& page, const TerminalSet& set) {
    edge = Edge{};
    edge.terminal = set;
    make_output_table(page);
    make_character_lookup(page);
    make_input_table();
    edge.on = true;
}

bool standard_stream_converted(int fd) {
    return edge.on && (fd == platform::standard_input || fd == platform::standard_output ||
                       fd == platform::standard_error);
}

void reset_console_edge() { edge = Edge{}; }

long write_converted(int fd, const char* bytes, std::size_t n) {
    const std::size_t take = std::min(n, whole), length = convert_output(bytes, take, converted);
    for (std::size_t done = 0; done < length;) {
        long w = os.write(fd, converted + done, length - done);
        if (w <= 0) return w;
        done += static_cast<std::size_t>(w);
    }
    return static_cast<long>(take);
}

long read_converted(int fd, char* into, std::size_t n) {
    if (edge.end_owed) {
        edge.end_owed = false;
        return 0;
    }
    for (;;) {
        auto carry = static_cast<std::size_t>(edge.carry);
        std::memcpy(into, edge.carried, carry);
        long got = os.read(fd, into + carry, n - carry);
        if (got < 0) return got;
        edge.carry = 0;
        if (got == 0) {
            if (carry == 0) return 0;
            // The input ended inside a character: the carried bytes are one
            // substitute, and the input's end is given after it, as it came.
            // A terminal would otherwise wait on for more and join what is
            // typed next to the line.
            into[0] = substitute;
            edge.end_owed = true;
            return 1;
        }
        std::size_t made = convert_in_place(into, carry + static_cast<std::size_t>(got));
        if (made > 0) return static_cast<long>(made);
    }
}

}  // namespace talix::io::detail
