/* floor_restore: the floor for restore's questions and recounts. A plain C
 * program that makes the reads and writes restore makes, by the same rules,
 * and writes the same bytes: the catalogue "TALIX.DRC" opened once and its
 * header read; for each answer the prompt flushed first, then the entries
 * read afresh from record 2 in 32 KiB windows (a window read again from the
 * record that does not lie in it whole) and compared where they lie; the
 * entry's data file opened by its name as the layer takes it (up to a NUL,
 * without the blanks at both ends), its records' first words counted from
 * windows of their own, the file closed; the entry written back at once.
 * Each open is the open alone, as for a name that exists as it is spelt:
 * nothing asks the system what the file is.
 * It keeps no units, statements or layouts: what it costs is the least
 * those calls cost.
 *
 * Built with FLOOR_IDENTITY (floor_restore_identity), it also asks the
 * system what each data file is once it is open, as the layer must to
 * refuse a file that another unit has under another name: the cost of that
 * check, shown beside the floor.
 */
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define WINDOW 32768
#define ENTRY 40

static char window[WINDOW], data_window[WINDOW], answers[WINDOW];
static int64_t window_base = -1, window_tail;
static size_t answers_head, answers_tail;

static void fail(void) { _exit(1); }

static void say(const char* text) {
    size_t n = strlen(text);
    if (write(1, text, n) != (ssize_t)n) fail();
}

/* Record `at` bytes from the start, `n` long, where it lies in the window. */
static const char* in_window(int fd, char* w, int64_t* base, int64_t* tail, int64_t at, int64_t n,
                             int new_pass) {
    if (new_pass || at < *base || at + n > *base + *tail) {
        ssize_t got = pread(fd, w, WINDOW, at);
        if (got < n) fail();
        *base = at;
        *tail = got;
    }
    return w + (at - *base);
}

/* Whether an entry holds the key: its first four bytes compared as one word. */
static int holds(const char* entry, const char* key) {
    uint32_t have, want;
    memcpy(&have, entry, 4);
    memcpy(&want, key, 4);
    return have == want && memcmp(entry, key, 6) == 0;
}

static int16_t word_at(const char* p) { return (int16_t)((unsigned char)p[0] | (unsigned char)p[1] << 8); }

/* Opened as the layer opens a file whose name exists as it is spelt. */
static int open_file(const char* name) {
    int fd = open(name, O_RDWR | O_CLOEXEC);
    if (fd < 0) fail();
    return fd;
}

/* The next answer's first six characters, blank-padded; 0 at the end. */
static int next_answer(char* six) {
    memset(six, ' ', 6);
    size_t kept = 0;
    for (;;) {
        if (answers_head == answers_tail) {
            ssize_t n = read(0, answers, WINDOW);
            if (n < 0) fail();
            if (n == 0) return kept > 0;
            answers_head = 0;
            answers_tail = (size_t)n;
        }
        char c = answers[answers_head++];
        if (c == '\n') return 1;
        if (c != '\r' && kept < 6) six[kept++] = c;
    }
}

/* A data file's name as the layer takes it: up to its first NUL, without
 * the blanks at both ends. */
static void data_file_name(const char* field, char* name) {
    size_t end = 0, begin = 0;
    while (end < 16 && field[end] != '\0') ++end;
    while (begin < end && field[begin] == ' ') ++begin;
    while (end > begin && field[end - 1] == ' ') --end;
    memcpy(name, field + begin, end - begin);
    name[end - begin] = '\0';
}

static void recount(int catalogue, int64_t number, char* entry) {
    char name[17];
    data_file_name(entry + 6, name);
    int fd = open_file(name);
#ifdef FLOOR_IDENTITY
    struct stat identity;
    if (fstat(fd, &identity) < 0) fail();
#endif
    int64_t recl = 2 * (int64_t)word_at(entry + 24), base = -1, tail = 0;
    int16_t flagged = 0;
    for (int64_t r = word_at(entry + 28) + 1; r <= word_at(entry + 22); ++r)
        flagged += word_at(in_window(fd, data_window, &base, &tail, (r - 1) * recl, recl, 0)) == -1;
    close(fd);
    entry[26] = (char)(flagged & 0xff);
    entry[27] = (char)((uint16_t)flagged >> 8);
    if (pwrite(catalogue, entry, ENTRY, (number - 1) * ENTRY) != ENTRY) fail();
}

int main(void) {
    int catalogue = open_file("TALIX.DRC");
    char header[ENTRY], entry[ENTRY], key[6];
    memcpy(header, in_window(catalogue, window, &window_base, &window_tail, 0, ENTRY, 1), ENTRY);
    const int64_t last = 1 + word_at(header + 22);
    say("%RESTORE-Q-Logical file name? ");
    while (next_answer(key) && memcmp(key, "      ", 6) != 0) {
        key[5] = '%';
        int64_t found = 0;
        for (int64_t n = 2; n <= last && !found;) {
            const char* p =
                in_window(catalogue, window, &window_base, &window_tail, (n - 1) * ENTRY, ENTRY, n == 2);
            /* The entries that lie in this window whole, compared where they lie. */
            int64_t whole = (window_base + window_tail - (n - 1) * ENTRY) / ENTRY;
            for (int64_t end = n + whole < last + 1 ? n + whole : last + 1; n < end; ++n, p += ENTRY)
                if (holds(p, key)) {
                    memcpy(entry, p, ENTRY);
                    found = n;
                    break;
                }
        }
        if (!found) {
            say(" %RESTORE-E-File not found\r\n%RESTORE-Q-Logical file name? ");
            continue;
        }
        recount(catalogue, found, entry);
        say(" %RESTORE-Q-Logical file name? ");
    }
    close(catalogue);
    say("0%RESTORE-S-Successfull completion of work\r\n");
    return 0;
}
