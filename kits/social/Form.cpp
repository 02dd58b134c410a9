/*
 * Builds a POST request from form fields. When no field names a file, the body is percent-encoded
 * name=value pairs joined by '&'. Otherwise it is a multipart body whose parts are divided by a
 * random boundary that occurs in no field's value, with quotes and line breaks kept out of each
 * part's header.
 */
#include "social/Form.h"

#include <algorithm>
#include <random>

#include "net/UrlEncode.h"

namespace social {

namespace {

// Appends 24 random base-36 characters to a fixed prefix, and draws again whenever any field's
// value contains the result.
std::string Boundary(std::vector<FormField> const& fields) {
    static char const kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device device;
    std::mt19937 random(device());
    for (;;) {
        std::string boundary = "----velmira";
        for (int i = 0; i < 24; ++i) boundary += kDigits[random() % 36];
        bool clash = false;
        for (FormField const& f : fields) clash = clash || f.value.find(boundary) != std::string::npos;
        if (!clash) return boundary;
    }
}

// Names and file names are the program's own; quotes and line breaks are
// still kept out so no part can end its header early.
std::string HeaderSafe(std::string text) {
    for (char& c : text)
        if (c == '"' || c == '\r' || c == '\n') c = '_';
    return text;
}

}  // namespace

kits::HttpRequest FormPost(std::string const& url, std::vector<FormField> const& fields, long timeoutMs) {
    kits::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.totalTimeoutMs = timeoutMs;
    // The connect step gets at most 10 seconds: a 60000 ms total gives 10000, and a 3000 ms total
    // gives 3000.
    request.connectTimeoutMs = std::min(10000L, timeoutMs);
    bool multipart = false;
    for (FormField const& f : fields) multipart = multipart || !f.fileName.empty();
    // A single file field switches the whole form to multipart.
    if (!multipart) {
        for (FormField const& f : fields) {
            if (!request.body.empty()) request.body += '&';
            request.body += kits::PercentEncode(f.name) + "=" + kits::PercentEncode(f.value);
        }
        return request;
    }
    std::string const boundary = Boundary(fields);
    request.contentType = "multipart/form-data; boundary=" + boundary;
    for (FormField const& f : fields) {
        // Each part opens with the boundary line and its disposition; only file parts add a file
        // name and content type, and the value follows a blank line unencoded.
        request.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + HeaderSafe(f.name) + "\"";
        if (!f.fileName.empty()) {
            request.body += "; filename=\"" + HeaderSafe(f.fileName) + "\"\r\nContent-Type: " + HeaderSafe(f.contentType);
        }
        request.body += "\r\n\r\n" + f.value + "\r\n";
    }
    // The closing delimiter is the boundary with two trailing dashes.
    request.body += "--" + boundary + "--\r\n";
    return request;
}

}  // namespace social
