/*
 * Both functions read a GameData flag and clear it at once, so each raised request is returned by
 * one call only.
 */
#include "PlatformRequests.h"

#include "GameData.h"

bool TakeShowPlaylistRequest() {
    const bool raised = GameData::showPlaylist;
    GameData::showPlaylist = false;
    return raised;
}

PlatformRequest TakePlatformRequest() {
    struct Entry {
        bool* flag;
        PlatformRequest request;
    };
    // Table order is priority. Only the first raised flag is cleared and returned, so a later one
    // waits for a following call.
    const Entry order[] = {
        {&GameData::showMoreGames, PlatformRequest::MoreGames},
        {&GameData::doRating, PlatformRequest::Rating},
        {&GameData::sendEmail, PlatformRequest::Email},
        {&GameData::shareScreenshot, PlatformRequest::ShareScreenshot},
        {&GameData::shareHighscore, PlatformRequest::ShareHighscore},
        {&GameData::openURL, PlatformRequest::OpenURL},
        {&GameData::connectToFacebook, PlatformRequest::ConnectToFacebook},
        {&GameData::initTextFieldLimitation, PlatformRequest::TextFieldLimitation},
    };
    for (const Entry& e : order) {
        if (!*e.flag) continue;
        *e.flag = false;
        return e.request;
    }
    return PlatformRequest::None;
}
