#include "net/Http.h"

#include <curl/curl.h>

#include <mutex>

namespace kits {

struct AsyncRequest::Shared {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    HttpResponse response;
};

namespace {

struct Transfer {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
    std::atomic<bool> const* cancel;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t const n = size * count;
    if (t->body->size() + n > t->limit) {
        t->overflow = true;
        return 0;  // ends the transfer
    }
    t->body->append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse Run(HttpRequest const& request, std::atomic<bool> const* cancel) {
    GlobalInit();
    HttpResponse out;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        out.error = "no transfer handle";
        return out;
    }
    CURL* h = curl.get();
    Transfer transfer{&out.body, request.maxReplyBytes, false, cancel};
    curl_slist* headers = nullptr;
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    // Always a fresh reply: nothing cached on the way may answer.
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    for (std::string const& header : request.headers)
        if (header.find_first_of("\r\n") == std::string::npos) headers = curl_slist_append(headers, header.c_str());
    if (request.method == "POST") {
        std::string const type = "Content-Type: " + request.contentType;
        headers = curl_slist_append(headers, type.c_str());
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    CURLcode const rc = curl_easy_perform(h);
    curl_slist_free_all(headers);
    if (rc != CURLE_OK) {
        out.body.clear();
        out.error = transfer.overflow ? "reply too long" : curl_easy_strerror(rc);
        return out;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    out.status = static_cast<int>(status);
    if (out.status < 100 || out.status > 999) {
        // Bytes without a three-digit status are no reply: nothing of them is handed on.
        out.status = 0;
        out.body.clear();
        out.error = "no status";
    }
    return out;
}

}  // namespace

HttpResponse Perform(HttpRequest const& request) { return Run(request, nullptr); }

AsyncRequest::AsyncRequest(HttpRequest request) : shared_(std::make_shared<Shared>()) {
    std::shared_ptr<Shared> shared = shared_;
    worker_ = std::thread([shared, request = std::move(request)] {
        shared->response = Run(request, &shared->cancel);
        shared->done.store(true, std::memory_order_release);
    });
}

AsyncRequest::~AsyncRequest() {
    shared_->cancel.store(true);
    if (worker_.joinable()) worker_.join();
}

bool AsyncRequest::Poll(HttpResponse* out) {
    if (delivered_ || !shared_->done.load(std::memory_order_acquire)) return false;
    delivered_ = true;
    worker_.join();
    if (out) *out = std::move(shared_->response);
    return true;
}

}  // namespace kits
