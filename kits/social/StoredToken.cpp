/*
 * Keeps an access token and its expiry in a settings file under two keys, opening the file afresh
 * through kits::Prefs on every call instead of holding values. Save turns a lifetime in seconds
 * into an absolute expiry and passes it to SaveUntil. Valid reads both keys and wants a non-empty
 * token with an expiry after now.
 */
#include "social/StoredToken.h"

#include <algorithm>

#include "prefs/Prefs.h"

namespace social {

StoredToken::StoredToken(std::string prefsPath, std::string tokenKey, std::string expiryKey)
    : path_(std::move(prefsPath)), tokenKey_(std::move(tokenKey)), expiryKey_(std::move(expiryKey)) {}

std::string StoredToken::Token() const { return kits::Prefs(path_).GetString(tokenKey_).value_or(""); }

long long StoredToken::Expiry() const { return kits::Prefs(path_).GetInt(expiryKey_).value_or(0); }

bool StoredToken::Valid(std::time_t now) const {
    kits::Prefs const prefs(path_);
    return !prefs.GetString(tokenKey_).value_or("").empty() && prefs.GetInt(expiryKey_).value_or(0) > now;
}

bool StoredToken::Save(std::string const& token, long long expiresIn, std::time_t now) const {
    long long const tenYears = 10LL * 365 * 24 * 3600;
    // A negative lifetime counts as zero: now 1000 with expiresIn -5 stores expiry 1000, which
    // Valid at that same now rejects, since it wants expiry > now.
    return SaveUntil(token, static_cast<long long>(now) + std::clamp(expiresIn, 0LL, tenYears));
}

bool StoredToken::SaveUntil(std::string const& token, long long expiry) const {
    kits::Prefs prefs(path_);
    // The expiry is written only when the token write succeeded, as && stops at the first false.
    return prefs.SetString(tokenKey_, token) && prefs.SetInt(expiryKey_, expiry);
}

void StoredToken::Clear() const {
    kits::Prefs prefs(path_);
    prefs.Remove(tokenKey_);
    prefs.Remove(expiryKey_);
}

}  // namespace social
