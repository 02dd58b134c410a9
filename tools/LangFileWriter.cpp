/*
 * Encodes a list of texts into the length-prefixed .lang layout and writes the result as one
 * binary file.
 */
#include "LangFileWriter.h"

#include <fstream>

namespace tools {

bool EncodeLangFile(std::vector<std::string> const& texts, std::string& out) {
    out.clear();
    for (std::string const& text : texts) {
        if (text.size() > 0xFFFF) {
            out.clear();
            return false;
        }
        // The high byte comes first: a 300-byte text starts with 0x01, 0x2C.
        out += static_cast<char>(text.size() >> 8);
        out += static_cast<char>(text.size() & 0xFF);
        out += text;
    }
    return true;
}

bool WriteLangFile(std::string const& path, std::vector<std::string> const& texts) {
    std::string bytes;
    if (!EncodeLangFile(texts, bytes)) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // False if opening or writing failed, since the stream's failbit stays set through close.
    return static_cast<bool>(file);
}

}  // namespace tools
