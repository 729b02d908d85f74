/* floor_pages: the floor for demo's pages. A tuned C program that writes the
 * same bytes as demo by the same rules (the banner; each line of "d.dat" cut
 * or padded to 80 columns; an end line, a pause line, a plain line; the stop
 * message) when the console is redirected, as in the kit, within the
 * program's own buffers: "d.dat" read in windows of
 * 32 KiB, the console written in whole buffers of 256 KiB. Each window is
 * scanned once, 16 bytes at a time, for its line ends and for the blanks
 * that a '?' or a '.' follows; a plain line is then one fixed copy of 80
 * bytes and a fixed store of blanks behind its content. It keeps no
 * records, units or layouts: what it costs is the least that those bytes
 * cost.
 *
 * Built as floor_codepage (FLOOR_CODE_PAGE), it writes those bytes in the
 * terminal's set instead, as demo does with TALIX_CODEPAGE set: each whole
 * buffer converted by one table look-up a byte, then written.
 */
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define WIDTH 80
#define SHOWN 79
#define WINDOW 32768   /* demo's buffer of a text file */
#define OUTPUT 262144  /* demo's console buffer */
#define WORDS (WINDOW / 64)
#define SLACK 256 /* room for the fixed copies beyond the data */

static char in[WINDOW + SLACK], out[OUTPUT + SLACK];
static const char blanks[WIDTH] = "                                                                                ";
/* Bit i of the window: byte i is a CR or an LF; byte i is a blank and byte
 * i + 1 a '?' or a '.'. */
static uint64_t ends[WORDS], marks[WORDS];
static size_t head, tail, out_len;
static size_t next_mark; /* the first mark at or after head, or WINDOW */
static int page_fd, line_open, non_advancing, at_eof, last_read; /* the console's last use a read */

static void write_all(const char* p, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t k = write(1, p + done, n - done);
        if (k <= 0) _exit(1);
        done += (size_t)k;
    }
}

#if defined(FLOOR_CODE_PAGE)
/* Each code-page byte's terminal bytes, four of them copied whatever their
 * number, and that number: "table.bin", made with the workload. */
static char table[256][4], converted[OUTPUT * 4 + 4];
static unsigned char table_length[256];

static void load_table(void) {
    int fd = open("table.bin", O_RDONLY);
    if (fd < 0 || read(fd, table, sizeof table) != (ssize_t)sizeof table ||
        read(fd, table_length, sizeof table_length) != (ssize_t)sizeof table_length)
        _exit(1);
    close(fd);
}

static void write_out(size_t n) {
    size_t length = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned char b = (unsigned char)out[i];
        memcpy(converted + length, table[b], 4);
        length += table_length[b];
    }
    write_all(converted, length);
}
#else
static void load_table(void) {}
static void write_out(size_t n) { write_all(out, n); }
#endif

static void flush_out(size_t n) {
    write_out(n);
    memmove(out, out + n, out_len - n);
    out_len -= n;
}

/* A whole buffer goes out as soon as there is one. */
static void written(size_t n) {
    out_len += n;
    if (out_len >= OUTPUT) flush_out(OUTPUT);
}

static void put(const char* p, size_t n) {
    while (n > 0) {
        size_t k = n < OUTPUT - out_len ? n : OUTPUT - out_len;
        memcpy(out + out_len, p, k);
        written(k);
        p += k;
        n -= k;
    }
}

#if defined(__SSE2__)
static uint64_t bits16(__m128i v, char a, char b) {
    __m128i eq = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(a)), _mm_cmpeq_epi8(v, _mm_set1_epi8(b)));
    return (uint16_t)_mm_movemask_epi8(eq);
}
#endif

/* The bits of 64 bytes that are a or b. */
static void scan64(const char* p, uint64_t* line_ends, uint64_t* blank, uint64_t* mark) {
    uint64_t e = 0, s = 0, m = 0;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
        __m128i v = _mm_loadu_si128((const __m128i*)(p + 16 * k));
        e |= bits16(v, '\n', '\r') << (16 * k);
        s |= bits16(v, ' ', ' ') << (16 * k);
        m |= bits16(v, '?', '.') << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i) {
        e |= (uint64_t)(p[i] == '\n' || p[i] == '\r') << i;
        s |= (uint64_t)(p[i] == ' ') << i;
        m |= (uint64_t)(p[i] == '?' || p[i] == '.') << i;
    }
#endif
    *line_ends = e;
    *blank = s;
    *mark = m;
}

static int first_bit(uint64_t x) { return __builtin_ctzll(x); }

/* The window's bits, for its bytes [0, tail) alone. */
static void scan_window(void) {
    size_t words = (tail + 63) / 64;
    uint64_t blank_before = 0, mark_before = 0;
    for (size_t w = 0; w < words; ++w) {
        uint64_t e, s, m;
        scan64(in + 64 * w, &e, &s, &m);
        if (64 * w + 64 > tail) {
            uint64_t data = ~0ULL >> (64 * w + 64 - tail);
            e &= data;
            s &= data;
            m &= data;
        }
        ends[w] = e;
        if (w > 0) marks[w - 1] = blank_before & (mark_before >> 1 | m << 63);
        blank_before = s;
        mark_before = m;
    }
    if (words > 0) marks[words - 1] = blank_before & (mark_before >> 1);
}

/* The first bit set at or after `from`, or WINDOW. */
static size_t next_bit(const uint64_t* bits, size_t from) {
    size_t words = (tail + 63) / 64, w = from / 64;
    if (w >= words) return WINDOW;
    uint64_t x = bits[w] & (~0ULL << (from % 64));
    while (!x) {
        if (++w >= words) return WINDOW;
        x = bits[w];
    }
    return 64 * w + (size_t)first_bit(x);
}

static void fill(void) {
    head = tail = 0;
    next_mark = 0;
    if (at_eof) return;
    ssize_t n = read(page_fd, in, WINDOW);
    if (n < 0) _exit(1);
    if (n == 0) at_eof = 1;
    tail = (size_t)n;
    scan_window();
    next_mark = next_bit(marks, 0);
}

/* A console record with a blank carriage control: a line end first when a
 * line is open, but after a non-advancing record the control is text. */
static void record(const char* text, size_t n, int no_advance) {
    if (non_advancing)
        put(" ", 1);
    else if (line_open)
        put("\r\n", 2);
    put(text, n);
    line_open = 1;
    non_advancing = no_advance;
    last_read = 0;
}

/* The next line of the page file into 80 columns, by the rules alone, for a
 * line that a window does not hold whole; 0 at the end of the file. */
static int gather_line(char* columns) {
    size_t kept = 0;
    int any = 0, cr = 0;
    for (;;) {
        if (head == tail) {
            fill();
            if (tail == 0) break;
        }
        any = 1;
        char* from = in + head;
        size_t avail = tail - head;
        char* lf = memchr(from, '\n', avail);
        size_t chunk = lf ? (size_t)(lf - from) : avail;
        if (!cr) {
            char* c = memchr(from, '\r', chunk);
            size_t content = c ? (size_t)(c - from) : chunk;
            size_t k = content < WIDTH - kept ? content : WIDTH - kept;
            memcpy(columns + kept, from, k);
            kept += k;
            cr = c != NULL;
        }
        head += chunk + (lf != NULL);
        if (lf) break;
    }
    memset(columns + kept, ' ', WIDTH - kept);
    return any;
}

static int marker(const char* columns, char second) {
    for (const char* p = columns + 1; (p = memchr(p, second, (size_t)(columns + WIDTH - p))); ++p)
        if (p[-1] == ' ') return (int)(p - columns);
    return 0;
}

/* The next byte of the answers, -1 at their end. */
static int answer_byte(void) {
    static char answers[WINDOW];
    static size_t answer_head, answer_tail;
    if (answer_head == answer_tail) {
        ssize_t n = read(0, answers, sizeof answers);
        if (n <= 0) return -1;
        answer_head = 0;
        answer_tail = (size_t)n;
    }
    return (unsigned char)answers[answer_head++];
}

/* Waits at a pause line for an answer line that begins with a blank (an
 * empty line does). */
static void wait_for_enter(void) {
    flush_out(out_len);
    for (;;) {
        int c = answer_byte();
        if (c < 0) _exit(1);
        int blank = c == ' ' || c == '\r' || c == '\n';
        while (c >= 0 && c != '\n') c = answer_byte();
        if (blank) break;
    }
    last_read = 1;
}

/* An end, pause or plain line in its 80 columns; 0 at the end line. */
static int show(const char* columns) {
    if (memcmp(columns, "$$$", 3) == 0) return 0;
    int n = marker(columns, '?') + marker(columns, '.');
    if (n >= 1 && n <= WIDTH - 1 && (n + 2 > WIDTH || columns[n + 1] == ' ')) {
        record(columns, (size_t)n + 1, 1);
        wait_for_enter();
    } else {
        record(columns, SHOWN, 0);
    }
    return 1;
}

/* The next line when the window holds it whole, shown at once if it is a
 * plain line after another; else 1 with `columns` filled, or 0 when the
 * window does not hold it whole. */
static int fast_line(char* columns, int* shown) {
    size_t end = next_bit(ends, head);
    if (end == WINDOW) return 0;
    size_t next = end + 1;
    if (in[end] == '\r') {
        if (end + 1 < tail && in[end + 1] == '\n') {
            next = end + 2;
        } else {
            const char* lf = memchr(in + end + 1, '\n', tail - end - 1);
            if (!lf) return 0;
            next = (size_t)(lf - in) + 1;
        }
    }
    const char* from = in + head;
    size_t content = end - head, cols = content < WIDTH ? content : WIDTH;
    if (next_mark < head) next_mark = next_bit(marks, head);
    int plain = next_mark + 1 >= head + cols && !(cols >= 3 && memcmp(from, "$$$", 3) == 0);
    if (plain && line_open && !non_advancing) {
        char* to = out + out_len;
        memcpy(to, "\r\n", 2);
        memcpy(to + 2, from, WIDTH);
        memcpy(to + 2 + (cols < SHOWN ? cols : SHOWN), blanks, WIDTH);
        written(2 + SHOWN);
        *shown = 1;
    } else {
        memcpy(columns, from, cols);
        memset(columns + cols, ' ', WIDTH - cols);
        *shown = 0;
    }
    head = next;
    return 1;
}

int main(void) {
    static const char banner[] = " This is a demo version of an expert system TALIX";
    static const char stop[] = "Kraj demo programa.       ";
    char columns[WIDTH];
    load_table();
    record(banner, sizeof banner - 1, 0);
    page_fd = open("d.dat", O_RDONLY);
    if (page_fd < 0) _exit(1);
    for (;;) {
        int shown = 0;
        if (head == tail) fill();
        if (!fast_line(columns, &shown) && !gather_line(columns)) _exit(1);
        if (!shown && !show(columns)) break;
    }
    close(page_fd);
    /* A stop made on an open line ends it first; at the exit, a line that
     * the last write left open is ended. */
    if (line_open) put("\r\n", 2);
    put(stop, sizeof stop - 1);
    put("\r\n", 2);
    if (line_open && !last_read) put("\r\n", 2);
    flush_out(out_len);
    return 0;
}
