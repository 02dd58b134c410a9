// The social networks' reply readers and the login callback's query on
// arbitrary bytes. The first byte picks the status line of the reply; what a
// reader refuses must say why in a text fit to show, and the query readers
// must agree with each other and undo percent-encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/UrlEncode.h"
#include "social/Query.h"
#include "social/Replies.h"

namespace {

void CheckShown(social::Reply const& reply) {
    if (reply.ok) {
        if (!reply.value.is_object()) std::abort();
        return;
    }
    if (reply.error.empty() || reply.error.size() > 260) std::abort();
    if (social::Displayable(reply.error, 1000) != reply.error) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 1) return 0;
    static int const kStatus[] = {0, 200, 201, 302, 400, 404, 500, 503};
    std::string const text(reinterpret_cast<char const*>(data) + 1, size - 1);
    kits::HttpResponse response;
    response.status = kStatus[data[0] % 8];
    response.body = text;
    if (response.status == 0) response.error = text;

    CheckShown(social::ReadSinaReply(response));
    CheckShown(social::ReadQQReply(response));
    CheckShown(social::ReadRenrenReply(response));
    long long uid = 0;
    social::Reply const kaixin = social::ReadKaixinReply(response, &uid);
    CheckShown(kaixin);
    social::AccessToken token;
    if (social::ReadAccessToken(kaixin, &token) && (token.token.empty() || token.expiresIn < 0)) std::abort();
    social::TokenPair const pair = social::ReadTokenPair(text);
    if (pair.key != social::ValueForKey("oauth_token", text).value_or("")) std::abort();

    // The callback's query: the map and the single look-up agree.
    std::string const url = "http://127.0.0.1/cb?" + text;
    std::string_view const query = social::QueryOf(url);
    for (auto const& [key, value] : social::ParseQuery(query)) {
        auto const single = social::ValueForKey(key, query);
        if (!single || *single != value) std::abort();
    }
    if (social::PercentDecode(kits::PercentEncode(text)) != text) std::abort();
    std::string const shown = social::Displayable(text);
    if (shown.size() > 200 || social::Displayable(shown) != shown) std::abort();
    return 0;
}
