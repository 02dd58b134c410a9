// The login listener's request handling: the fuzzer's bytes are one whole
// request to it over loopback, with each "STATE" in them replaced by the
// listener's state value so accepted callbacks are reachable. A callback is
// taken only with that state and with a code or an error; what it hands over
// is the request's query; the listener then closes and a new one is started.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzEdits.h"
#include "FuzzSockets.h"
#include "social/LoginListener.h"

namespace {

using fuzz_support::Check;

std::unique_ptr<social::LoginListener>& Listener() {
    static std::unique_ptr<social::LoginListener> listener;
    return listener;
}

int PortOf(std::string const& url) {
    std::size_t const colon = url.find(':', 7);
    return std::stoi(url.substr(colon + 1));
}

std::string WithState(std::string request, std::string const& state) {
    for (std::size_t at = 0; (at = request.find("STATE", at)) != std::string::npos; at += state.size())
        request.replace(at, 5, state);
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    auto& listener = Listener();
    if (!listener) {
        // Open far longer than any run, so only a callback closes it; a request
        // that breaks off is dropped soon, so one input costs little time.
        social::ListenerLimits limits;
        limits.connectionTimeout = std::chrono::milliseconds(300);
        listener = std::make_unique<social::LoginListener>("/callback", std::vector<std::string>{"code"},
                                                           std::chrono::hours(24 * 365), limits);
        Check(listener->Start());
    }
    std::string const request = WithState(std::string(reinterpret_cast<char const*>(data), size), listener->StateValue());
    std::string const reply = fuzz_support::Exchange(PortOf(listener->CallbackUrl()), request, 2000);
    Check(reply.empty() || reply.rfind("HTTP/1.", 0) == 0);

    social::LoginListener::Query query;
    social::LoginListener::Outcome const outcome = listener->Poll(&query);
    if (outcome == social::LoginListener::Outcome::Waiting) return 0;
    Check(outcome == social::LoginListener::Outcome::Called);
    Check(query["state"] == listener->StateValue());
    Check(query.count("error") || !query["code"].empty());
    listener.reset();
    return 0;
}
