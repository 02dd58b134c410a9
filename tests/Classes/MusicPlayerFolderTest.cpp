// The music player over the real media kit: songs picked from a folder with
// a stand-in picker program, heard through the player's loopback output, and
// stopped again when the game takes the music back.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AppMusicPlayer.h"
#include "AudioMeasure.h"
#include "FakeZenity.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "TempDir.h"
#include "WaveWriter.h"
#include "media/FolderMediaKit.h"

namespace {

// One sample rate is shared by the song files, the loopback output and the frequency measure.
constexpr int kRate = 44100;

// Output is interleaved stereo, so 0.2 s gives 8820 frames and 17640 floats.
std::vector<float> Render(media::FolderMediaKit& kit, double seconds) {
    std::vector<float> out(std::size_t(seconds * kRate) * 2);
    EXPECT_EQ(kit.renderSamples(out.data(), int(out.size() / 2)), audio::OK);
    return out;
}

// A null string reads as empty here.
std::string Narrow(const SelvaEngine::String* s) {
    std::string out;
    for (unsigned int i = 0; s && i < s->length; ++i) out += char(s->buffer[i] & 0xFF);
    return out;
}

TEST(MusicPlayerOverAFolder, PickedSongsPlayUntilTheGameTakesTheMusicBack) {
    testing_support::ScopedGameData state;
    testing_support::TempDir music;
    testing_support::FakeZenity zenity;
    const struct {
        const char* file;
        float frequency;
        const char* title;
    } songs[] = {{"a.wav", 441.0f, "Alpha"}, {"b.flac", 882.0f, "Beta"}, {"c.wav", 1323.0f, "Gamma"}};
    for (const auto& s : songs)
        ASSERT_TRUE(tools::WriteSongFile(music.file(s.file), tools::SineWave(s.frequency, 0.5f, kRate, 0.5f), 1, kRate,
                                         s.title, "Testband"));
    zenity.Answer(music.file("c.wav") + "\n" + music.file("a.wav") + "\n" + music.file("b.flac") + "\n", 0, 0);

    media::FolderMediaKitOptions options;
    options.musicFolder = music.path();
    options.output.output = audio::OpenALOptions::Output::Loopback;
    options.output.loopbackRate = kRate;
    options.shuffleSeed = 3;
    media::FolderMediaKit kit(options);
    AppMusicPlayer player(kit);
    player.init();
    player.openMediaPicker();
    // Polls every 10 ms, up to about five seconds, until the picker's answer closes it.
    for (int i = 0; i < 500 && AppMusicPlayer::showThePlaylist(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        player.updateApplicationData();
    }
    ASSERT_FALSE(AppMusicPlayer::showThePlaylist());
    ASSERT_NE(GameData::playlist, nullptr);
    ASSERT_EQ(GameData::playlist->length, 3u);
    // Each playlist entry is the decimal id derived from the file's name inside the music folder.
    EXPECT_EQ(Narrow(GameData::playlist->elements[0]), std::to_string(media::SongIdForPath("c.wav")));
    EXPECT_EQ(Narrow(GameData::playlist->elements[1]), std::to_string(media::SongIdForPath("a.wav")));
    EXPECT_EQ(Narrow(GameData::playlist->elements[2]), std::to_string(media::SongIdForPath("b.flac")));
    EXPECT_TRUE(GameData::musicPlay);
    EXPECT_TRUE(AppMusicPlayer::mediaPlayerIsActive());

    // A song sounds, and the now-playing title reaches the game in the next poll.
    const std::vector<float> heard = Render(kit, 0.2);
    EXPECT_GT(testing_support::Rms(heard), 0.2);
    player.updateApplicationData();
    EXPECT_TRUE(GameData::checkNextSongCallback);
    // The measured pitch must match the song whose title the game was given. The songs sit 441 Hz
    // apart, so a 30 Hz tolerance tells them apart.
    const double f = testing_support::Frequency(heard, kRate);
    const std::string title = Narrow(GameData::songTitle);
    bool matched = false;
    for (const auto& s : songs)
        if (title == s.title) matched = std::abs(f - s.frequency) < 30.0;
    EXPECT_TRUE(matched) << title << " at " << f << " Hz";
    EXPECT_EQ(Narrow(GameData::songArtist), "Testband");

    // The game takes the music back: the next poll stops the player.
    GameData::StartGameMusic(true, false);
    player.updateApplicationData();
    EXPECT_FALSE(AppMusicPlayer::mediaPlayerIsActive());
    EXPECT_EQ(kit.playbackState(), media::PlaybackState::Stopped);
    EXPECT_LT(testing_support::Rms(Render(kit, 0.1)), 1e-4);
    // Init resets the player's static flags so they do not leak into later tests.
    player.init();
}

}  // namespace
