#pragma once
// An access token and its expiry (seconds since the epoch) kept in the
// settings file under two keys. Read fresh each time, so other users of the
// file keep their values. Never printed.

#include <ctime>
#include <string>

namespace social {

class StoredToken {
public:
    StoredToken(std::string prefsPath, std::string tokenKey, std::string expiryKey);

    std::string Token() const;   // empty when none
    long long Expiry() const;    // 0 when none
    // A token whose expiry lies after now.
    bool Valid(std::time_t now = std::time(nullptr)) const;
    // expiresIn: seconds from now (capped at ten years). False when not written.
    bool Save(std::string const& token, long long expiresIn, std::time_t now = std::time(nullptr)) const;
    bool SaveUntil(std::string const& token, long long expiry) const;
    void Clear() const;

private:
    std::string path_, tokenKey_, expiryKey_;
};

}  // namespace social
