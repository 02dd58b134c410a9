#pragma once
// The music player: plays a queue of song files through its own OpenAL
// output, decoding each song block by block into a few queued buffers. On a sound
// device a worker thread keeps the buffers filled and moves on to the next
// song; on the loopback device that happens between the steps of
// renderSamples, so a test hears exactly the same thing every run.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/OpenALOutput.h"
#include "media/MediaKit.h"

namespace media {

struct QueuedSong {
    Song song;
    std::string path;
};

class StreamPlayer {
public:
    // `notify` receives now-playing and state changes, on whatever thread
    // made them; `seed` fixes the shuffle order.
    StreamPlayer(const audio::OpenALOptions& output, unsigned seed, std::function<void(const Notification&)> notify);
    ~StreamPlayer();
    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

    void setShuffleMode(ShuffleMode mode);
    void setRepeatMode(RepeatMode mode);
    // Stops what plays; the first song of the new order becomes current.
    void setQueue(std::vector<QueuedSong> songs);
    void play();
    void stop();
    void skipToNextItem();
    PlaybackState playbackState() const;
    bool nowPlayingItem(Song* song) const;

    // Loopback output only: mixes `frames` stereo frames into `out`.
    audio::Result renderSamples(float* out, int frames);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace media
