#pragma once
// HTTP requests over libcurl: http and https only, certificates checked, up
// to 5 redirects followed (to http or https only), a connect and a total
// time-out, a cap on the reply. Perform blocks; AsyncRequest runs one request
// on a worker thread and hands its outcome to the thread that polls it.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kits {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string body;  // POST only
    std::string contentType = "application/x-www-form-urlencoded";
    std::vector<std::string> headers;  // "Name: value" lines; one holding a line break is left out
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 60000;
    std::size_t maxReplyBytes = 1u << 20;
};

struct HttpResponse {
    int status = 0;     // 0 when no reply arrived
    std::string body;
    std::string error;  // why no reply arrived; empty with a reply

    bool Replied() const { return status > 0 && error.empty(); }
    bool Succeeded() const { return Replied() && status >= 200 && status < 300; }
};

HttpResponse Perform(HttpRequest const& request);

// The longest a transfer waits before it looks at a cancel again (a cancel
// also wakes it at once).
constexpr int kTransferTickMs = 100;

class AsyncRequest {
public:
    explicit AsyncRequest(HttpRequest request);
    // Drops a request still under way at once (the worker's wait is woken);
    // its outcome is never delivered.
    ~AsyncRequest();
    AsyncRequest(AsyncRequest const&) = delete;
    AsyncRequest& operator=(AsyncRequest const&) = delete;

    // True exactly once, when the outcome is there; it is then moved to *out.
    bool Poll(HttpResponse* out);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    bool delivered_ = false;
};

}  // namespace kits
