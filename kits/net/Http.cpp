#include "net/Http.h"

#include <curl/curl.h>

#include <mutex>

namespace kits {

namespace {

constexpr long kMaxRedirects = 5;

}  // namespace

// The cancel flag of a running transfer and the wake-up of its wait.
class TransferCancel {
public:
    void Request() {
        std::lock_guard<std::mutex> lock(mutex_);
        requested_ = true;
        if (multi_) curl_multi_wakeup(multi_);
    }
    bool Requested() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requested_;
    }
    // The handle a wake-up goes to; null before it is freed.
    void Attach(CURLM* multi) {
        std::lock_guard<std::mutex> lock(mutex_);
        multi_ = multi;
    }

private:
    std::mutex mutex_;
    CURLM* multi_ = nullptr;
    bool requested_ = false;
};

struct AsyncRequest::Shared {
    TransferCancel cancel;
    std::atomic<bool> done{false};
    HttpResponse response;
};

namespace {

struct Transfer {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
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

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Runs the transfer to its end, waking at least once a tick and at once on a
// cancel. Returns the transfer's outcome; `why` is set when the wait itself failed.
CURLcode Drive(CURL* h, TransferCancel* cancel, std::string* why) {
    std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), h) != CURLM_OK) {
        *why = "no transfer handle";
        return CURLE_FAILED_INIT;
    }
    if (cancel) cancel->Attach(multi.get());
    CURLcode result = CURLE_OK;
    for (;;) {
        if (cancel && cancel->Requested()) {
            *why = "cancelled";
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        CURLMcode mc = curl_multi_perform(multi.get(), &running);
        bool finished = false;
        int left = 0;
        while (CURLMsg const* m = curl_multi_info_read(multi.get(), &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            result = m->data.result;
            finished = true;
        }
        if (finished || (mc == CURLM_OK && running == 0)) break;
        if (mc == CURLM_OK) mc = curl_multi_poll(multi.get(), nullptr, 0, kTransferTickMs, nullptr);
        if (mc != CURLM_OK) {
            *why = curl_multi_strerror(mc);
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    if (cancel) cancel->Attach(nullptr);  // no wake-up may reach a freed handle
    curl_multi_remove_handle(multi.get(), h);
    return result;
}

HttpResponse Run(HttpRequest const& request, TransferCancel* cancel) {
    GlobalInit();
    HttpResponse out;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        out.error = "no transfer handle";
        return out;
    }
    CURL* h = curl.get();
    Transfer transfer{&out.body, request.maxReplyBytes, false};
    curl_slist* headers = nullptr;
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Moved services are followed a few steps, never to another scheme; only
    // the last reply's body is kept. A form post stays a post on 301 and 302,
    // so a 2xx always means the new place has the body.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_301 | CURL_REDIR_POST_302));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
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
    std::string why;
    CURLcode const rc = Drive(h, cancel, &why);
    curl_slist_free_all(headers);
    if (rc != CURLE_OK) {
        out.body.clear();
        out.error = !why.empty() ? why : transfer.overflow ? "reply too long" : curl_easy_strerror(rc);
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
    shared_->cancel.Request();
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
