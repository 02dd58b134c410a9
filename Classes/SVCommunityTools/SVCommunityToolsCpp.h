#pragma once
// The plain functions through which game code reaches the community layer.
// Each forwards to the one SVCommunityTools instance.

namespace SVCommunityToolsCpp {

// Whether the next launch should start the community layer by itself.
bool StartGCDuringNextSession();
bool IsGCPlayerLoggedIn();
// key = race type * 6 + car (0..17). The first drops a score that is not
// lower than the last one sent for its board in this run.
void SetHighscoreBlockHigher(int key, float score, char const* text, bool notify);
void SetHighscore(int key, float score, char const* text, bool notify);
void LaunchGameCenterWithLeaderboardPage(int key);
void LaunchGameCenterWithLeaderboardPage();  // every board
void ActivateGameCenter();
void StartGameCenter();
void SetStartOrientation(int orientation);
void SetAllowedOrientations(int mask);
// Once a frame: the kit's outcomes (a finished login, a closed screen).
void Poll();

}  // namespace SVCommunityToolsCpp
