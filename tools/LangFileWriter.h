#pragma once
// Writes ".lang" text files: per text a big-endian 16-bit byte count and the
// text's bytes (UTF-8), no header, no terminator.

#include <string>
#include <vector>

namespace tools {

// The file's bytes; false (and `out` empty) when a text is longer than 65535 bytes.
bool EncodeLangFile(std::vector<std::string> const& texts, std::string& out);
// Writes the file at `path`, replacing it; false when a text is too long or the file cannot be written.
bool WriteLangFile(std::string const& path, std::vector<std::string> const& texts);

}  // namespace tools
