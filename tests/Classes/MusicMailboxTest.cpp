// The music mailbox from both sides: the player over the scripted media kit,
// the game's music logic over the recording audio kit, and the save file in a
// temporary writable root.

#include <gtest/gtest.h>

#include <algorithm>

#include "AppMusicPlayer.h"
#include "FModSound.h"
#include "FileRoots.h"
#include "GameData.h"
#include "GameDataReset.h"
#include "MVStat.h"
#include "SaveFile.h"
#include "audio/FakeEventSystem.h"
#include "media/FakeMediaKit.h"

namespace {

using media::PlaybackState;
using SelvaEngine::String;

// The largest 64-bit song id, so the playlist text "18446744073709551615" checks that a full-width
// id survives being written out as decimal and read back.
constexpr media::SongId kBig = 18446744073709551615ull;

// Logs each timer call as text so a test can compare the whole order. std::to_string prints six
// decimals, so 0.2 s reads "interval 0.200000" and 1/120 s reads "interval 0.008333".
class RecordingTimer : public FrameTimer {
public:
    void stopAnimation() override { calls.push_back("stop"); }
    void setAnimationInterval(double seconds) override { calls.push_back("interval " + std::to_string(seconds)); }
    void startAnimation() override { calls.push_back("start"); }
    std::vector<std::string> calls;
};

// Counts how often the game view is raised above the picker.
class RecordingWindow : public PlayerWindow {
public:
    void bringGameViewToFront() override { ++raised; }
    int raised = 0;
};

// Keeps only the low byte of each character, which is enough for the ASCII ids and titles compared
// here; a null string reads "(null)".
std::string Narrow(const String* s) {
    if (!s) return "(null)";
    std::string out;
    for (unsigned int i = 0; i < s->length; ++i) out += char(s->buffer[i] & 0xFF);
    return out;
}

// The game's playlist as plain strings, or an empty list while no playlist array exists.
std::vector<std::string> Playlist() {
    std::vector<std::string> out;
    if (GameData::playlist)
        for (unsigned int i = 0; i < GameData::playlist->length; ++i) out.push_back(Narrow(GameData::playlist->elements[i]));
    return out;
}

// Creates the playlist array on first use and appends to it; entries already there stay.
void SetPlaylist(const std::vector<const char*>& entries) {
    if (!GameData::playlist) GameData::playlist = new Array<String*>();
    for (const char* e : entries) ArrayAdd(new String(e, false), *GameData::playlist);
}

// Each action logged in the current stats session as "name xcount", in logged order.
std::vector<std::string> Actions() {
    std::vector<std::string> out;
    for (const ActionStruct& a : MVStat::CurrentSession().actArray)
        out.push_back(a.name() + " x" + std::to_string(a.count()));
    return out;
}

class MusicMailbox : public ::testing::Test {
protected:
    // Events 51 and 52 are registered on the audio kit before the sound service is built over it.
    // The record arrays start at -1 so the save file can be written. The audio and media call logs
    // are cleared at the end, so a test sees only the calls its own steps make.
    MusicMailbox() {
        audioKit.addEvent(51, 1);
        audioKit.addEvent(52, 1);
        GameData::sound = new FModSound(audioKit);
        GameData::sound->init();
        GameData::time_trial_record = new int[6]{-1, -1, -1, -1, -1, -1};
        GameData::slalom_record = new int[6]{-1, -1, -1, -1, -1, -1};
        GameData::brake_record = new int[6]{-1, -1, -1, -1, -1, -1};
        GameData::time_trial_stage_record = new int[18];
        std::fill(GameData::time_trial_stage_record, GameData::time_trial_stage_record + 18, -1);
        GameData::current_rim = new int[6]{};
        GameData::car_color = new int[6]{};
        audioKit.calls.clear();
        MVStat::Reset();
        MVStat::initAndStartWithAppCode("test");
        kit.addSong(10, "Erstes", "Band");
        kit.addSong(20, "Zweites", "Band");
        kit.addSong(kBig, "Letztes", "Solo");
        player.setViewWindow(&window, &timer);
        player.init();
        kit.calls.clear();
    }
    // Runs init again because the player's show and active flags are static and would otherwise
    // carry into the next test.
    ~MusicMailbox() override {
        player.init();  // the class flags back to their start
        MVStat::Reset();
    }

    // The first frame of a run: the game music starts.
    void FirstFrame() {
        ASSERT_TRUE(GameData::CheckPlaylist(false));
        ASSERT_EQ(GameData::last_music_played, 51);
        MVStat::Reset();
        MVStat::initAndStartWithAppCode("test");
        audioKit.calls.clear();
    }
    // True when the newest instance of that event has the playing bit set; an event never started
    // reads false.
    bool Playing(int id) {
        const audio::FakeKit::Instance* i = audioKit.newest(id);
        return i && (i->state & audio::EVENT_STATE_PLAYING);
    }

    // Members are destroyed in reverse order, so the audio kit is torn down after the game state
    // that owns the sound service. The player is declared last, so it is built after the media kit
    // it uses and destroyed before it.
    audio::FakeKit audioKit;  // outlives the game state that holds a service over it
    testing_support::ScopedGameData state;
    testing_support::FileRoots roots;
    media::FakeMediaKit kit;
    RecordingTimer timer;
    RecordingWindow window;
    AppMusicPlayer player{kit};
};

// Init on a fresh kit sets shuffle mode 2 and repeat mode 3, then subscribes to notifications, in
// that order. It also clears a show flag that was set beforehand.
TEST_F(MusicMailbox, InitSetsShuffleAndRepeatAndListens) {
    media::FakeMediaKit fresh;
    AppMusicPlayer other(fresh);
    AppMusicPlayer::setShowThePlaylist(true);
    other.init();
    EXPECT_EQ(fresh.calls, (std::vector<std::string>{"setShuffleMode 2", "setRepeatMode 3",
                                                     "beginGeneratingPlaybackNotifications"}));
    EXPECT_FALSE(AppMusicPlayer::showThePlaylist());
    EXPECT_FALSE(AppMusicPlayer::mediaPlayerIsActive());
}

// The full path of a pick. Opening the picker slows the frame timer to 0.2 s. The next poll stores
// the ids as decimal text in pick order, stops the player, queues and plays the songs, closes the
// picker, restores the 1/120 s timer and raises the game view once.
TEST_F(MusicMailbox, APickOfThreeSongsIsQueuedSavedAndTakesOverFromTheGameMusic) {
    FirstFrame();
    GameData::showPlaylist = true;
    player.openMediaPicker();
    EXPECT_TRUE(AppMusicPlayer::showThePlaylist());
    EXPECT_EQ(timer.calls, (std::vector<std::string>{"stop", "interval 0.200000", "start"}));
    kit.postPick({kBig, 10, 20});
    player.updateApplicationData();

    EXPECT_EQ(Playlist(), (std::vector<std::string>{"18446744073709551615", "10", "20"}));
    EXPECT_TRUE(GameData::checkSelectedMusicCallback);
    EXPECT_TRUE(GameData::musicSelected);
    EXPECT_TRUE(GameData::musicPlay);
    EXPECT_TRUE(GameData::checkSavePlaylistCallback);
    EXPECT_TRUE(AppMusicPlayer::mediaPlayerIsActive());
    EXPECT_FALSE(AppMusicPlayer::showThePlaylist());
    EXPECT_EQ(kit.calls, (std::vector<std::string>{"openPicker 0x0", "stop", "setQueue 18446744073709551615,10,20",
                                                   "play", "closePicker"}));
    EXPECT_EQ(timer.calls, (std::vector<std::string>{"stop", "interval 0.200000", "start", "stop",
                                                     "interval 0.008333", "start"}));
    EXPECT_EQ(window.raised, 1);
    ASSERT_TRUE(player.userMediaItemCollection());
    EXPECT_EQ(player.userMediaItemCollection()->size(), 3u);

    // The game saves the playlist first, then lets the game music go.
    EXPECT_TRUE(GameData::CheckPlaylist(false));
    EXPECT_TRUE(GameData::listened_to_playlist);
    EXPECT_TRUE(Playing(51));
    // What the save file holds comes back.
    for (unsigned int i = 0; i < GameData::playlist->length; ++i) delete GameData::playlist->elements[i];
    delete GameData::playlist;
    GameData::playlist = nullptr;
    RecordStoreRead();
    EXPECT_EQ(Playlist(), (std::vector<std::string>{"18446744073709551615", "10", "20"}));

    // The second check stops event 51 at once, leaves the player to the picked songs and logs one
    // action for it.
    EXPECT_TRUE(GameData::CheckPlaylist(false));
    EXPECT_TRUE(audioKit.hasCall("stop immediate 51"));
    EXPECT_FALSE(Playing(51));
    EXPECT_TRUE(GameData::listened_to_playlist);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"Close playlist start playlist music x1"}));

    // From now on nothing waits, and the player keeps playing.
    kit.calls.clear();
    audioKit.calls.clear();
    // Both mailboxes are now empty, so the check returns false and the poll issues no media or
    // audio calls.
    EXPECT_FALSE(GameData::CheckPlaylist(false));
    player.updateApplicationData();
    EXPECT_TRUE(kit.calls.empty());
    EXPECT_TRUE(audioKit.calls.empty());
}

// Each way of leaving the picker without songs is tried: a cancel, an empty pick, and the game
// pulling the picker away itself. The last case repeats the cancel in a race, where the expected
// music is event 52.
TEST_F(MusicMailbox, CancelAndAnEmptyPickLeaveTheGameMusicPlaying) {
    enum class How { Cancel, EmptyPick, Background };
    struct Case {
        How how;
        bool race;
        int music;
    } const cases[] = {
        {How::Cancel, false, 51}, {How::EmptyPick, false, 51}, {How::Background, false, 51}, {How::Cancel, true, 52}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.how));
        // Resetting the game data drops the sound service, so a new one is built over the same
        // audio kit before the first frame.
        testing_support::ResetGameData();
        GameData::sound = new FModSound(audioKit);
        GameData::sound->init();
        FirstFrame();
        kit.calls.clear();
        timer.calls.clear();
        player.openMediaPicker();
        if (c.how == How::Cancel) kit.postCancel();
        if (c.how == How::EmptyPick) kit.postPick({});
        if (c.how == How::Background) {
            ASSERT_TRUE(AppMusicPlayer::showThePlaylist());
            player.cancelAppMusicPicker();
        }
        player.updateApplicationData();
        EXPECT_TRUE(GameData::checkSelectedMusicCallback);
        EXPECT_FALSE(GameData::musicSelected);
        EXPECT_FALSE(GameData::checkSavePlaylistCallback);
        EXPECT_EQ(GameData::playlist, nullptr);
        EXPECT_FALSE(AppMusicPlayer::showThePlaylist());
        EXPECT_EQ(kit.calls, (std::vector<std::string>{"openPicker 0x0", "closePicker"}));
        // Whichever way the picker closed, the last two timer calls put the frame interval back to
        // 1/120 s.
        EXPECT_EQ(timer.calls.back(), "start");
        EXPECT_EQ(timer.calls[timer.calls.size() - 2], "interval 0.008333");

        // In the race case event 52 is started, while 51 from the first frame is still playing,
        // which is why Playing(51) holds in every case.
        EXPECT_TRUE(GameData::CheckPlaylist(c.race));
        EXPECT_EQ(GameData::last_music_played, c.music);
        EXPECT_TRUE(Playing(c.music));
        EXPECT_TRUE(Playing(51));
        EXPECT_FALSE(GameData::musicPlay);
        EXPECT_FALSE(GameData::listened_to_playlist);
        EXPECT_EQ(Actions(), (std::vector<std::string>{"Close playlist start game music x1"}));
    }
}

// With the tablet flag set the picker asks for 768x768; otherwise it asks for 0x0, as the other
// tests show.
TEST_F(MusicMailbox, OnATabletThePickerIsSquare) {
    GameData::isIPAD = true;
    player.openMediaPicker();
    EXPECT_EQ(kit.calls, (std::vector<std::string>{"openPicker 768x768"}));
}

// The poll acts only while checkMusicPlayState is set. When musicPlay is set, a stopped or paused
// player gets "play" and is marked active. When it is clear, a playing or paused player gets
// "stop". An interrupted player is never touched.
TEST_F(MusicMailbox, PlayStatePoll) {
    struct Case {
        PlaybackState state;
        bool musicPlay;
        const char* call;  // null: none
        bool active;       // mediaPlayerIsActive after the frame, from false before
    } const cases[] = {
        {PlaybackState::Stopped, true, "play", true},      {PlaybackState::Playing, true, nullptr, false},
        {PlaybackState::Paused, true, "play", true},       {PlaybackState::Interrupted, true, nullptr, false},
        {PlaybackState::Stopped, false, nullptr, false},   {PlaybackState::Playing, false, "stop", false},
        {PlaybackState::Paused, false, "stop", false},     {PlaybackState::Interrupted, false, nullptr, false},
    };
    kit.setQueue({10});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.state)) + (c.musicPlay ? " play" : " stop"));
        // Each row runs twice, with the check flag off and then on. Init before each run puts the
        // active flag back to false.
        for (const bool check : {false, true}) {
            player.init();
            kit.calls.clear();
            kit.state = c.state;
            GameData::musicPlay = c.musicPlay;
            GameData::checkMusicPlayState = check;
            player.updateApplicationData();
            const std::vector<std::string> expected =
                check && c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
            EXPECT_EQ(kit.calls, expected);
            EXPECT_EQ(AppMusicPlayer::mediaPlayerIsActive(), check && c.active);
        }
    }
    // Stopping clears the active flag that playing raised; the poll never clears checkMusicPlayState.
    GameData::musicPlay = true;
    kit.state = PlaybackState::Paused;
    player.updateApplicationData();
    EXPECT_TRUE(AppMusicPlayer::mediaPlayerIsActive());
    GameData::musicPlay = false;
    player.updateApplicationData();
    EXPECT_FALSE(AppMusicPlayer::mediaPlayerIsActive());
    EXPECT_TRUE(GameData::checkMusicPlayState);
}

// Only text that parses as an id reaches findSong. "123" and "0x10" (16) parse. The letters, the
// 20-digit overflow, the path and the empty entry are skipped without a lookup.
TEST_F(MusicMailbox, StoredIdsAreOnlyLookedUpInTheLibrary) {
    // Nothing matches: the game is told no music was chosen.
    SetPlaylist({"123", "0x10", "abc", "99999999999999999999", "../../etc/passwd", ""});
    GameData::checkLoadPlaylistCallback = true;
    GameData::checkSelectedMusicCallback = false;
    AppMusicPlayer::setShowThePlaylist(false);
    player.updateApplicationData();
    EXPECT_FALSE(GameData::checkLoadPlaylistCallback);
    EXPECT_EQ(kit.calls, (std::vector<std::string>{"findSong 123", "findSong 16"}));
    EXPECT_FALSE(AppMusicPlayer::mediaPlayerIsActive());
    EXPECT_TRUE(GameData::checkSelectedMusicCallback);
    EXPECT_FALSE(GameData::musicSelected);
    // Six entries remain even though none matched, so the next save still writes them.
    EXPECT_EQ(Playlist().size(), 6u);  // still there for the next save

    // Matching ids are queued, not started.
    testing_support::ResetGameData();
    kit.addSong(8, "Acht", "");
    kit.addSong(16, "Sechzehn", "");
    kit.calls.clear();
    // "010" is octal and looks up 8, "5" is absent from the library, and "0x10" looks up 16. Only
    // the two songs found are queued, and no play call follows.
    SetPlaylist({"010", "5", "0x10"});
    GameData::checkLoadPlaylistCallback = true;
    GameData::checkSelectedMusicCallback = false;
    player.updateApplicationData();
    EXPECT_EQ(kit.calls, (std::vector<std::string>{"findSong 8", "findSong 5", "findSong 16", "setQueue 8,16"}));
    // Stays false because at least one stored song was found, so the game gets no "nothing
    // selected" message.
    EXPECT_FALSE(GameData::checkSelectedMusicCallback);
    ASSERT_TRUE(player.userMediaItemCollection());
    EXPECT_EQ(player.titleForMediaItemAtIndex(1), "Sechzehn");
}

// The rows show base detection. A "0x" or "0X" prefix is hex and a leading 0 is octal, so "08"
// fails. Values past 2^64-1 fail in either base, and a sign, a leading space or trailing letters
// fail too.
TEST(PersistentId, ParsesWithBaseDetection) {
    struct Case {
        const char* text;
        bool ok;
        std::uint64_t id;
    } const cases[] = {
        {"123", true, 123},
        {"0x10", true, 16},
        {"0X1f", true, 31},
        {"010", true, 8},
        {"0", true, 0},
        {"18446744073709551615", true, 18446744073709551615ull},
        {"0xffffffffffffffff", true, 18446744073709551615ull},
        {"18446744073709551616", false, 0},
        {"0x10000000000000000", false, 0},
        {"", false, 0},
        {"abc", false, 0},
        {"0x", false, 0},
        {"08", false, 0},
        {"12a", false, 0},
        {"-1", false, 0},
        {" 1", false, 0},
    };
    for (const Case& c : cases) {
        // Seeded with 7 so that a successful parse has to overwrite it; on failure the value is
        // not checked.
        std::uint64_t id = 7;
        EXPECT_EQ(ParsePersistentId(String(c.text, false), &id), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(id, c.id) << c.text;
        }
    }
    // The second character is U+0661, outside '0'..'9', so the whole string is rejected.
    const unsigned short wide[] = {'1', 0x0661, 0};  // an Arabic-Indic digit is no digit here
    std::uint64_t id = 0;
    EXPECT_FALSE(ParsePersistentId(String(wide, false), &id));
}

// The UTF-8 bytes of the title decode to four UTF-16 units ending in U+00E9, and the artist's
// first unit is U+00DC; the game sees decoded text, not raw bytes.
TEST_F(MusicMailbox, NowPlayingChangeReplacesTitleAndArtist) {
    kit.addSong(30, "Caf\xc3\xa9", "\xc3\x9cnal");
    kit.postNowPlaying(30);
    player.updateApplicationData();
    EXPECT_TRUE(GameData::checkNextSongCallback);
    ASSERT_NE(GameData::songTitle, nullptr);
    EXPECT_EQ(GameData::songTitle->length, 4u);
    EXPECT_EQ(GameData::songTitle->buffer[3], 0x00E9);
    EXPECT_EQ(GameData::songArtist->buffer[0], 0x00DC);

    // No song playing: empty texts.
    GameData::checkNextSongCallback = false;
    // Id 999 is not in the library, so the notification still reaches the game but with empty
    // title and artist.
    kit.postNowPlaying(999);
    player.updateApplicationData();
    EXPECT_TRUE(GameData::checkNextSongCallback);
    EXPECT_EQ(GameData::songTitle->length, 0u);
    EXPECT_EQ(GameData::songArtist->length, 0u);

    // After the view unloads, the player's notifications are no longer heard.
    GameData::checkNextSongCallback = false;
    // After unload, a posted notification no longer reaches the game on the next poll.
    player.viewDidUnload();
    kit.postNowPlaying(30);
    player.updateApplicationData();
    EXPECT_FALSE(GameData::checkNextSongCallback);
}

// The skip request is consumed by the first poll, so two polls give a single skipToNextItem.
TEST_F(MusicMailbox, NextSongRequestSkipsOnce) {
    GameData::playNextSong = true;
    player.updateApplicationData();
    player.updateApplicationData();
    EXPECT_EQ(kit.calls, (std::vector<std::string>{"skipToNextItem"}));
    EXPECT_FALSE(GameData::playNextSong);
    player.startPlayback();
    EXPECT_EQ(kit.calls.back(), "play");
}

// A race check with no earlier frame logs two actions and starts 51, then 52, once each; 52 is
// left as the last music played.
TEST_F(MusicMailbox, FirstCheckStartsTheMenuMusicTwice) {
    EXPECT_TRUE(GameData::CheckPlaylist(true));
    EXPECT_EQ(Actions(),
              (std::vector<std::string>{"No playlist start game music x1", "Close playlist start game music x1"}));
    EXPECT_EQ(audioKit.countCalls("start 51"), 1);
    EXPECT_EQ(audioKit.countCalls("start 52"), 1);
    EXPECT_EQ(GameData::last_music_played, 52);
    EXPECT_TRUE(GameData::iPod_state_checked);
    EXPECT_TRUE(GameData::check_iPod_already_playing);
    EXPECT_TRUE(GameData::checkMusicPlayState);
    EXPECT_FALSE(GameData::checkSelectedMusicCallback);

    // Nothing waits now: false, and nothing changes.
    audioKit.calls.clear();
    // Nothing is pending now, so the check returns false without any audio call.
    EXPECT_FALSE(GameData::CheckPlaylist(false));
    EXPECT_TRUE(audioKit.calls.empty());
    EXPECT_EQ(GameData::last_music_played, 52);
}

// While other audio is playing, the first check only records that fact and starts nothing.
// Unforced game music stays off; forced race music starts 52 and clears the flag.
TEST_F(MusicMailbox, AnotherProgramPlayingKeepsTheGameMusicOffUntilForced) {
    audioKit.otherAudio = true;
    EXPECT_TRUE(GameData::CheckPlaylist(false));
    EXPECT_EQ(Actions(), (std::vector<std::string>{"iPod playlist already playing x1"}));
    EXPECT_TRUE(GameData::iPod_already_playing);
    EXPECT_EQ(audioKit.countCalls("start"), 0);
    EXPECT_EQ(GameData::last_music_played, -1);

    GameData::StartGameMusic(false, false);
    EXPECT_EQ(audioKit.countCalls("start"), 0);
    GameData::StartGameMusic(true, true);
    EXPECT_EQ(audioKit.countCalls("start 52"), 1);
    EXPECT_EQ(GameData::last_music_played, 52);
    EXPECT_FALSE(GameData::iPod_already_playing);
    EXPECT_TRUE(GameData::checkMusicPlayState);
}

// Each row presets the flags so a change shows. An unforced call with musicPlay set does nothing.
// Any other call writes the mailbox: the check flag is set, and musicPlay and listened_to_playlist
// are cleared. Music starts only when both sound categories are enabled, so a forced call with
// either off writes the mailbox but leaves last_music_played at 7.
TEST_F(MusicMailbox, StartGameMusicRules) {
    FirstFrame();
    struct Case {
        bool force, race, musicPlay, musicOn, masterOn;
        int started;  // sound id started, -1 none
        bool changed; // the mailbox was written
    } const cases[] = {
        {false, false, false, true, true, 51, true},   {false, true, false, true, true, 52, true},
        {false, false, true, true, true, -1, false},   {true, false, true, true, true, 51, true},
        {true, true, false, false, true, -1, true},    {true, false, false, true, false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        GameData::musicPlay = c.musicPlay;
        GameData::listened_to_playlist = true;
        GameData::checkMusicPlayState = false;
        GameData::last_music_played = 7;
        GameData::sound->categoryEnabled[1] = c.musicOn;
        GameData::sound->categoryEnabled[0] = c.masterOn;
        audioKit.calls.clear();
        GameData::StartGameMusic(c.force, c.race);
        EXPECT_EQ(audioKit.countCalls("start"), c.started < 0 ? 0 : 1);
        EXPECT_EQ(GameData::last_music_played, c.started < 0 ? 7 : c.started);
        EXPECT_EQ(GameData::checkMusicPlayState, c.changed);
        EXPECT_EQ(GameData::musicPlay, c.changed ? false : c.musicPlay);
        EXPECT_EQ(GameData::listened_to_playlist, !c.changed);
    }
}

}  // namespace

namespace {

// Ids of a collection in order, or an empty list when there is none.
std::vector<media::SongId> Ids(const std::optional<MediaItemCollection>& c) {
    std::vector<media::SongId> out;
    if (c)
        for (const media::Song& s : *c) out.push_back(s.id);
    return out;
}

// Until a queue is set, the append and delete helpers return no collection. Once songs are held,
// each helper returns a changed copy and the held songs stay 1,2,3, so every later call starts
// from those three.
TEST(AppMusicPlayerCollection, HelpersWorkOnCopiesOfTheHeldSongs) {
    media::FakeMediaKit kit;
    for (media::SongId id : {1, 2, 3, 4}) kit.addSong(id, "Lied " + std::to_string(id), "");
    AppMusicPlayer player(kit);
    const media::Song one{1, "Lied 1", ""}, two{2, "Lied 2", ""}, four{4, "Lied 4", ""}, other{9, "x", ""};
    EXPECT_FALSE(player.collectionByAppendingMediaItem(&one));
    EXPECT_FALSE(player.collectionByDeletingMediaItem(&one));
    EXPECT_EQ(player.firstMediaItem(), nullptr);
    EXPECT_TRUE(player.getPlaylistData().empty());

    const MediaItemCollection held = {one, two, {3, "Lied 3", ""}};
    player.updateQueueWithCollection(&held);
    EXPECT_EQ(kit.calls.back(), "setQueue 1,2,3");
    EXPECT_EQ(Ids(player.collectionByAppendingMediaItem(&four)), (std::vector<media::SongId>{1, 2, 3, 4}));
    // Appending a null item or an empty collection gives no collection. Deleting a null item
    // returns the held songs unchanged.
    EXPECT_FALSE(player.collectionByAppendingMediaItem(nullptr));
    const MediaItemCollection none;
    EXPECT_FALSE(player.collectionByAppendingMediaItems(&none));
    EXPECT_EQ(Ids(player.collectionByAppendingCollection(&held)), (std::vector<media::SongId>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(Ids(player.collectionByDeletingMediaItem(&two)), (std::vector<media::SongId>{1, 3}));
    EXPECT_EQ(Ids(player.collectionByDeletingMediaItem(nullptr)), (std::vector<media::SongId>{1, 2, 3}));
    const MediaItemCollection drop = {one, other};
    // Id 9 is not held and is ignored; only id 1 is dropped.
    EXPECT_EQ(Ids(player.collectionByDeletingMediaItems(&drop)), (std::vector<media::SongId>{2, 3}));
    EXPECT_EQ(Ids(player.collectionByDeletingMediaItemAtIndex(0)), (std::vector<media::SongId>{2, 3}));
    // Index 3 is past the end of the three held songs, so there is no result.
    EXPECT_FALSE(player.collectionByDeletingMediaItemAtIndex(3));
    // Indexes 1 to 3 drop the second and third songs. A start after the end (2,1) removes nothing,
    // and an end past the songs (0,9) gives no collection.
    EXPECT_EQ(Ids(player.collectionByDeletingMediaItemsFromIndex(1, 3)), (std::vector<media::SongId>{1}));
    EXPECT_EQ(Ids(player.collectionByDeletingMediaItemsFromIndex(2, 1)), (std::vector<media::SongId>{1, 2, 3}));
    EXPECT_FALSE(player.collectionByDeletingMediaItemsFromIndex(0, 9));
    EXPECT_EQ(player.lastMediaItem()->id, 3u);
    EXPECT_EQ(player.titleForMediaItemAtIndex(1), "Lied 2");
    EXPECT_EQ(player.titleForMediaItemAtIndex(7), "");
    EXPECT_TRUE(player.containsItem(&two));
    EXPECT_FALSE(player.containsItem(&other));
    EXPECT_EQ(player.mediaItemAfterItem(&one)->id, 2u);
    EXPECT_EQ(player.mediaItemAfterItem(player.lastMediaItem()), nullptr);

    // The held songs as bytes and back; unknown ids are left out.
    std::vector<unsigned char> bytes = player.getPlaylistData();
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(bytes[8], 2);
    bytes[16] = 9;
    AppMusicPlayer restored(kit);
    restored.setPlaylistData(bytes.data(), bytes.size());
    EXPECT_EQ(Ids(restored.userMediaItemCollection()), (std::vector<media::SongId>{1, 2}));
    // Four bytes are shorter than one id, and the songs restored before stay in place.
    restored.setPlaylistData(bytes.data(), 4);
    EXPECT_EQ(Ids(restored.userMediaItemCollection()), (std::vector<media::SongId>{1, 2}));

    // A new queue while the old one plays stops it first.
    kit.state = PlaybackState::Playing;
    kit.calls.clear();
    player.updateQueueWithCollection(&drop);
    player.updateQueueWithCollection(nullptr);
    EXPECT_EQ(kit.calls, (std::vector<std::string>{"stop", "setQueue 1"}));
}

// rotateView is true only for orientations 3 and 4, while the picker's player accepts only
// orientation 1.
TEST(AppMusicPlayerRotation, LandscapeOnlyHerePortraitOnlyForThePicker) {
    const bool expected[] = {false, false, false, true, true};
    for (int o = 0; o <= 4; ++o) {
        EXPECT_EQ(AppMusicPlayer::rotateView(o), expected[o]) << o;
        EXPECT_EQ(MyMusicPlayer::shouldAutorotateToInterfaceOrientation(o), o == 1) << o;
    }
}

}  // namespace
