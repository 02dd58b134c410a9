/*
 * Writes the bytes to a file opened binary and truncated; the stream state after close reports any
 * failure.
 */
#include "ByteWriter.h"

#include <fstream>

namespace tools {

bool WriteBytes(std::string const& path, std::string const& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

}  // namespace tools
