/*
 * Writes an exported file safely: the contents go into a temporary file created beside the target,
 * which is flushed to disk, given mode 0644 and then renamed over the target. Every failure after
 * the temporary file exists removes it, and the errno is turned into a short message that names
 * the path.
 */
#include "shell/export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace yilan::shell {

namespace {

// Groups common errno values into a few causes; any other value falls back to the system's own
// text.
std::string Cause(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return "目录不存在";
    case EACCES:
    case EPERM:
    case EROFS:
      return "没有写入权限";
    case ENOSPC:
    case EDQUOT:
      return "磁盘已满";
    case EISDIR:
      return "这是一个目录";
    default:
      return std::strerror(err);
  }
}

}  // namespace

bool WriteFileReplacing(const std::string& path, std::string_view contents, std::string& error) {
  const auto fail = [&](int err) {
    error = "无法写入 " + path + ": " + Cause(err);
    return false;
  };
  // An empty path or one ending in '/' names no file, so it is reported as a directory before
  // anything is created.
  if (path.empty() || path.back() == '/') return fail(EISDIR);
  std::vector<char> temp(path.begin(), path.end());
  const char suffix[] = ".XXXXXX";
  // mkstemp needs a writable, NUL-terminated template ending in XXXXXX, and the copied path has no
  // terminator of its own.
  temp.insert(temp.end(), suffix, suffix + sizeof suffix);  // with the terminating NUL
  const int fd = mkstemp(temp.data());
  if (fd < 0) return fail(errno);
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 makes no progress; it is reported as a full disk instead of looping
    // forever.
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      close(fd);
      unlink(temp.data());
      return fail(err);
    }
    done += static_cast<size_t>(n);
  }
  // The data must be on disk before the name points at it.
  if (fsync(fd) != 0 || fchmod(fd, 0644) != 0) {
    const int err = errno;
    close(fd);
    unlink(temp.data());
    return fail(err);
  }
  if (close(fd) != 0) {
    const int err = errno;
    unlink(temp.data());
    return fail(err);
  }
  // Because the temporary file sits beside the target, rename replaces the target in one step.
  if (std::rename(temp.data(), path.c_str()) != 0) {
    const int err = errno;
    unlink(temp.data());
    return fail(err);
  }
  return true;
}

}  // namespace yilan::shell
