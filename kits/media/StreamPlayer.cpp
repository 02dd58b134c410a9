/*
 * Plays a queue of song files through OpenAL, streaming each file through a ring of four buffers.
 * All state lives in Impl behind one mutex. The public methods lock it and drive Impl, while
 * pump() refills played buffers and moves on when a song ends. pump() runs on a worker every 10 ms
 * for a device output, or from renderSamples() for a loopback output. Playing order is a list of
 * queue places that makeOrder() rebuilds, and shuffles when shuffle is on, for each new queue and
 * each repeated round.
 */
#include "media/StreamPlayer.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>

#include "audio/SampleDecoder.h"

namespace media {

namespace {
// Four blocks of 4096 frames: about a third of a second queued at 44.1 kHz,
// far more than the worker's 10 ms between refills.
constexpr int kBuffers = 4;
constexpr int kBufferFrames = 4096;
}  // namespace

struct StreamPlayer::Impl {
    Impl(const audio::OpenALOptions& o, unsigned seed, std::function<void(const Notification&)> n)
        : output(o), random(seed), notify(std::move(n)) {}

    audio::OpenALOutput output;
    std::mt19937 random;
    // Called with the mutex held, from whichever thread made the change.
    std::function<void(const Notification&)> notify;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::thread worker;
    bool stopWorker = false;

    ShuffleMode shuffle = ShuffleMode::Off;
    RepeatMode repeat = RepeatMode::None;
    std::vector<QueuedSong> queue;
    std::vector<int> order;  // places in queue, in playing order
    std::size_t position = 0;
    PlaybackState state = PlaybackState::Stopped;
    // Counts setQueue calls; with announcedSong it tells whether the current song was already
    // announced for this queue.
    std::uint64_t queueSerial = 0;
    std::uint64_t announcedSerial = 0;
    int announcedSong = -1;

    ALuint source = 0;
    ALuint buffers[kBuffers] = {};
    audio::SampleStream stream;
    bool streamEnded = false;
    std::vector<short> scratch;

    bool ensureOutput() {
        if (output.isOpen()) return true;
        // The output opens lazily on the first play or render; alGetError clears any stale error
        // before the checked AL calls.
        if (output.open(nullptr) != audio::OK) return false;
        alGetError();
        alGenSources(1, &source);
        alGenBuffers(kBuffers, buffers);
        if (alGetError() != AL_NO_ERROR) {
            output.close();
            return false;
        }
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        // A relative source with no rolloff plays at full volume wherever the listener is.
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        // A loopback output gets no worker; renderSamples() drives pump() instead.
        if (!output.isLoopback()) {
            stopWorker = false;
            worker = std::thread([this] { runWorker(); });
        }
        return true;
    }

    void closeOutput(std::unique_lock<std::mutex>& lock) {
        if (worker.joinable()) {
            stopWorker = true;
            wake.notify_all();
            // The worker takes the mutex in its loop, so the mutex is released while joining or
            // the join would never return.
            lock.unlock();
            worker.join();
            lock.lock();
        }
        if (!output.isOpen()) return;
        output.makeCurrent();
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        alDeleteBuffers(kBuffers, buffers);
        output.close();
    }

    void runWorker() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopWorker) {
            wake.wait_for(lock, std::chrono::milliseconds(10));
            if (!stopWorker) pump();
        }
    }

    void setState(PlaybackState s) {
        if (state == s) return;
        state = s;
        Notification n;
        n.kind = Notification::Kind::PlaybackStateChanged;
        n.state = s;
        notify(n);
    }

    void announce() {
        // Needs a non-empty order. A new queue announces even the same place again, because its
        // serial differs.
        const int song = order[position];
        if (announcedSerial == queueSerial && announcedSong == song) return;
        announcedSerial = queueSerial;
        announcedSong = song;
        Notification n;
        n.kind = Notification::Kind::NowPlayingChanged;
        notify(n);
    }

    void makeOrder() {
        // Reads the song that just ended before rebuilding; setQueue clears order first, so a new
        // queue has none.
        const int last = order.empty() ? -1 : order[position];
        order.resize(queue.size());
        std::iota(order.begin(), order.end(), 0);
        if (shuffle == ShuffleMode::Songs) {
            std::shuffle(order.begin(), order.end(), random);
            // A new round does not begin with the song that just ended.
            if (order.size() > 1 && order[0] == last) std::swap(order[0], order[1]);
        }
        position = 0;
    }

    void silence() {
        if (!output.isOpen()) return;
        output.makeCurrent();
        alSourceStop(source);
        // Setting the buffer to 0 unqueues every buffer, so the next song starts on an empty
        // source.
        alSourcei(source, AL_BUFFER, 0);
        stream.close();
    }

    bool fill(ALuint buffer) {
        if (streamEnded) return false;
        scratch.resize(std::size_t(kBufferFrames) * stream.channels());
        const long long got = stream.read(scratch.data(), kBufferFrames);
        if (got <= 0) {
            // The end latches, so later fills of this song return false without reading again.
            streamEnded = true;
            return false;
        }
        alBufferData(buffer, stream.channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, scratch.data(),
                     ALsizei(got * stream.channels() * sizeof(short)), stream.rate());
        return true;
    }

    // Starts the current song from its beginning; songs that cannot be read
    // are passed over. False when none of the queue can be played.
    bool startCurrent() {
        silence();
        // At most one try per queued song, so a queue of unreadable files stops instead of looping
        // under RepeatMode::All.
        for (std::size_t tries = 0; tries < queue.size(); ++tries) {
            if (stream.open(queue[order[position]].path) == audio::OK) {
                streamEnded = false;
                int queued = 0;
                for (ALuint b : buffers) {
                    if (!fill(b)) break;
                    alSourceQueueBuffers(source, 1, &b);
                    ++queued;
                }
                // A file that opens but yields no frames counts as unreadable.
                if (queued > 0) {
                    alSourcePlay(source);
                    setState(PlaybackState::Playing);
                    announce();
                    return true;
                }
                stream.close();
            }
            if (!step()) break;
        }
        silence();
        setState(PlaybackState::Stopped);
        return false;
    }

    // Moves to the next place; false at the end of a queue that does not repeat.
    bool step() {
        if (++position < order.size()) return true;
        if (repeat == RepeatMode::All) {
            // Pointing at the last place lets makeOrder() see the song that just ended; it then
            // resets position to 0.
            position = order.size() - 1;
            makeOrder();
            return true;
        }
        position = 0;
        return false;
    }

    void advance() {
        if (step()) {
            startCurrent();
        } else {
            silence();
            setState(PlaybackState::Stopped);
        }
    }

    void pump() {
        if (state != PlaybackState::Playing || !output.isOpen()) return;
        output.makeCurrent();
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        // A buffer the stream cannot refill is left unqueued, so the queue drains at the end of
        // the song.
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source, 1, &b);
            if (fill(b)) alSourceQueueBuffers(source, 1, &b);
        }
        ALint sourceState = AL_STOPPED, queued = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &sourceState);
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        if (sourceState == AL_PLAYING) return;
        if (queued > 0) alSourcePlay(source);  // ran dry before a refill
        else advance();                         // the song has ended
    }
};

StreamPlayer::StreamPlayer(const audio::OpenALOptions& output, unsigned seed,
                           std::function<void(const Notification&)> notify)
    : impl_(new Impl(output, seed, std::move(notify))) {}

StreamPlayer::~StreamPlayer() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->closeOutput(lock);
}

void StreamPlayer::setShuffleMode(ShuffleMode mode) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Takes effect at the next makeOrder(), on a new queue or a repeated round; the current order
    // stays.
    impl_->shuffle = mode;
}

void StreamPlayer::setRepeatMode(RepeatMode mode) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->repeat = mode;
}

void StreamPlayer::setQueue(std::vector<QueuedSong> songs) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    m.silence();
    m.setState(PlaybackState::Stopped);
    m.queue = std::move(songs);
    m.order.clear();
    // The new serial makes nowPlayingItem() report nothing until a song of this queue is
    // announced.
    ++m.queueSerial;
    m.makeOrder();
}

void StreamPlayer::play() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    // After stop() the position is kept, so play restarts the current song from its beginning.
    if (m.queue.empty() || m.state == PlaybackState::Playing || !m.ensureOutput()) return;
    m.startCurrent();
}

void StreamPlayer::stop() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->silence();
    impl_->setState(PlaybackState::Stopped);
}

void StreamPlayer::skipToNextItem() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (m.queue.empty()) return;
    if (m.state == PlaybackState::Playing) {
        m.advance();
        return;
    }
    // When not playing, skipping only moves the place and announces it; past the end of a
    // non-repeating queue it wraps to the first song.
    if (!m.step()) m.position = 0;
    m.announce();
}

PlaybackState StreamPlayer::playbackState() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->state;
}

bool StreamPlayer::nowPlayingItem(Song* song) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Impl& m = *impl_;
    if (m.queue.empty() || m.announcedSerial != m.queueSerial || m.announcedSong < 0) return false;
    if (song) *song = m.queue[m.announcedSong].song;
    return true;
}

audio::Result StreamPlayer::renderSamples(float* out, int frames) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl& m = *impl_;
    if (!m.output.isLoopback()) return audio::ERR_UNINITIALIZED;
    if (!m.ensureOutput()) return audio::ERR_OUTPUT_INIT;
    // pump() takes no lock itself, so it can run inside this call under the mutex held here.
    return m.output.render(out, frames, [&m](int) { m.pump(); });
}

}  // namespace media
