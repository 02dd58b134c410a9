#pragma once
// A community layer over the scripted kit and a hand-moved clock, installed as
// the one instance for the life of the object; the instance, the per-run
// caches and the kit's recorded state are put back afterwards.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "SVCommunityTools.h"
#include "community/FakeCommunity.h"

namespace testing_support {

class CommunityLayer {
public:
    CommunityLayer() : CommunityLayer(std::make_unique<community::FakeBackend>()) {}
    explicit CommunityLayer(std::unique_ptr<community::Backend> backend)
        : fake_(dynamic_cast<community::FakeBackend*>(backend.get())),
          tools_(std::move(backend), [this] { return clock_; }),
          saved_(communityToolsInstance) {
        std::memcpy(savedAchievements_, social_achievement_xtras, sizeof savedAchievements_);
        std::memcpy(savedBoards_, social_leaderboard_xtras, sizeof savedBoards_);
        tools_.forceAchievementAndHighscoreRefresh();
        communityToolsInstance = &tools_;
    }
    ~CommunityLayer() {
        communityToolsInstance = saved_;
        std::memcpy(social_achievement_xtras, savedAchievements_, sizeof savedAchievements_);
        std::memcpy(social_leaderboard_xtras, savedBoards_, sizeof savedBoards_);
    }
    CommunityLayer(CommunityLayer const&) = delete;
    CommunityLayer& operator=(CommunityLayer const&) = delete;

    SVCommunityTools& tools() { return tools_; }
    community::FakeBackend& kit() { return *fake_; }  // only over the scripted kit
    void Advance(double seconds) { clock_ += seconds; }

    // The window the shell would hand over; only its presence matters.
    kits::Window* FakeWindow() { return reinterpret_cast<kits::Window*>(&windowStandIn_); }

    // Game Center started and the login answered.
    void LogIn() {
        tools_.setWindow(FakeWindow());
        tools_.StartGameCenter();
        tools_.Poll();
    }

private:
    double clock_ = 1000.0;
    community::FakeBackend* fake_;
    SVCommunityTools tools_;
    SVCommunityTools* saved_;
    SocialXtra savedAchievements_[1];
    SocialXtra savedBoards_[kSocialLeaderboards];
    int windowStandIn_ = 0;
};

// A test with the layer over the scripted kit.
class CommunityTest : public ::testing::Test {
protected:
    CommunityLayer layer;
    SVCommunityTools& tools = layer.tools();
    community::FakeBackend& kit = layer.kit();
};

}  // namespace testing_support
