#pragma once
// A small stand-alone wrapper of the local player's login and achievements.

#include <map>
#include <memory>
#include <string>

#include "community/CommunityBackend.h"

class SVGameCenter : public community::Listener {
public:
    SVGameCenter();  // over the kit on this machine
    explicit SVGameCenter(std::unique_ptr<community::Backend> backend);
    ~SVGameCenter() override;
    SVGameCenter(SVGameCenter const&) = delete;
    SVGameCenter& operator=(SVGameCenter const&) = delete;

    void DoAuthentication();
    void ReportAchievement(std::string const& identifier, float percent);
    void ResetAchievements();
    bool IsAuthenticated() const { return authenticated_; }
    bool authenticated() const { return authenticated_; }
    void setAuthenticated(bool value) { authenticated_ = value; }
    std::string const& localPlayer() const { return localPlayer_; }
    // Completions arrive here.
    void Poll() { backend_->Poll(); }

    void OnAuthenticated(bool ok) override;
    void OnAchievementReported(std::string const& id, bool ok) override;
    void OnAchievementsReset(bool ok) override;

private:
    std::unique_ptr<community::Backend> backend_;
    bool authenticated_ = false;
    std::string localPlayer_;
    std::map<std::string, float> reporting_;  // identifier -> percent under way
};
