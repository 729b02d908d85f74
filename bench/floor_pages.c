/* floor_pages: the floor for demo's pages. A plain C program that writes the
 * same bytes as demo by the same rules (the banner; each line of "d.dat" cut
 * or padded to 80 columns; an end line, a pause line, a plain line; the stop
 * message), with what a tuned program of its own would use: 1 MiB buffers in
 * and out and the C library's vectorised line scan. It keeps no records,
 * units or layouts: what it costs is the least that those bytes cost.
 */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#define WIDTH 80
#define BUFFER (1 << 20)

static char in[BUFFER], out[BUFFER];
static size_t in_head, in_tail, out_len;
static int page_fd, line_open, non_advancing;

static void flush_out(void) {
    size_t done = 0;
    while (done < out_len) {
        ssize_t n = write(1, out + done, out_len - done);
        if (n <= 0) _exit(1);
        done += (size_t)n;
    }
    out_len = 0;
}

static void put(const char* p, size_t n) {
    if (out_len + n > BUFFER) flush_out();
    memcpy(out + out_len, p, n);
    out_len += n;
}

/* A console record with a blank carriage control: a line end first when a
 * line is open and the last record was not non-advancing. */
static void record(const char* text, size_t n, int no_advance) {
    if (line_open && !non_advancing) put("\r\n", 2);
    put(text, n);
    line_open = 1;
    non_advancing = no_advance;
}

/* The next line of the page file into 80 columns; 0 at the end of the file. */
static int next_line(char* columns) {
    size_t kept = 0;
    int any = 0, cr = 0;
    for (;;) {
        if (in_head == in_tail) {
            ssize_t n = read(page_fd, in, BUFFER);
            if (n < 0) _exit(1);
            in_head = 0;
            in_tail = (size_t)n;
            if (n == 0) break;
        }
        any = 1;
        char* from = in + in_head;
        size_t avail = in_tail - in_head;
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
        in_head += chunk + (lf != NULL);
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

/* Waits at a pause line for an answer that begins with a blank. */
static void wait_for_enter(void) {
    static char answer[256];
    flush_out();
    for (;;) {
        ssize_t n = read(0, answer, sizeof answer);
        if (n <= 0) _exit(1);
        if (answer[0] == ' ' || answer[0] == '\r' || answer[0] == '\n') break;
    }
    line_open = 0;
    non_advancing = 0;
}

int main(void) {
    static const char banner[] = " This is a demo version of an expert system TALIX";
    static const char stop[] = "Kraj demo programa.       ";
    char columns[WIDTH];
    record(banner, sizeof banner - 1, 0);
    page_fd = open("d.dat", O_RDONLY);
    if (page_fd < 0) _exit(1);
    for (;;) {
        if (!next_line(columns)) _exit(1);
        if (memcmp(columns, "$$$", 3) == 0) break;
        int n = marker(columns, '?') + marker(columns, '.');
        if (n >= 1 && n <= WIDTH - 1 && (n + 2 > WIDTH || columns[n + 1] == ' ')) {
            record(columns, (size_t)n + 1, 1);
            wait_for_enter();
        } else {
            record(columns, WIDTH - 1, 0);
        }
    }
    close(page_fd);
    /* A stop made on an open line leaves an empty line after its message. */
    int was_open = line_open;
    if (was_open) put("\r\n", 2);
    put(stop, sizeof stop - 1);
    put("\r\n", 2);
    if (was_open) put("\r\n", 2);
    flush_out();
    return 0;
}
