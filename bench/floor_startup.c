/* floor_startup: the floor for memtes' start-up, a static C program making
 * the system calls memtes makes on the bundled example, with their sizes:
 * broken pipes ignored, the console looked at, the parameter file read
 * whole, the pool file made and its ten records written, the same console
 * lines written in one call; a name looked up as the layer looks it up (a
 * file that is not there by its own name is looked for in the folder in
 * other cases). The pool file's bytes are not the pool's: only the calls
 * are the same.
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

/* A name that is not there: asked for twice, then the folder read through. */
static void look_for_absent(const char* name) {
    struct stat st;
    if (stat(name, &st) == 0 || stat(name, &st) == 0) _exit(1);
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
    if (stat("TALIX.PAR", &st) < 0) _exit(1);
    int fd = open("TALIX.PAR", O_RDWR | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &st) < 0 || pread(fd, parameters, sizeof parameters, 0) <= 0) _exit(1);
    close(fd);
    look_for_absent("POOL.SAV"); /* does the save file exist? */
    look_for_absent("POOL.SAV"); /* the open that makes it */
    fd = open("POOL.SAV", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || fstat(fd, &st) < 0) _exit(1);
    memcpy(record, parameters, sizeof record);
    for (int r = 0; r < 10; ++r)
        if (pwrite(fd, record, sizeof record, r * (off_t)sizeof record) != (ssize_t)sizeof record) _exit(1);
    close(fd);
    if (write(1, lines, sizeof lines - 1) != (ssize_t)(sizeof lines - 1)) _exit(1);
    return 0;
}
