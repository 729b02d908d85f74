// Failures of the system in its own terms, as the platform table's calls
// return them: the tests that inject faults name them, and each system's
// platform file tells what they mean for the layer.
#pragma once

#ifdef _WIN32
#include <winerror.h>
#else
#include <cerrno>
#endif

namespace io_test::system_failure {

#ifdef _WIN32
inline constexpr int not_found = -ERROR_FILE_NOT_FOUND;
inline constexpr int exists = -ERROR_FILE_EXISTS;
inline constexpr int denied = -ERROR_ACCESS_DENIED;
inline constexpr int read_only_medium = -ERROR_WRITE_PROTECT;
inline constexpr int too_many_open = -ERROR_TOO_MANY_OPEN_FILES;
inline constexpr int system_table_full = -ERROR_TOO_MANY_OPEN_FILES;  // Windows has one limit
inline constexpr int name_too_long = -ERROR_FILENAME_EXCED_RANGE;
inline constexpr int disk_full = -ERROR_DISK_FULL;
inline constexpr int bad_handle = -ERROR_INVALID_HANDLE;
inline constexpr int device = -ERROR_GEN_FAILURE;
#else
inline constexpr int not_found = -ENOENT;
inline constexpr int exists = -EEXIST;
inline constexpr int denied = -EACCES;
inline constexpr int read_only_medium = -EROFS;
inline constexpr int too_many_open = -EMFILE;
inline constexpr int system_table_full = -ENFILE;
inline constexpr int name_too_long = -ENAMETOOLONG;
inline constexpr int disk_full = -ENOSPC;
inline constexpr int bad_handle = -EBADF;
inline constexpr int device = -EIO;
#endif

}  // namespace io_test::system_failure
