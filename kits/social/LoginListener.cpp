#include "social/LoginListener.h"

#include <httplib.h>
#include <openssl/rand.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include "crypto/Md5.h"

namespace social {

struct LoginListener::Shared {
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    bool called = false;
    Query query;
};

std::string RandomToken() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device device;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
    }
    return kits::LowerHex(bytes, sizeof bytes);
}

LoginListener::LoginListener(std::string path, std::vector<std::string> required, std::chrono::milliseconds timeout)
    : shared_(std::make_shared<Shared>()), path_(std::move(path)), state_(RandomToken()), timeout_(timeout) {
    // The server lives in Shared, so its handler can hold Shared plainly (a
    // shared pointer there would keep both alive for ever).
    Shared* const shared = shared_.get();
    std::string const state = state_;
    shared_->server.Get(path_, [shared, state, required](httplib::Request const& req, httplib::Response& res) {
        Query query;
        for (auto const& p : req.params) query.emplace(p.first, p.second);
        auto const given = query.find("state");
        bool ok = given != query.end() && given->second == state;
        if (ok && query.count("error") == 0) {
            for (std::string const& key : required) {
                auto const it = query.find(key);
                ok = ok && it != query.end() && !it->second.empty();
            }
        }
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (!ok || shared->called) {
            res.status = 400;
            res.set_content("This login link is not valid.\n", "text/plain; charset=utf-8");
            return;
        }
        shared->called = true;
        shared->query = std::move(query);
        res.set_content("Login received. You can close this page.\n", "text/plain; charset=utf-8");
    });
}

LoginListener::~LoginListener() { Stop(); }

bool LoginListener::Start() {
    if (shared_->thread.joinable()) return true;
    port_ = shared_->server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    std::shared_ptr<Shared> shared = shared_;
    shared_->thread = std::thread([shared] { shared->server.listen_after_bind(); });
    // A stop before the loop runs would be missed.
    while (!shared_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    deadline_ = std::chrono::steady_clock::now() + timeout_;
    return true;
}

std::string LoginListener::CallbackUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + path_ + "?state=" + state_;
}

LoginListener::Outcome LoginListener::Poll(Query* query) {
    if (finished_) return Outcome::Failed;
    if (!shared_->thread.joinable()) return Outcome::Failed;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (shared_->called) {
            if (query) *query = std::move(shared_->query);
            finished_ = true;
        }
    }
    if (finished_) {
        Stop();
        return Outcome::Called;
    }
    if (std::chrono::steady_clock::now() >= deadline_) {
        Stop();
        finished_ = true;
        return Outcome::TimedOut;
    }
    return Outcome::Waiting;
}

void LoginListener::Stop() {
    shared_->server.stop();
    if (shared_->thread.joinable()) shared_->thread.join();
}

}  // namespace social
