/*
 * Wraps a backend for the local player's login and achievement reports. The constructor registers
 * the wrapper as the backend's listener, and the destructor clears that registration. The default
 * constructor builds a local backend rooted in the writable directory. Outcomes arrive through the
 * listener overrides, and each report's percent is remembered by identifier until its outcome is
 * printed.
 */
#include "SVGameCenter.h"

#include <cstdio>
#include <utility>

#include "FileInterfaceIPhone.h"
#include "community/LocalCommunity.h"

SVGameCenter::SVGameCenter() : SVGameCenter(community::MakeLocalBackend(FileInterfaceIPhone::WritableRoot())) {}

SVGameCenter::SVGameCenter(std::unique_ptr<community::Backend> backend) : backend_(std::move(backend)) {
    backend_->SetListener(this);
}

SVGameCenter::~SVGameCenter() { backend_->SetListener(nullptr); }

void SVGameCenter::DoAuthentication() {
    localPlayer_ = backend_->PlayerName();
    // Stays false until OnAuthenticated reports success, and the name is read again there.
    authenticated_ = false;
    backend_->Authenticate();
}

void SVGameCenter::OnAuthenticated(bool ok) {
    authenticated_ = ok;
    localPlayer_ = backend_->PlayerName();
}

void SVGameCenter::ReportAchievement(std::string const& identifier, float percent) {
    reporting_[identifier] = percent;
    backend_->SubmitAchievement(identifier, static_cast<double>(percent), false);
}

void SVGameCenter::OnAchievementReported(std::string const& id, bool ok) {
    auto const found = reporting_.find(id);
    // An identifier that is not being tracked prints 0.
    float const percent = found != reporting_.end() ? found->second : 0.0f;
    if (found != reporting_.end()) reporting_.erase(found);
    std::printf(ok ? "ReportAchievement %f: ok\n" : "ReportAchievement %f: error\n", static_cast<double>(percent));
}

void SVGameCenter::ResetAchievements() { backend_->ResetAchievements(); }

void SVGameCenter::OnAchievementsReset(bool ok) { std::printf(ok ? "ResetAchievements: ok\n" : "ResetAchievements: error\n"); }
