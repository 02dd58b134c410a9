#pragma once
// The Kaixin001 client, kept for the rest of the run once made, and the user
// id of the last successful post.

#include <memory>

#include "social/KaixinClient.h"

class CommonData {
public:
    static CommonData& sharedData();
    CommonData(CommonData const&) = delete;
    CommonData& operator=(CommonData const&) = delete;

    std::unique_ptr<social::KaixinClient> kaixin;
    long long uid = 0;

private:
    CommonData() = default;
};
