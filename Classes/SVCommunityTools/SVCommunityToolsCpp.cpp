/*
 * Each function fetches the singleton on every call and forwards to it, so the first call to any
 * of them creates the instance. The two highscore calls reorder their arguments into
 * setHighscore(score, key, …) and differ only in the block flag, 1 or 0. The leaderboard launch
 * that takes no key passes -1.
 */
#include "SVCommunityToolsCpp.h"

#include "SVCommunityTools.h"

namespace SVCommunityToolsCpp {

bool StartGCDuringNextSession() { return SVGetCommunityToolsSingleton()->StartGCDuringNextSession(); }

bool IsGCPlayerLoggedIn() { return SVGetCommunityToolsSingleton()->IsGCPlayerLoggedIn(); }

void SetHighscoreBlockHigher(int key, float score, char const* text, bool notify) {
    SVGetCommunityToolsSingleton()->setHighscore(score, key, text, notify, 1);
}

void SetHighscore(int key, float score, char const* text, bool notify) {
    SVGetCommunityToolsSingleton()->setHighscore(score, key, text, notify, 0);
}

void LaunchGameCenterWithLeaderboardPage(int key) { SVGetCommunityToolsSingleton()->LaunchGameCenterWithLeaderboardPage(key); }

void LaunchGameCenterWithLeaderboardPage() { SVGetCommunityToolsSingleton()->LaunchGameCenterWithLeaderboardPage(-1); }

void ActivateGameCenter() { SVGetCommunityToolsSingleton()->ActivateGameCenter(); }

void StartGameCenter() { SVGetCommunityToolsSingleton()->StartGameCenter(); }

void SetStartOrientation(int orientation) { SVGetCommunityToolsSingleton()->SetStartOrientation(orientation); }

void SetAllowedOrientations(int mask) { SVGetCommunityToolsSingleton()->SetAllowedOrientations(mask); }

void Poll() { SVGetCommunityToolsSingleton()->Poll(); }

}  // namespace SVCommunityToolsCpp
