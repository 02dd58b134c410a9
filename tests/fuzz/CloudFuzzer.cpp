// The cloud store's files on arbitrary names and bytes: the first byte is the
// length of a file name, its bytes follow, and the rest is the file. Only
// names a key makes are listed, each lists the key that makes it, and what a
// key downloads is the file's bytes. Any key uploaded comes back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzEdits.h"
#include "community/LocalCommunity.h"

namespace {

using community::Bytes;
using fuzz_support::Check;

struct Outcomes : community::Listener {
    bool ok = false;
    Bytes data;
    std::vector<std::string> keys;
    void OnUploadFinished(bool done) override { ok = done; }
    void OnDownloadFinished(bool done, Bytes const& bytes) override {
        ok = done;
        data = bytes;
    }
    void OnKeysDownloaded(bool done, std::vector<std::string> const& listed) override {
        ok = done;
        keys = listed;
    }
};

Outcomes& Seen() {
    static Outcomes outcomes;
    return outcomes;
}

// A logged-in player with the service approved, over the scratch folder.
community::Backend& Backend() {
    static community::Backend* const backend = [] {
        community::LocalOptions options;
        options.root = fuzz_support::ScratchFolder();
        options.player = "fuzz";
        options.loadApproval = [] { return true; };
        options.print = [](std::string const&) {};
        community::Backend* b = community::MakeLocalBackend(std::move(options)).release();
        b->SetListener(&Seen());
        b->Authenticate();
        b->StartClient({});
        b->Poll();
        Check(b->IsAuthenticated());
        return b;
    }();
    return *backend;
}

std::string Folder() { return fuzz_support::ScratchFolder() + "/cloud/fuzz"; }

bool LowerHexName(std::string const& name) {
    return !name.empty() && name.size() % 2 == 0 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string Unhex(std::string const& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); i += 2) out += static_cast<char>(std::stoi(name.substr(i, 2), nullptr, 16));
    return out;
}

Outcomes const& Download(std::string const& key) {
    Backend().Download(key);
    Backend().Poll();
    return Seen();
}

std::vector<std::string> Keys() {
    Backend().DownloadKeys();
    Backend().Poll();
    Check(Seen().ok);
    return Seen().keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    community::Backend& backend = Backend();
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    std::filesystem::create_directories(Folder());
    std::size_t const nameSize = std::min<std::size_t>(data[0], size - 1);
    std::string const name(reinterpret_cast<char const*>(data) + 1, nameSize);
    std::string const content(reinterpret_cast<char const*>(data) + 1 + nameSize, size - 1 - nameSize);
    Bytes const bytes(content.begin(), content.end());

    bool const placed = !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
    if (placed) fuzz_support::PutFile(Folder() + "/" + name, content);
    std::vector<std::string> const keys = Keys();
    if (placed && LowerHexName(name)) {
        Check(keys.size() == 1 && keys[0] == Unhex(name));
        Outcomes const& got = Download(keys[0]);
        Check(got.ok && got.data == bytes);
    } else {
        Check(keys.empty());
    }

    // The name as a key of its own: stored under a name it makes, it comes back.
    backend.Upload(name, bytes);
    backend.Poll();
    if (!Seen().ok) return 0;
    Outcomes const& got = Download(name);
    Check(got.ok && got.data == bytes);
    std::vector<std::string> const after = Keys();
    Check(std::find(after.begin(), after.end(), name) != after.end());
    return 0;
}
