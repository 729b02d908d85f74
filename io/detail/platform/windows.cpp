// The platform table on Windows: Win32 calls on the handles behind the C
// runtime's file descriptors, so that the layer's fds 0, 1 and 2 are the
// standard handles and every other fd is a handle of ours. Nothing is read
// or written through the C runtime, which would translate line ends.
#include <windows.h>
// after windows.h, which it needs
#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "io/detail/platform/this_system.hpp"
#include <talix/io/errors.hpp>

namespace talix::io::platform::this_system {

namespace {

// One call moves at most this much, so that a count fits a DWORD.
constexpr DWORD max_transfer = 1 << 20;
// Not in every SDK's headers.
constexpr DWORD error_disk_quota_exceeded = 1295;

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

int failure() { return -static_cast<int>(::GetLastError()); }

DWORD clamp(std::size_t n) { return n < max_transfer ? static_cast<DWORD>(n) : max_transfer; }

OVERLAPPED at(std::int64_t offset) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xffffffffu);
    o.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return o;
}

// Other programs may read, write and delete the file meanwhile, as on
// POSIX; the sharing keywords are not enforced.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int fd_of(HANDLE h) {
    if (h == INVALID_HANDLE_VALUE) return failure();
    int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(h), 0);
    if (fd < 0) {
        ::CloseHandle(h);
        return -ERROR_TOO_MANY_OPEN_FILES;
    }
    return fd;
}

// The end of a pipe and the end of a file read at an offset are failures
// to Win32; to the layer they are the end of the input.
long read_result(BOOL ok, DWORD got) {
    if (ok) return static_cast<long>(got);
    DWORD e = ::GetLastError();
    if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return 0;
    return -static_cast<long>(e);
}

// The table's names are UTF-8, which the layer makes of its own; the
// system's wide calls take them in UTF-16. A name that is no UTF-8 is the
// name of no file.
constexpr int max_wide_path = 4096;
class Wide {
   public:
    explicit Wide(const char* name)
        : ok_(::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, text_, max_wide_path) > 0) {}
    bool ok() const { return ok_; }
    const wchar_t* name() const { return text_; }

   private:
    wchar_t text_[max_wide_path];
    bool ok_;
};

HANDLE create_file(const char* path, DWORD desired, DWORD how, DWORD flags) {
    Wide w(path);
    if (!w.ok()) {
        ::SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return ::CreateFileW(w.name(), desired, share_all, nullptr, how, flags, nullptr);
}

}  // namespace

int open(const char* path, Rights rights, Create create) {
    DWORD desired = rights == Rights::read    ? GENERIC_READ
                    : rights == Rights::write ? GENERIC_WRITE
                                              : GENERIC_READ | GENERIC_WRITE;
    DWORD how = create == Create::must_exist       ? OPEN_EXISTING
                : create == Create::must_not_exist ? CREATE_NEW
                                                   : OPEN_ALWAYS;
    return fd_of(create_file(path, desired, how, FILE_ATTRIBUTE_NORMAL));
}

// A directory opens too (backup semantics), so that the inspector can say
// what it is rather than that access was denied.
int open_to_inspect(const char* path) {
    return fd_of(create_file(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
}

long read(int fd, void* buf, std::size_t n) {
    DWORD got = 0;
    BOOL ok = ::ReadFile(handle_of(fd), buf, clamp(n), &got, nullptr);
    return read_result(ok, got);
}

long write(int fd, const void* buf, std::size_t n) {
    DWORD done = 0;
    if (!::WriteFile(handle_of(fd), buf, clamp(n), &done, nullptr)) return failure();
    return static_cast<long>(done);
}

long pread(int fd, void* buf, std::size_t n, std::int64_t offset) {
    OVERLAPPED o = at(offset);
    DWORD got = 0;
    BOOL ok = ::ReadFile(handle_of(fd), buf, clamp(n), &got, &o);
    return read_result(ok, got);
}

long pwrite(int fd, const void* buf, std::size_t n, std::int64_t offset) {
    OVERLAPPED o = at(offset);
    DWORD done = 0;
    if (!::WriteFile(handle_of(fd), buf, clamp(n), &done, &o)) return failure();
    return static_cast<long>(done);
}

int truncate(int fd, std::int64_t length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = length;
    return ::SetFileInformationByHandle(handle_of(fd), FileEndOfFileInfo, &end, sizeof end) ? 0 : failure();
}

// A disk file is known by its volume and file index, whatever name opened
// it. Anything else (a console, a pipe, a device) is no disk file: each of
// its handles counts as a file of its own.
int info(int fd, FileInfo* out) {
    HANDLE h = handle_of(fd);
    *out = FileInfo{};
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        out->inode = reinterpret_cast<std::uintptr_t>(h);
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION i;
    if (!::GetFileInformationByHandle(h, &i)) return failure();
    out->device = i.dwVolumeSerialNumber;
    out->inode = (static_cast<std::uint64_t>(i.nFileIndexHigh) << 32) | i.nFileIndexLow;
    out->directory = (i.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    out->regular = !out->directory;
    if (out->regular) out->size = (static_cast<std::int64_t>(i.nFileSizeHigh) << 32) | i.nFileSizeLow;
    return 0;
}

int close(int fd) { return ::_close(fd) == 0 ? 0 : -ERROR_INVALID_HANDLE; }
int remove(const char* path) {
    Wide w(path);
    if (!w.ok()) return -ERROR_FILE_NOT_FOUND;
    return ::DeleteFileW(w.name()) ? 0 : failure();
}

bool exists(const char* path) {
    Wide w(path);
    return w.ok() && ::GetFileAttributesW(w.name()) != INVALID_FILE_ATTRIBUTES;
}

bool writable(const char* path) {
    HANDLE h = create_file(path, GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

// A console window is a terminal; the null device, also a character
// device, is not.
bool is_terminal(int fd) {
    HANDLE h = handle_of(fd);
    DWORD mode;
    return ::GetFileType(h) == FILE_TYPE_CHAR && ::GetConsoleMode(h, &mode);
}

void random(void* buf, std::size_t n) {
    // On failure the bytes stay as they are: callers retry with a new name if one is taken.
    ::BCryptGenRandom(nullptr, static_cast<PUCHAR>(buf), static_cast<ULONG>(n),
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG);
}

const char* device_path(SystemDevice d) {
    switch (d) {
        case SystemDevice::serial:
            return "COM1";
        case SystemDevice::printer:
            return "PRN";
        case SystemDevice::aux:
            return "AUX";
        case SystemDevice::null:
            break;
    }
    return "NUL";
}

// The layer writes its own CR LF: the C runtime must not add a CR to each
// LF of what still goes through it.
void binary_standard_streams() {
    for (int fd : {standard_input, standard_output, standard_error}) ::_setmode(fd, _O_BINARY);
}

// A process started without a standard handle would give that number to
// the first file it opens, and the console would then read or write that
// file: the null device takes its place. A drive without a disk is a failed
// open, not a dialogue box. A write to a pipe whose reader has gone fails
// without a signal on Windows.
int start_up() {
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    for (int fd : {standard_input, standard_output, standard_error}) {
        if (::_get_osfhandle(fd) >= 0) continue;
        int null = ::_open("NUL", fd == standard_input ? _O_RDONLY : _O_WRONLY);
        if (null < 0) return -ERROR_FILE_NOT_FOUND;
        if (null != fd) {
            int moved = ::_dup2(null, fd);
            ::_close(null);
            if (moved < 0) return -ERROR_INVALID_HANDLE;
        }
    }
    binary_standard_streams();
    return 0;
}

void exit(int status) { ::_exit(status); }

bool drives_and_network_names() { return true; }

bool system_device_names() { return true; }

std::int16_t open_error(int failure) {
    switch (-failure) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return error::file_not_found;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return error::file_exists;
        case ERROR_TOO_MANY_OPEN_FILES:
            return error::too_many_open_files;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
            return error::bad_file_name;
        default:
            return error::access_denied;
    }
}

bool open_refused(int failure) {
    switch (-failure) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return true;
        default:
            return false;
    }
}

std::int16_t write_error(long failure) {
    switch (-failure) {
        case 0:
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case error_disk_quota_exceeded:
        case ERROR_FILE_TOO_LARGE:
            return error::disk_full;
        default:
            return error::write_refused;
    }
}

bool remove_refused(int failure) { return open_refused(failure); }

// In the C runtime's words for the nearest errno value, so that the
// inspector's reports read as they do on POSIX.
const char* failure_text(int failure) {
    switch (-failure) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::strerror(EACCES);
        case ERROR_WRITE_PROTECT:
            return std::strerror(EROFS);
        case ERROR_TOO_MANY_OPEN_FILES:
            return std::strerror(EMFILE);
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return std::strerror(EINVAL);
        case ERROR_FILENAME_EXCED_RANGE:
            return std::strerror(ENAMETOOLONG);
        default:
            return std::strerror(EIO);
    }
}

// A directory is read through a handle of its own (backup semantics open
// it). Its names come in UTF-16 and are given in UTF-8, as the table's names
// are; one that is no UTF-16 (a lone surrogate) is left out. A read asks for
// no more records than `buf` holds: the UTF-8 of a name is at most half as
// long again as its UTF-16, and each record is longer than its name by more
// than the end of a name needs.
int open_directory(const char* path) {
    return fd_of(create_file(path, FILE_LIST_DIRECTORY, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
}

long read_directory(int fd, char* buf, std::size_t n) {
    alignas(LONGLONG) static unsigned char records[8192];
    const std::size_t fits = n / 3 * 2;
    DWORD size = static_cast<DWORD>(fits < sizeof records ? fits : sizeof records);
    if (!::GetFileInformationByHandleEx(handle_of(fd), FileIdBothDirectoryInfo, records, size)) {
        DWORD e = ::GetLastError();
        return e == ERROR_NO_MORE_FILES ? 0 : -static_cast<long>(e);
    }
    std::size_t used = 0;
    for (DWORD at = 0;;) {
        const auto* r = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(records + at);
        int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, r->FileName,
                                           static_cast<int>(r->FileNameLength / sizeof(WCHAR)), buf + used,
                                           static_cast<int>(n - used - 1), nullptr, nullptr);
        if (length > 0) {
            buf[used + static_cast<std::size_t>(length)] = '\0';
            used += static_cast<std::size_t>(length) + 1;
        }
        if (r->NextEntryOffset == 0) break;
        at += r->NextEntryOffset;
    }
    return static_cast<long>(used);
}

int close_directory(int handle) { return close(handle); }

const char* environment(const char* name) { return std::getenv(name); }

// The console's code page is the home system's for names too: a name's
// bytes mean the letters that its programs showed.
bool names_in_terminal_set() { return false; }

const char* names_code_page() {
    static char number[8];
    std::snprintf(number, sizeof number, "%u", ::GetOEMCP());
    return number;
}

// The C runtime's arguments are in the ANSI code page, which lacks most
// letters: an argument that is the process's own (the runtime's of that
// number) is taken from its wide command line instead.
const char* argument(char** argv, int index) {
    if (index >= __argc || std::strcmp(argv[index], __argv[index]) != 0) return argv[index];
    static char utf8[max_wide_path * 3];
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    const bool made =
        wide && index<count&& ::WideCharToMultiByte(CP_UTF8, 0, wide[index], -1, utf8,
                                                    static_cast<int>(sizeof utf8), nullptr, nullptr)> 0;
    if (wide) ::LocalFree(wide);
    return made ? utf8 : argv[index];
}

}  // namespace talix::io::platform::this_system
