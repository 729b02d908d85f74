/* floor_startup: the floor for memtes' start-up, a static C program making
 * the system calls memtes makes on the bundled example, with their sizes:
 * broken pipes ignored, the console looked at, the parameter file read
 * whole, the pool file made and its ten records written, the same console
 * lines written in one call. The pool file's bytes are not the pool's: only
 * the calls are the same.
 */
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static char parameters[32768], record[200];

int main(void) {
    static const char lines[] = "                              \r\n%MINIT-D-mlen=   1000\r\n \r\n\r\n";
    struct termios t;
    struct stat st;
    signal(SIGPIPE, SIG_IGN);
    ioctl(0, TCGETS, &t);
    ioctl(1, TCGETS, &t);
    int fd = open("TALIX.PAR", O_RDWR | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &st) < 0 || pread(fd, parameters, sizeof parameters, 0) <= 0) _exit(1);
    close(fd);
    if (stat("POOL.SAV", &st) == 0) _exit(1);
    fd = open("POOL.SAV", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || fstat(fd, &st) < 0) _exit(1);
    memcpy(record, parameters, sizeof record);
    for (int r = 0; r < 10; ++r)
        if (pwrite(fd, record, sizeof record, r * (off_t)sizeof record) != (ssize_t)sizeof record) _exit(1);
    close(fd);
    if (write(1, lines, sizeof lines - 1) != (ssize_t)(sizeof lines - 1)) _exit(1);
    return 0;
}
