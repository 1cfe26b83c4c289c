// Writing an exported file: into a temporary file beside the target, then renamed over it, so
// that a failed write (missing folder, no permission, full disk) leaves no half-written file.
#pragma once

#include <string>
#include <string_view>

namespace yilan::shell {

// False with `error` (UTF-8, naming the path and the cause) when the file cannot be written.
bool WriteFileReplacing(const std::string& path, std::string_view contents, std::string& error);

}  // namespace yilan::shell
