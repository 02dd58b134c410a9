#pragma once
// User settings (tokens, choices the user made) as one JSON object in a file
// readable by the user alone (0600). Every change is written at once, whole.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace kits {

class Prefs {
public:
    // path: the settings file, for the program "<writable root>/prefs.json".
    // A missing, unreadable or malformed file starts empty.
    explicit Prefs(std::string path);

    std::optional<std::string> GetString(std::string const& key) const;
    std::optional<long long> GetInt(std::string const& key) const;
    std::optional<bool> GetBool(std::string const& key) const;

    // Each returns false when the file could not be written (the value is
    // still kept for this run).
    bool SetString(std::string const& key, std::string const& value);
    bool SetInt(std::string const& key, long long value);
    bool SetBool(std::string const& key, bool value);
    bool Remove(std::string const& key);

    std::string const& Path() const { return path_; }

private:
    bool Save() const;

    std::string path_;
    nlohmann::json values_;
};

}  // namespace kits
