// The media kit over a real folder: songs found and named from their tags,
// ids that survive runs and renames, the player heard through the loopback
// device, and the picker started as a program.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "AudioMeasure.h"
#include "FakeZenity.h"
#include "TempDir.h"
#include "WaveWriter.h"
#include "media/FolderMediaKit.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;
namespace fs = std::filesystem;

// The same rate is used to write the songs and to render the loopback output, so measured
// frequencies match the tones that were written.
constexpr int kRate = 44100;

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The measure works on interleaved stereo samples at kRate.
double Frequency(const std::vector<float>& stereo) { return testing_support::Frequency(stereo, kRate); }
using testing_support::Rms;

// An id depends only on the path relative to the folder, so the same file name in a subfolder gets
// a different id.
TEST(SongId, IsFnv1aOfTheRelativePath) {
    EXPECT_EQ(media::SongIdForPath(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(media::SongIdForPath("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(media::SongIdForPath("foobar"), 0x85944171f73967e8ull);
    EXPECT_NE(media::SongIdForPath("a/b.wav"), media::SongIdForPath("b.wav"));
}

TEST(MusicFolder, SettingThenXdgFolderThenHomeMusic) {
    TempDir home;
    ScopedEnv homeEnv("HOME", home.path());
    ScopedEnv config("XDG_CONFIG_HOME", home.file("config"));
    // The variable is cleared so that, until it is set later, only the settings file or the
    // fallback decides.
    ScopedEnv xdg("XDG_MUSIC_DIR", "");
    {
        // A nonempty music setting variable is returned exactly as given.
        ScopedEnv setting("VELMIRA_MUSIC", "/srv/songs");
        EXPECT_EQ(media::DefaultMusicFolder(), "/srv/songs");
    }
    // An empty setting counts as unset, and with no user-dirs file yet written the result falls
    // back to Music under HOME.
    ScopedEnv setting("VELMIRA_MUSIC", "");
    EXPECT_EQ(media::DefaultMusicFolder(), home.path() + "/Music");
    fs::create_directories(home.file("config"));
    // The file's $HOME is expanded to the home path, giving Tunes under it.
    WriteText(home.file("config/user-dirs.dirs"), "# written by xdg-user-dirs-update\nXDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
    EXPECT_EQ(media::DefaultMusicFolder(), home.path() + "/Tunes");
    // A music folder set to the home folder means none.
    WriteText(home.file("config/user-dirs.dirs"), "XDG_MUSIC_DIR=\"$HOME/\"\n");
    EXPECT_EQ(media::DefaultMusicFolder(), home.path() + "/Music");
    // A nonempty variable is taken as the folder, even though the file at this point names only
    // the home folder.
    ScopedEnv xdgSet("XDG_MUSIC_DIR", "/mnt/music");
    EXPECT_EQ(media::DefaultMusicFolder(), "/mnt/music");
}

class MusicFolderTest : public ::testing::Test {
protected:
    // Three songs with distinct tones, 441, 882 and 1323 Hz, let a rendered stretch tell which
    // song is playing. Lengths of 0.6, 0.3 and 0.3 seconds make one round of all three last 1.2 s.
    // A text file and a truncated wav test what the scan offers.
    void SetUp() override {
        fs::create_directories(music.file("Band/First"));
        ASSERT_TRUE(tools::WriteSongFile(music.file("Band/First/one.wav"), tools::SineWave(441.0f, 0.6f, kRate, 0.5f),
                                         1, kRate, "Erstes Lied", "Die Band"));
        ASSERT_TRUE(tools::WriteSongFile(music.file("two.flac"), tools::SineWave(882.0f, 0.3f, kRate, 0.5f), 1, kRate,
                                         "Zweites", "Solo"));
        ASSERT_TRUE(tools::WriteSongFile(music.file("plain tone.wav"), tools::SineWave(1323.0f, 0.3f, kRate, 0.5f), 1,
                                         kRate, "", ""));
        WriteText(music.file("cover.txt"), "not a song");
        WriteText(music.file("broken.wav"), "RIFF but nothing else");
    }
    // Ids are built from paths relative to the folder, matching how the library names its songs.
    static media::SongId Id(const char* relative) { return media::SongIdForPath(relative); }

    TempDir music;
};

TEST_F(MusicFolderTest, FindsSongsWithTagsOrTheFileName) {
    media::MusicLibrary library(music.path());
    // Four means the three songs plus broken.wav; cover.txt is not counted.
    EXPECT_EQ(library.size(), 4u);  // the broken file is offered; the player passes over it
    struct Case {
        const char* relative;
        const char* title;
        const char* artist;
    } const cases[] = {
        {"Band/First/one.wav", "Erstes Lied", "Die Band"},
        {"two.flac", "Zweites", "Solo"},
        {"plain tone.wav", "plain tone", ""},
    };
    for (const Case& c : cases) {
        const media::LibrarySong* s = library.find(Id(c.relative));
        ASSERT_NE(s, nullptr) << c.relative;
        EXPECT_EQ(s->song.title, c.title);
        EXPECT_EQ(s->song.artist, c.artist);
        // The stored path is the canonical folder path joined with the relative path.
        EXPECT_EQ(s->path, fs::weakly_canonical(music.path()).string() + "/" + c.relative);
    }
    EXPECT_EQ(library.find(Id("cover.txt")), nullptr);
}

// Because an id comes from the relative path, renaming two.flac changes only its own id, and
// one.wav keeps its id across the two scans.
TEST_F(MusicFolderTest, IdsSurviveRunsAndRenamesOfOtherFiles) {
    media::MusicLibrary firstRun(music.path());
    const media::SongId one = Id("Band/First/one.wav");
    ASSERT_NE(firstRun.find(one), nullptr);
    fs::rename(music.file("two.flac"), music.file("renamed.flac"));
    media::MusicLibrary secondRun(music.path());
    ASSERT_NE(secondRun.find(one), nullptr);
    EXPECT_EQ(secondRun.find(one)->song.title, "Erstes Lied");
    EXPECT_EQ(secondRun.find(Id("two.flac")), nullptr);
    ASSERT_NE(secondRun.find(Id("renamed.flac")), nullptr);
    EXPECT_EQ(secondRun.find(Id("renamed.flac"))->song.title, "Zweites");
}

// songAt resolves a path before judging it. Paths that lead into the folder through .. or a
// symlink count, while paths that resolve outside it, non-songs and the folder itself give null.
TEST_F(MusicFolderTest, ChosenFilesCountOnlyInsideTheFolder) {
    TempDir elsewhere;
    ASSERT_TRUE(tools::WriteSongFile(elsewhere.file("stray.wav"), tools::SineWave(441.0f, 0.1f, kRate, 0.5f), 1, kRate,
                                     "Stray", ""));
    fs::create_symlink(music.path(), elsewhere.file("link"));
    media::MusicLibrary library(music.path());
    struct Case {
        std::string path;
        const char* title;  // null: no song
    } const cases[] = {
        {music.file("two.flac"), "Zweites"},
        {music.file("Band/First/../../two.flac"), "Zweites"},
        {elsewhere.file("link/Band/First/one.wav"), "Erstes Lied"},
        {elsewhere.file("stray.wav"), nullptr},
        {music.file("../") + fs::path(elsewhere.path()).filename().string() + "/stray.wav", nullptr},
        {music.file("cover.txt"), nullptr},
        {music.path(), nullptr},
    };
    for (const Case& c : cases) {
        const media::LibrarySong* s = library.songAt(c.path);
        if (!c.title) {
            EXPECT_EQ(s, nullptr) << c.path;
        } else {
            ASSERT_NE(s, nullptr) << c.path;
            EXPECT_EQ(s->song.title, c.title);
        }
    }
    // A song added after the scan is found when chosen.
    ASSERT_TRUE(tools::WriteSongFile(music.file("new.ogg"), tools::SineWave(441.0f, 0.2f, kRate, 0.5f), 1, kRate,
                                     "Neu", "Jemand"));
    ASSERT_NE(library.songAt(music.file("new.ogg")), nullptr);
    EXPECT_EQ(library.songAt(music.file("new.ogg"))->song.artist, "Jemand");
}

// The kit over the folder with the player on the loopback device.
class LoopbackPlayerTest : public MusicFolderTest {
protected:
    // With loopback output, samples come only from renderSamples, so time moves as far as the test
    // renders. The fixed shuffle seed keeps orders repeatable, and notifications are switched on
    // before any queue is set.
    void SetUp() override {
        MusicFolderTest::SetUp();
        media::FolderMediaKitOptions o;
        o.musicFolder = music.path();
        o.output.output = audio::OpenALOptions::Output::Loopback;
        o.output.loopbackRate = kRate;
        o.shuffleSeed = 7;
        kit.reset(new media::FolderMediaKit(o));
        kit->beginGeneratingPlaybackNotifications();
    }
    std::vector<float> Render(double seconds) {
        // The buffer holds two floats per frame, and renderSamples is given the frame count.
        std::vector<float> out(std::size_t(seconds * kRate) * 2);
        EXPECT_EQ(kit->renderSamples(out.data(), int(out.size() / 2)), audio::OK);
        return out;
    }
    // Renders in 50 ms steps and names the song heard whenever it changes.
    std::vector<std::string> SongsHeard(double seconds) {
        std::vector<std::string> titles;
        // Notifications are drained after every 50 ms render, so each song change is seen close to
        // when it happens.
        for (double t = 0.0; t < seconds; t += 0.05) {
            Render(0.05);
            media::Notification n;
            while (kit->nextNotification(&n)) {
                media::Song s;
                if (n.kind == media::Notification::Kind::NowPlayingChanged && kit->nowPlayingItem(&s))
                    titles.push_back(s.title);
            }
        }
        return titles;
    }
    std::vector<std::string> Notifications() {
        std::vector<std::string> seen;
        media::Notification n;
        while (kit->nextNotification(&n)) {
            if (n.kind == media::Notification::Kind::NowPlayingChanged) {
                media::Song s;
                seen.push_back("now " + (kit->nowPlayingItem(&s) ? s.title : std::string("-")));
            } else if (n.kind == media::Notification::Kind::PlaybackStateChanged) {
                seen.push_back("state " + std::to_string(int(n.state)));
            }
        }
        return seen;
    }

    std::unique_ptr<media::FolderMediaKit> kit;
};

TEST_F(LoopbackPlayerTest, PlaysTheQueueInOrderThroughTheEnd) {
    // Id 42 matches no song and broken.wav cannot be read; both lie between the two good songs and
    // must be passed over.
    kit->setQueue({Id("Band/First/one.wav"), 42, Id("broken.wav"), Id("two.flac")});
    EXPECT_EQ(kit->playbackState(), media::PlaybackState::Stopped);
    EXPECT_FALSE(kit->nowPlayingItem(nullptr));
    kit->play();
    EXPECT_EQ(kit->playbackState(), media::PlaybackState::Playing);
    // The first song is longer than the buffers queued at once: it streams on.
    const std::vector<float> first = Render(0.55);
    // The first 0.1 s is skipped (2 * 44100 / 10 = 8820 floats, 4410 frames), so only the settled
    // tone is measured.
    EXPECT_NEAR(Frequency({first.begin() + 2 * kRate / 10, first.end()}), 441.0, 15.0);
    // The last 0.1 s of the 0.55 s render is still loud, so the 0.6 s song is still streaming near
    // its end.
    EXPECT_GT(Rms({first.end() - 2 * kRate / 10, first.end()}), 0.2);
    // Rendering to 0.65 s finishes the first song at 0.6 s. The next 0.2 s then falls inside
    // two.flac, which plays from 0.6 s to 0.9 s.
    Render(0.1);
    // The unreadable song is passed over.
    const std::vector<float> second = Render(0.2);
    EXPECT_NEAR(Frequency(second), 882.0, 25.0);
    Render(0.2);
    // By now the timeline is at 1.05 s, past the 0.9 s end of the queue, so the output is silent.
    EXPECT_LT(Rms(Render(0.1)), 1e-4);
    EXPECT_EQ(kit->playbackState(), media::PlaybackState::Stopped);
    // The now-playing item is read only when the notifications are drained, after the queue has
    // ended, so both change entries name the song current then.
    EXPECT_EQ(Notifications(), (std::vector<std::string>{"state 1", "now Zweites", "now Zweites", "state 0"}));
}

TEST_F(LoopbackPlayerTest, StopSilencesAndSkipMovesOn) {
    kit->setQueue({Id("Band/First/one.wav"), Id("two.flac")});
    kit->play();
    EXPECT_NEAR(Frequency(Render(0.1)), 441.0, 25.0);
    // skipToNextItem moves on at once, so the very next 0.1 s already carries the second tone.
    kit->skipToNextItem();
    EXPECT_NEAR(Frequency(Render(0.1)), 882.0, 25.0);
    kit->stop();
    EXPECT_LT(Rms(Render(0.1)), 1e-4);
    EXPECT_EQ(kit->playbackState(), media::PlaybackState::Stopped);
    // Play starts the current song again from its beginning.
    kit->play();
    EXPECT_NEAR(Frequency(Render(0.1)), 882.0, 25.0);
    // The stop adds state 0 and the replay adds state 1, with no now-playing change, because the
    // current song stays the same.
    EXPECT_EQ(Notifications(),
              (std::vector<std::string>{"state 1", "now Zweites", "now Zweites", "state 0", "state 1"}));
}

TEST_F(LoopbackPlayerTest, ShuffledRoundsRepeatEverySongOnce) {
    const std::vector<media::SongId> ids = {Id("Band/First/one.wav"), Id("two.flac"), Id("plain tone.wav")};
    // Shuffle with repeat-all must play each song once in every round, in any order.
    kit->setShuffleMode(media::ShuffleMode::Songs);
    kit->setRepeatMode(media::RepeatMode::All);
    kit->setQueue(ids);
    kit->play();
    // One round lasts 0.6 + 0.3 + 0.3 = 1.2 s, so 2.6 s covers two full rounds and part of a
    // third.
    const std::vector<std::string> heard = SongsHeard(2.6);  // two rounds of 1.2 s and a little
    ASSERT_GE(heard.size(), 6u);
    for (std::size_t round = 0; round < 2; ++round) {
        // Sorting each window of three titles checks that it holds every song once, whatever order
        // the shuffle chose.
        std::vector<std::string> r(heard.begin() + 3 * round, heard.begin() + 3 * round + 3);
        std::sort(r.begin(), r.end());
        EXPECT_EQ(r, (std::vector<std::string>{"Erstes Lied", "Zweites", "plain tone"})) << "round " << round;
    }
    EXPECT_EQ(kit->playbackState(), media::PlaybackState::Playing);
}

// On a sound device (OpenAL's silent one in tests) the worker thread streams
// and moves on from song to song by itself.
TEST_F(MusicFolderTest, OnADeviceTheWorkerPlaysThroughTheQueue) {
    media::FolderMediaKitOptions o;
    o.musicFolder = music.path();
    // Without loopback the kit plays on the default device, and its worker thread moves through
    // the queue with no render calls.
    media::FolderMediaKit kit(o);
    kit.beginGeneratingPlaybackNotifications();
    kit.setQueue({Id("two.flac"), Id("plain tone.wav")});
    kit.play();
    // If play does not reach Playing, no device opened, so the test is skipped instead of failed.
    if (kit.playbackState() != media::PlaybackState::Playing) GTEST_SKIP() << "no OpenAL device";
    std::vector<std::string> titles;
    // The 5 s deadline bounds the loop if playback never stops; the two songs together last 0.6 s.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (kit.playbackState() == media::PlaybackState::Playing && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        media::Notification n;
        media::Song s;
        while (kit.nextNotification(&n))
            if (n.kind == media::Notification::Kind::NowPlayingChanged && kit.nowPlayingItem(&s)) titles.push_back(s.title);
    }
    EXPECT_EQ(kit.playbackState(), media::PlaybackState::Stopped);
    EXPECT_EQ(titles, (std::vector<std::string>{"Zweites", "plain tone"}));
}

// The picker is whatever program named "zenity" comes first on the path.
class PickerTest : public MusicFolderTest {
protected:
    void SetUp() override {
        MusicFolderTest::SetUp();
        media::FolderMediaKitOptions o;
        o.musicFolder = music.path();
        o.output.output = audio::OpenALOptions::Output::Loopback;
        kit.reset(new media::FolderMediaKit(o));
    }
    // Sets the fake program's printed output, its exit code and a delay before it answers.
    void Answer(const std::string& out, int code, int delay) { zenity.Answer(out, code, delay); }
    // Waits up to five seconds for the picker's answer.
    bool Await(media::Notification* n) {
        // Polls 500 times at 10 ms intervals, about five seconds in all.
        for (int i = 0; i < 500; ++i) {
            if (kit->nextNotification(n)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    testing_support::FakeZenity zenity;
    std::unique_ptr<media::FolderMediaKit> kit;
};

TEST_F(PickerTest, ChosenSongsComeInTheChosenOrder) {
    // The path outside the music folder is dropped, and the two songs keep the order the picker
    // printed them in.
    Answer(music.file("two.flac") + "\n/etc/passwd\n" + music.file("Band/First/one.wav") + "\n", 0, 0);
    kit->openPicker(media::PickerOptions{768, 768});
    media::Notification n;
    ASSERT_TRUE(Await(&n));
    ASSERT_EQ(n.kind, media::Notification::Kind::Picked);
    ASSERT_EQ(n.songs.size(), 2u);
    EXPECT_EQ(n.songs[0].id, Id("two.flac"));
    EXPECT_EQ(n.songs[1].id, Id("Band/First/one.wav"));
    const std::string folder = fs::weakly_canonical(music.path()).string();
    // The arguments passed show the multiple-choice mode, a newline separator, the canonical
    // folder with a trailing slash, the song filter, and the given width and height.
    EXPECT_EQ(zenity.Arguments(),
              (std::vector<std::string>{"--file-selection", "--multiple", "--separator=\n", "--title=Choose music",
                                        "--filename=" + folder + "/",
                                        "--file-filter=Music | *.wav *.flac *.ogg *.oga *.opus *.mp3 *.aif *.aiff",
                                        "--width=768", "--height=768"}));
    // A pick yields exactly one notification.
    EXPECT_FALSE(kit->nextNotification(&n));
}

TEST_F(PickerTest, TheFolderReachesThePickerAsOneArgument) {
    // The folder name carries a quote, a command substitution, separators and double quotes, all
    // of which must reach the picker as plain text.
    const std::string odd = music.file("it's $(touch pwned); & \"co\"");
    fs::create_directories(odd);
    media::FolderMediaKitOptions o;
    o.musicFolder = odd;
    o.output.output = audio::OpenALOptions::Output::Loopback;
    media::FolderMediaKit oddKit(o);
    Answer("", 1, 0);
    oddKit.openPicker(media::PickerOptions());
    media::Notification n;
    for (int i = 0; i < 500 && !oddKit.nextNotification(&n); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<std::string> args = zenity.Arguments();
    // Default options add no width or height, leaving six arguments where the previous test had
    // eight.
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[4], "--filename=" + fs::weakly_canonical(odd).string() + "/");
    // No pwned file exists afterwards, so the command written in the folder name was never run.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(PickerTest, CancelAndFailureAnswerCancelled) {
    struct Case {
        const char* out;
        int code;
    } const cases[] = {{"", 1}, {"", 5}, {"/tmp/x.wav\n", 255}};
    for (const Case& c : cases) {
        Answer(c.out, c.code, 0);
        kit->openPicker(media::PickerOptions());
        media::Notification n;
        ASSERT_TRUE(Await(&n)) << c.code;
        EXPECT_EQ(n.kind, media::Notification::Kind::PickCancelled) << c.code;
        EXPECT_TRUE(n.songs.empty());
    }
    // Without the program there is no picker: the answer is a cancel at once.
    ScopedEnv empty("PATH", zenity.Folder() + "/nowhere");
    kit->openPicker(media::PickerOptions());
    media::Notification n;
    // The cancel is already queued when openPicker returns, without polling.
    ASSERT_TRUE(kit->nextNotification(&n));
    EXPECT_EQ(n.kind, media::Notification::Kind::PickCancelled);
}

TEST_F(PickerTest, ClosingEndsAShowingPickerWithoutAnAnswer) {
    // The fake holds its answer back, so the picker is still showing when closePicker is called.
    Answer(music.file("two.flac") + "\n", 0, 30);
    kit->openPicker(media::PickerOptions());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    kit->closePicker();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    media::Notification n;
    // A closed picker delivers neither a pick nor a cancel.
    EXPECT_FALSE(kit->nextNotification(&n));
}

}  // namespace
