#pragma once
// The order in which the device shell serves the platform requests that game
// code raises in GameData: the music picker on its own every frame, then at
// most one other, the first raised in a fixed order. Taking a request clears
// its flag; its values (mail fields, URL) stay in GameData for the shell.

enum class PlatformRequest {
    None,
    MoreGames,
    Rating,
    Email,
    ShareScreenshot,
    ShareHighscore,
    OpenURL,
    ConnectToFacebook,
    TextFieldLimitation,
};

// True once per raised music-picker request.
bool TakeShowPlaylistRequest();
// The other request to serve this frame, cleared; None when none is raised.
PlatformRequest TakePlatformRequest();
