/*
 * Keeps the settings as one JSON object in memory, loaded once from the file at construction. Each
 * setter or Remove changes the object, then rewrites the whole file and returns whether the write
 * worked. Getters return nothing for a missing key or a value of another JSON type.
 */
#include "prefs/Prefs.h"

#include <cstdio>

#include "files/AtomicFile.h"

namespace kits {

Prefs::Prefs(std::string path) : path_(std::move(path)), values_(nlohmann::json::object()) {
    std::string bytes;
    // An absent or unreadable file leaves the object empty, without a message.
    if (!ReadWholeFile(path_, &bytes)) return;
    // Parsing without exceptions: malformed text gives a discarded value, which, like a top-level
    // array, is not an object.
    nlohmann::json parsed = nlohmann::json::parse(bytes, nullptr, false);
    if (parsed.is_object()) {
        values_ = std::move(parsed);
    } else {
        std::fprintf(stderr, "Settings file is not readable, starting empty\n");
    }
}

std::optional<std::string> Prefs::GetString(std::string const& key) const {
    auto const it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<long long> Prefs::GetInt(std::string const& key) const {
    auto const it = values_.find(key);
    // A stored 1.5 or "3" gives nullopt, not a number.
    if (it == values_.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<long long>();
}

std::optional<bool> Prefs::GetBool(std::string const& key) const {
    auto const it = values_.find(key);
    if (it == values_.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

bool Prefs::SetString(std::string const& key, std::string const& value) {
    // The in-memory value changes even when saving fails, so later getters see it.
    values_[key] = value;
    return Save();
}

bool Prefs::SetInt(std::string const& key, long long value) {
    values_[key] = value;
    return Save();
}

bool Prefs::SetBool(std::string const& key, bool value) {
    values_[key] = value;
    return Save();
}

bool Prefs::Remove(std::string const& key) {
    values_.erase(key);
    return Save();
}

bool Prefs::Save() const {
    std::size_t const slash = path_.rfind('/');
    // The result of creating the folder is not checked; a missing folder shows up as a failed
    // write. A path with no slash, or a slash only at index 0, creates nothing.
    if (slash != std::string::npos && slash > 0) MakeFolders(path_.substr(0, slash));
    // Invalid UTF-8 in a value is replaced rather than failing the write.
    std::string const text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    return WriteFileAtomically(path_, text + "\n", 0600) == WriteOutcome::Written;
}

}  // namespace kits
