/* floor_startup: the floor for memtes' start-up, a static C program making
 * the system calls memtes makes on the bundled example, with their sizes:
 * broken pipes ignored, the console looked at, the parameter file read
 * whole, the pool file made and its ten records written, the same console
 * lines written in one call; a name looked up as the layer looks it up
 * (the parameter file opened by its name; the save file, which is not
 * there, asked for once and then looked for in the folder in other cases,
 * and looked for there again by the open that makes it). The pool file's
 * bytes are not the pool's: only the calls are the same.
 */
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

static char parameters[32768], record[200], entries[8192];

/* The folder read through, for a name in other cases. */
static void read_folder(void) {
    int dir = open(".", O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (dir < 0) _exit(1);
    while (syscall(SYS_getdents64, dir, entries, sizeof entries) > 0) {
    }
    close(dir);
}

int main(void) {
    static const char lines[] = "                              \r\n%MINIT-D-mlen=   1000\r\n \r\n\r\n";
    struct termios t;
    struct stat st;
    signal(SIGPIPE, SIG_IGN);
    ioctl(0, TCGETS, &t);
    ioctl(1, TCGETS, &t);
    int fd = open("TALIX.PAR", O_RDWR | O_CLOEXEC);
    if (fd < 0 || pread(fd, parameters, sizeof parameters, 0) <= 0) _exit(1);
    close(fd);
    if (stat("POOL.SAV", &st) == 0) _exit(1); /* does the save file exist? */
    read_folder();
    read_folder(); /* the open that makes it */
    fd = open("POOL.SAV", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) _exit(1);
    memcpy(record, parameters, sizeof record);
    for (int r = 0; r < 10; ++r)
        if (pwrite(fd, record, sizeof record, r * (off_t)sizeof record) != (ssize_t)sizeof record) _exit(1);
    close(fd);
    if (write(1, lines, sizeof lines - 1) != (ssize_t)(sizeof lines - 1)) _exit(1);
    return 0;
}
