#pragma once

// The reader of a command's captured standard output, bounded as the host
// bounds the output lines of every provider command.

#include <cstddef>
#include <string>

namespace scgit {

// The host's limit on a command's output (SourceCodeControlSystemProcess::
// DefaultOutputLimit, which a provider cannot include).
constexpr size_t kCaptureLimit = size_t(64) << 20;

enum class CaptureRead { Read, NotOpened, TooLarge, Failed };

// Reads the whole file into output when it holds at most limit bytes;
// anything but Read leaves output empty.
CaptureRead readCapture(const char* path, size_t limit, std::string* output);

} // namespace scgit
