#pragma once
// What every fuzzer of a file reader shares, with no engine code: a scratch
// folder of the process (removed at exit), files put there, and inputs made
// into files near a valid template.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/TempDir.h"

namespace fuzz_support {

// A failed check is a finding: stop where it failed.
inline void Check(bool holds) {
    if (!holds) abort();
}

// A folder of this process, made on first use and removed at exit. In memory
// where the system has a memory file system, so the readers' flushes to disk
// cost nothing.
inline std::string const& ScratchFolder() {
    // Never destroyed: the removal at exit still needs it.
    static std::string const* const folder = [] {
        std::string pattern = (testing_support::MemoryFolder() / "velmira-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) abort();
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

// Writes a file, replacing it; its path.
inline std::string PutFile(std::string const& path, std::string const& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The fuzzer's bytes as a list of edits to a valid file, so the readers get
// files near valid ones, shorter or longer than the template. Each edit is an
// operation byte and its arguments; offsets and lengths are 16-bit
// little-endian, taken modulo what the file allows:
//   0 set a byte: at, value          1 set four bytes: at, 4 values
//   2 insert bytes: at, count (1 byte), the bytes
//   3 duplicate a chunk of the file at another place: from, length, at
//   4 splice in a chunk of the donor file: from, length, at
//   5 erase a chunk: at, length      6 cut to a fraction of the length: 1 byte
// The file never grows beyond kMaxFileSize.
constexpr std::size_t kMaxFileSize = 1 << 20;

class Edits {
public:
    Edits(std::uint8_t const* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    std::size_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::size_t Word() {
        std::size_t const low = Byte();
        return low | (Byte() << 8);
    }
    // Up to `n` of the remaining bytes.
    std::string Bytes(std::size_t n) {
        n = std::min(n, size_ - at_);
        std::string out(reinterpret_cast<char const*>(data_ + at_), n);
        at_ += n;
        return out;
    }

private:
    std::uint8_t const* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

inline void InsertCapped(std::string& file, std::size_t at, std::string const& chunk) {
    std::size_t const room = kMaxFileSize > file.size() ? kMaxFileSize - file.size() : 0;
    file.insert(at, chunk, 0, std::min(room, chunk.size()));
}

inline std::string Mutate(std::string file, std::string const& donor, std::uint8_t const* data, std::size_t size) {
    Edits edits(data, size);
    while (edits.More()) {
        std::size_t const op = edits.Byte() % 7;
        std::size_t const n = file.size();
        switch (op) {
            case 0: {
                std::size_t const at = edits.Word();
                char const value = static_cast<char>(edits.Byte());
                if (n) file[at % n] = value;
                break;
            }
            case 1: {
                std::size_t const at = edits.Word();
                std::string const value = edits.Bytes(4);
                if (n) file.replace(at % n, value.size(), value);
                break;
            }
            case 2: {
                std::size_t const at = edits.Word() % (n + 1);
                std::size_t const count = edits.Byte() + 1;
                InsertCapped(file, at, edits.Bytes(count));
                break;
            }
            case 3:
            case 4: {
                std::string const& source = op == 3 ? file : donor;
                std::size_t const from = edits.Word();
                std::size_t const length = edits.Word() + 1;
                std::size_t const at = edits.Word() % (n + 1);
                if (source.empty()) break;
                std::size_t const start = from % source.size();
                std::string const chunk = source.substr(start, std::min(length, source.size() - start));
                InsertCapped(file, at, chunk);
                break;
            }
            case 5: {
                std::size_t const at = edits.Word();
                std::size_t const length = edits.Word() + 1;
                if (n) file.erase(at % n, length);
                break;
            }
            default:
                file.resize(n * edits.Byte() / 256);
                break;
        }
    }
    return file;
}

// How far the files grew past their templates; printed at exit when
// VELMIRA_FUZZ_REPORT is set (scripts/fuzz-report).
struct Growth {
    std::size_t largest = 0;
    std::size_t itsTemplate = 0;
    std::size_t files = 0;
    std::size_t larger = 0;
};

// True when the corpus report asks the fuzzer to count what its inputs reached.
inline bool Reporting() { return std::getenv("VELMIRA_FUZZ_REPORT") != nullptr; }

inline Growth& FileGrowth() {
    static Growth growth;
    return growth;
}

inline void PrintGrowth() {
    Growth const& g = FileGrowth();
    std::printf("files: %zu, larger than their template: %zu, largest: %zu bytes (template %zu bytes)\n", g.files,
                g.larger, g.largest, g.itsTemplate);
}

// The fuzzer's bytes as the file itself, or as edits to a valid file.
inline std::string FileFromInput(bool raw, std::string const& valid, std::string const& donor,
                                 std::uint8_t const* data, std::size_t size) {
    if (raw) return std::string(reinterpret_cast<char const*>(data), size);
    std::string file = Mutate(valid, donor, data, size);
    Growth& g = FileGrowth();
    static bool const report = Reporting() && std::atexit(PrintGrowth) == 0;
    if (report) {
        ++g.files;
        if (file.size() > valid.size()) ++g.larger;
        if (file.size() > g.largest) {
            g.largest = file.size();
            g.itsTemplate = valid.size();
        }
    }
    return file;
}

// As above, splicing from the valid file itself.
inline std::string FileFromInput(bool raw, std::string const& valid, std::uint8_t const* data, std::size_t size) {
    return FileFromInput(raw, valid, valid, data, size);
}

}  // namespace fuzz_support
