#pragma once
// The QQ Weibo token pair of this run (the request token during a login, the
// access token afterwards) and the program's consumer key and secret.

#include <string>

#include "social/Replies.h"

class Helper {
public:
    static Helper& sharedHelper();
    Helper(Helper const&) = delete;
    Helper& operator=(Helper const&) = delete;

    std::string tokenKey;
    std::string tokenSecret;

    std::string appKey() const;
    std::string appSecret() const;

    social::TokenPair pair() const { return {tokenKey, tokenSecret}; }
    void take(social::TokenPair const& p) {
        tokenKey = p.key;
        tokenSecret = p.secret;
    }
    void clear() { take({}); }

private:
    Helper() = default;
};
