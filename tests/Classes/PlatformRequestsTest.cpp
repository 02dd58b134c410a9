// The platform requests in the order the device shell serves them.

#include <gtest/gtest.h>

#include "GameData.h"
#include "GameDataReset.h"
#include "PlatformRequests.h"

namespace {

// All nine flags are raised at once and then served one frame at a time. TakeShowPlaylistRequest
// is true only on frame 0, while TakePlatformRequest returns the next entry of `order` on each
// frame and ends with None once every flag is served.
TEST(PlatformRequests, PickerFirstThenOneRequestPerFrameInTheFixedOrder) {
    testing_support::ScopedGameData state;
    for (bool* flag : {&GameData::showPlaylist, &GameData::showMoreGames, &GameData::doRating, &GameData::sendEmail,
                       &GameData::shareScreenshot, &GameData::shareHighscore, &GameData::openURL,
                       &GameData::connectToFacebook, &GameData::initTextFieldLimitation})
        *flag = true;
    GameData::sendEmailTo = new SelvaEngine::String("dealer@example.org", false);
    GameData::openURLURL = new SelvaEngine::String("https://example.org/", false);

    const PlatformRequest order[] = {PlatformRequest::MoreGames,       PlatformRequest::Rating,
                                     PlatformRequest::Email,           PlatformRequest::ShareScreenshot,
                                     PlatformRequest::ShareHighscore,  PlatformRequest::OpenURL,
                                     PlatformRequest::ConnectToFacebook, PlatformRequest::TextFieldLimitation,
                                     PlatformRequest::None};
    // These are the flags of `order` in the same sequence, without None. After frame f, flags 0 to
    // f are cleared and the rest are still set. For example, after frame 2 (Email), showMoreGames,
    // doRating and sendEmail are false, and shareScreenshot onward are true.
    bool const* const flags[] = {&GameData::showMoreGames,   &GameData::doRating,       &GameData::sendEmail,
                                 &GameData::shareScreenshot, &GameData::shareHighscore, &GameData::openURL,
                                 &GameData::connectToFacebook, &GameData::initTextFieldLimitation};
    for (std::size_t frame = 0; frame < std::size(order); ++frame) {
        SCOPED_TRACE(frame);
        // The picker request is served on its own, every frame it is raised.
        EXPECT_EQ(TakeShowPlaylistRequest(), frame == 0);
        EXPECT_EQ(TakePlatformRequest(), order[frame]);
        for (std::size_t f = 0; f < std::size(flags); ++f) EXPECT_EQ(*flags[f], f > frame) << f;
    }
    // The values stay for the shell to read; the text-field mode is never changed.
    ASSERT_NE(GameData::sendEmailTo, nullptr);
    ASSERT_NE(GameData::openURLURL, nullptr);
    EXPECT_TRUE(GameData::limitTextFieldCharactersAndLength);

    // With both raised again, Email is taken first because it comes before OpenURL in the order.
    // openURL stays set for a later frame.
    GameData::openURL = true;
    GameData::sendEmail = true;
    EXPECT_EQ(TakePlatformRequest(), PlatformRequest::Email);
    EXPECT_TRUE(GameData::openURL);
}

}  // namespace
