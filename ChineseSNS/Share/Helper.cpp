/*
 * A single Helper for the run; the key and secret are read from the QQ settings on each call.
 */
#include "Helper.h"

#include "social/NetworkSettings.h"

Helper& Helper::sharedHelper() {
    static Helper helper;
    return helper;
}

std::string Helper::appKey() const { return social::SettingsFor(social::Network::QQ).appKey; }

std::string Helper::appSecret() const { return social::SettingsFor(social::Network::QQ).appSecret; }
