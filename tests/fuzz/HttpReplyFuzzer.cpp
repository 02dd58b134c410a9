// HTTP replies as the net kit reads them: the fuzzer's bytes are the whole
// reply (status line, headers, body) of a loopback server to a request. The
// outcome is a reply or a reason, never both: a reply has a three-digit
// status and at most the bytes the request takes, a failure no body, and
// either comes within the request's time-out.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEdits.h"
#include "FuzzSockets.h"
#include "net/Http.h"

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static testing_support::RawReplyServer server;
    server.SetReply(std::string(reinterpret_cast<char const*>(data), size));
    kits::HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/reply";
    request.connectTimeoutMs = 500;
    request.totalTimeoutMs = 2000;
    request.maxReplyBytes = 512;
    auto const start = std::chrono::steady_clock::now();
    kits::HttpResponse const response = kits::Perform(request);
    auto const took = std::chrono::steady_clock::now() - start;
    Check(took < std::chrono::milliseconds(request.totalTimeoutMs + 1000));
    Check(response.Replied() == response.error.empty());
    if (response.Replied()) {
        Check(response.status >= 100 && response.status <= 999);
        Check(response.body.size() <= request.maxReplyBytes);
    } else {
        Check(response.status == 0 && response.body.empty());
    }
    return 0;
}
