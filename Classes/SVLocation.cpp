/*
 * Finds the device's position, queries a dealer-search web service for nearby entries, and opens a
 * phone call, a map or a new contact for one entry. Position state lives in file-level statics
 * that every SVLocation shares. Constructing one installs a provider, the test provider if one is
 * set, together with a fresh delegate. Deliver moves the provider's queued events into the
 * delegate whenever LocationRetrieved or GetErrorCode is polled. A search builds its URL from the
 * stored coordinate, runs it either blocking or as a polled async request, and parses the XML
 * reply into maxcount preallocated entries whose texts are trimmed and converted to UTF-16 String.
 */
#include "SVLocation.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <optional>
#include <vector>

#include "FileInterfaceIPhone.h"
#include "Utf8.h"
#include "contacts/Contacts.h"
#include "location/Location.h"
#include "net/Http.h"
#include "net/UrlEncode.h"
#include "net/UrlOpener.h"
#include "settings/Setting.h"

namespace SelvaEngine {

namespace {

using kits::Setting;

// Texts from the service are cut to this many characters.
constexpr std::size_t kMaxFieldChars = 256;
// 2u << 20 is 2,097,152 bytes. It caps both the HTTP reply and what the parser will accept.
constexpr std::size_t kMaxReplyBytes = 2u << 20;
// A fix must be less than 10 s old to be taken, and after 10 s without a usable fix the error code
// becomes 3.
constexpr double kFreshSeconds = 10.0;
constexpr char kDefaultMapUrl[] = "https://maps.google.com";

struct Coordinate {
    double latitude = 0.0;
    double longitude = 0.0;
};

// The location delegate.
struct MyCLController {
    Coordinate newLoc;
    bool retrieved = false;
    bool receivedOk = false;
    int errorCode = 0;
};

// The four statics every instance shares.
std::unique_ptr<kits::LocationProvider> ownedManager;
// Points at either ownedManager or testProvider; only the former is owned here.
kits::LocationProvider* locationManager = nullptr;
std::unique_ptr<MyCLController> clControllerCallback;
// Set only when a fresh fix is accepted; without it, searches send 0,0.
std::optional<Coordinate> currentCoord;
// The clockNow reading taken at StartLocation, against which lateness is measured.
double startDate = 0.0;

// Read only by the constructor, so a provider set through SetProvider takes effect at the next
// construction.
kits::LocationProvider* testProvider = nullptr;
SVLocation::Clock clockNow = kits::MonotonicSeconds;
// True between a Start and the next Stop; the destructor stops the provider only while this is
// set.
bool updating = false;

// Hands the provider's waiting messages to the delegate.
void Deliver() {
    if (!locationManager || !clControllerCallback) return;
    MyCLController& c = *clControllerCallback;
    for (kits::LocationEvent const& e : locationManager->TakeEvents()) {
        if (e.kind == kits::LocationEvent::Fix) {
            c.newLoc = {e.latitude, e.longitude};
            c.retrieved = true;
            double const age = e.timestamp - clockNow();
            // The fix is fresh only when its age lies strictly between -10 and 0. At now = 100, a
            // timestamp of 95 (age -5) counts, while 90, 100 or a later time does not. retrieved
            // is set either way.
            if (age > -kFreshSeconds && age < 0.0) c.receivedOk = true;
        } else if (e.code == kits::kLocationUnknown) {
            // Unknown maps to 2 and denied to 1; other codes leave the value alone, and a later
            // event overwrites an earlier one.
            c.errorCode = 2;
        } else if (e.code == kits::kLocationDenied) {
            c.errorCode = 1;
        }
    }
}

std::string Fixed6(double x) {
    char buffer[64];
    // Always six decimals, so 48.5 becomes "48.500000".
    auto const r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6);
    return std::string(buffer, r.ptr);
}

// The text below a node, entity references left out, gathered only as far as
// the field keeps it.
void GatherText(xmlNode const* node, std::string& out) {
    // Descent stops once 4 × 256 = 1024 bytes are gathered, enough for 256 characters of up to
    // four UTF-8 bytes each. A single long text node can still pass that before the check runs.
    for (xmlNode const* n = node->children; n && out.size() < kMaxFieldChars * 4; n = n->next) {
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content) {
            out.append(reinterpret_cast<char const*>(n->content));
        } else if (n->type == XML_ELEMENT_NODE) {
            GatherText(n, out);
        }
    }
}

std::string Content(xmlNode const* node) {
    std::string text;
    GatherText(node, text);
    return Utf8Prefix(text, kMaxFieldChars);
}

String ToString(std::string const& utf8) {
    std::vector<unsigned short> units;
    // Invalid UTF-8 gives an empty string rather than a partial one, and the pushed zero
    // terminates the buffer.
    if (!Utf8ToUtf16(reinterpret_cast<unsigned char const*>(utf8.data()), utf8.size(), units)) units.clear();
    units.push_back(0);
    return String(units.data(), false);
}

std::string ToUtf8(String const& s) {
    std::string out;
    // A null buffer or a failed conversion gives an empty string.
    if (!s.buffer || !Utf16ToUtf8(s.buffer, s.length, out)) out.clear();
    return out;
}

bool Named(xmlNode const* n, char const* name) {
    return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<xmlChar const*>(name)) == 0;
}

// Kilometres read as C's atof reads them in the C locale (leading blanks, a
// sign, the longest number at the start; no number at all is 0), in metres;
// kUnknownDistance for a distance no place on Earth has: the dealer is still
// there, only its distance is not.
double Distance(std::string const& text) {
    // The C locale is created once and reused, so "12.5" parses with a point whatever the process
    // locale is.
    static locale_t const cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    double const km = cLocale ? strtod_l(text.c_str(), nullptr, cLocale) : 0.0;
    // "12.5" gives 12500 m, "abc" gives 0 m, and "-3", "inf" or "50000" give kUnknownDistance.
    if (!std::isfinite(km) || km < 0.0 || km > 40000.0) return SVLocationEntry::kUnknownDistance;
    return km * 1000.0;
}

void FillEntry(xmlNode const* partner, SVLocationEntry& e) {
    for (xmlNode const* c = partner->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        // Unknown children are ignored, and a repeated child overwrites the earlier one.
        if (Named(c, "name")) e.name = ToString(Content(c));
        else if (Named(c, "street")) e.street = ToString(Content(c));
        else if (Named(c, "city")) e.city = ToString(Content(c));
        else if (Named(c, "zip_code")) e.zip_code = ToString(Content(c));
        else if (Named(c, "phone1")) e.phone1 = ToString(Content(c));
        else if (Named(c, "email")) {
            std::string const mail = Content(c);
            // An empty email keeps the value the entry already had.
            if (!mail.empty()) e.email = ToString(mail);
        } else if (Named(c, "distance")) {
            e.distance = Distance(Content(c));
        } else if (Named(c, "mapcoordinate")) {
            for (xmlNode const* m = c->children; m; m = m->next) {
                if (Named(m, "latitude")) e.latitude = ToString(Content(m));
                else if (Named(m, "longitude")) e.longitude = ToString(Content(m));
            }
        }
    }
}

// A coordinate the map may get: a signed decimal number within the range.
bool IsCoordinate(std::string const& s, double limit) {
    std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    std::size_t digits = 0, point = 0;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') ++digits;
        else if (s[i] == '.' && point++ == 0) continue;
        else return false;
    }
    // Rejects signs or points with no digit (".", "-") and anything over 20 digits. "1e5" and
    // "1.2.3" already failed in the loop.
    if (digits == 0 || digits > 20) return false;
    double const v = std::strtod(s.c_str(), nullptr);  // digits and one point only: no locale letters
    return std::fabs(v) <= limit;
}

// The number for a "tel:" URL: digits and * + ( ) - . kept, "#" encoded,
// spaces dropped; anything else refuses the number.
std::optional<std::string> PhoneForUrl(std::string const& phone) {
    std::string out;
    for (char c : phone) {
        // "+49 (30) 123-45#6" becomes "+49(30)123-45%236", while a letter anywhere refuses the
        // number.
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '(' || c == ')' || c == '-' || c == '.') out += c;
        else if (c == '#') out += "%23";
        else if (c == ' ') continue;
        else return std::nullopt;
    }
    // A number of only spaces leaves nothing to dial.
    if (out.empty()) return std::nullopt;
    return out;
}

std::string WithoutTrailingSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

// A distance of -1 marks an entry that no distance element filled.
SVLocationEntry::SVLocationEntry()
    : distance(-1.0),
      latitude("", false),
      longitude("", false),
      name("", false),
      city("", false),
      zip_code("", false),
      street("", false),
      phone1("", false),
      email("", false) {}

SVLocation::SVLocation(long searchTimeoutMs, long connectTimeoutMs)
    : searchTimeoutMs_(searchTimeoutMs), connectTimeoutMs_(connectTimeoutMs) {
    // Each construction replaces the shared provider and delegate, so all instances work on the
    // newest ones.
    if (testProvider) {
        ownedManager.reset();
        locationManager = testProvider;
    } else {
        ownedManager = std::make_unique<kits::EnvLocationProvider>();
        locationManager = ownedManager.get();
    }
    clControllerCallback = std::make_unique<MyCLController>();
    // The provider starts stopped; StartLocation begins the updates.
    locationManager->Stop();
    updating = false;
    currentCoord.reset();
}

SVLocation::~SVLocation() {
    currentCoord.reset();
    // The provider is stopped before the statics are cleared, and once they are null Deliver does
    // nothing.
    if (locationManager && updating) locationManager->Stop();
    updating = false;
    locationManager = nullptr;
    ownedManager.reset();
    clControllerCallback.reset();
}

int SVLocation::StartLocation() {
    if (!locationManager || !clControllerCallback) return 1;
    currentCoord.reset();
    // The flags are cleared so that a fix from an earlier run cannot be taken as this one's.
    clControllerCallback->retrieved = false;
    clControllerCallback->receivedOk = false;
    startDate = clockNow();
    locationManager->Start();
    updating = true;
    clControllerCallback->errorCode = 0;
    return 1;
}

int SVLocation::StopLocation() {
    if (locationManager) locationManager->Stop();
    updating = false;
    return 1;
}

int SVLocation::LocationRetrieved() {
    Deliver();
    if (currentCoord) return 1;
    if (!clControllerCallback) return 0;
    MyCLController& c = *clControllerCallback;
    bool const late = clockNow() - startDate > kFreshSeconds;
    if (!c.retrieved) {
        // A provider that stays silent would keep the page waiting for ever.
        if (late && updating && c.errorCode == 0) c.errorCode = 3;
        return 0;
    }
    // A fix that arrives late still marks the timeout, but a fresh one is taken below all the
    // same.
    if (late) c.errorCode = 3;
    if (!c.receivedOk) {
        // A stale fix restarts the provider and is discarded, so the next poll waits for a new
        // one.
        locationManager->Stop();
        c.retrieved = false;
        locationManager->Start();
        updating = true;
        return 0;
    }
    // From here on, every poll returns 1 until StartLocation clears the coordinate.
    currentCoord = c.newLoc;
    return 1;
}

int SVLocation::GetErrorCode() {
    Deliver();
    return clControllerCallback ? clControllerCallback->errorCode : 0;
}

std::string DealerSearchUrl(std::string const& base, int brand, bool haveCoordinate, double latitude,
                            double longitude, int maxcount) {
    // Brands other than 1, 2 and 4 fall back to the last name.
    char const* app = brand == 1 ? "quenta-mobile" : brand == 2 ? "ashcombe-mobile" : brand == 4 ? "brastoni-mobile"
                                                                                                 : "zelt-miraso-iphone";
    if (!haveCoordinate) latitude = longitude = 0.0;
    // With base "B/", brand 1, no coordinate and maxcount 5, this yields
    // "B/xml?app=quenta-mobile&lat=0.000000&lng=0.000000&maxcount=5".
    return WithoutTrailingSlash(base) + "/xml?app=" + kits::PercentEncode(app) + "&lat=" +
           kits::PercentEncode(Fixed6(latitude)) + "&lng=" + kits::PercentEncode(Fixed6(longitude)) +
           "&maxcount=" + std::to_string(maxcount);
}

Array<SVLocationEntry*>* ParseDealerReply(char const* bytes, std::size_t size, int maxcount) {
    // A non-positive count or an oversized reply is refused before any parsing.
    if (maxcount <= 0 || size > kMaxReplyBytes) return nullptr;
    // No network, no external DTD, no entity substitution.
    xmlDoc* doc = xmlReadMemory(bytes, static_cast<int>(size), "reply.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        std::fprintf(stderr, "Document not parsed successfully. \n");
        return nullptr;
    }
    // Frees the document on every return below.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> owned(doc, xmlFreeDoc);
    xmlNode const* root = xmlDocGetRootElement(doc);
    if (!root) {
        std::fprintf(stderr, "empty document\n");
        return nullptr;
    }
    if (xmlStrcmp(root->name, reinterpret_cast<xmlChar const*>("result-list")) != 0) {
        std::fprintf(stderr, "document of the wrong type, root node != result-list");
        return nullptr;
    }
    Array<SVLocationEntry*>* result = nullptr;
    int counter = 0;
    for (xmlNode const* n = root->children; n; n = n->next) {
        if (!Named(n, "partner")) continue;
        // The array is made on the first partner with maxcount empty entries. A reply with no
        // partner gives null, fewer partners leave default entries at the end, and partners past
        // maxcount are skipped.
        if (!result) {
            result = new Array<SVLocationEntry*>();
            for (int i = 0; i < maxcount; ++i) ArrayAdd(new SVLocationEntry(), *result);
        }
        if (counter < maxcount) FillEntry(n, *(*result)[counter]);
        if (counter < maxcount) ++counter;
    }
    // The caller owns the array and its entries and frees them with ArrayReleaseClasses and
    // delete, as NearestLocationsDone does.
    return result;
}

namespace {

// The search request; none when no search can be made.
std::optional<kits::HttpRequest> SearchRequest(int maxcount, int brand, long totalMs, long connectMs) {
    if (maxcount <= 0) return std::nullopt;
    std::string const base = Setting("VELMIRA_DEALER_URL", "");
    // No configured service means no search at all.
    if (base.empty()) {
        std::printf("Dealer search: no service set (VELMIRA_DEALER_URL)\n");
        return std::nullopt;
    }
    kits::HttpRequest request;
    request.url = DealerSearchUrl(base, brand, currentCoord.has_value(), currentCoord ? currentCoord->latitude : 0.0,
                                  currentCoord ? currentCoord->longitude : 0.0, maxcount);
    request.totalTimeoutMs = totalMs;
    request.connectTimeoutMs = connectMs;
    request.maxReplyBytes = kMaxReplyBytes;
    return request;
}

Array<SVLocationEntry*>* SearchResult(kits::HttpResponse const& reply, int maxcount) {
    // 400 is a client error like the rest.
    if (!reply.Replied() || reply.status >= 400) return nullptr;
    return ParseDealerReply(reply.body.data(), reply.body.size(), maxcount);
}

}  // namespace

Array<SVLocationEntry*>* SVLocation::GetNearestLocations(int maxcount, int brand) {
    std::optional<kits::HttpRequest> const request =
        SearchRequest(maxcount, brand, searchTimeoutMs_, connectTimeoutMs_);
    if (!request) return nullptr;
    // Blocks until the request ends.
    return SearchResult(kits::Perform(*request), maxcount);
}

bool SVLocation::StartNearestLocations(int maxcount, int brand) {
    // Any earlier search is dropped, even when no new one can start.
    search_.reset();
    std::optional<kits::HttpRequest> request = SearchRequest(maxcount, brand, searchTimeoutMs_, connectTimeoutMs_);
    if (!request) return false;
    // Kept so that the parse at completion uses the same count.
    searchCount_ = maxcount;
    search_ = std::make_unique<kits::AsyncRequest>(std::move(*request));
    return true;
}

bool SVLocation::NearestLocationsDone(Array<SVLocationEntry*>** result) {
    kits::HttpResponse reply;
    // False while pending or when no search was started. It is true exactly once per search,
    // because search_ is cleared right after.
    if (!search_ || !search_->Poll(&reply)) return false;
    search_.reset();
    Array<SVLocationEntry*>* found = SearchResult(reply, searchCount_);
    // With no place to put the result, the parsed entries are freed here.
    if (result) {
        *result = found;
    } else if (found) {
        ArrayReleaseClasses(*found);
        delete found;
    }
    return true;
}

void SVLocation::CancelNearestLocations() { search_.reset(); }

int SVLocation::CallContact(SVLocationEntry* entry) {
    if (!entry) return 0;
    // A number that cannot be dialled as it stands opens nothing.
    if (std::optional<std::string> const number = PhoneForUrl(ToUtf8(entry->phone1)))
        kits::CurrentUrlOpener().Open("tel:" + *number);
    return 1;
}

int SVLocation::ShowLocation(SVLocationEntry* entry) {
    if (!entry) return 0;
    std::string const lat = ToUtf8(entry->latitude);
    std::string const lng = ToUtf8(entry->longitude);
    // Latitude must lie within ±90 and longitude within ±180. Otherwise nothing opens, but 1 is
    // still returned.
    if (IsCoordinate(lat, 90.0) && IsCoordinate(lng, 180.0)) {
        // The trailing slash is stripped so the "/maps" path does not double it.
        std::string const map = WithoutTrailingSlash(Setting("VELMIRA_MAP_URL", kDefaultMapUrl));
        kits::CurrentUrlOpener().Open(map + "/maps?q=" + kits::PercentEncode(lat) + "," + kits::PercentEncode(lng));
    }
    return 1;
}

int SVLocation::AddContact(SVLocationEntry* entry) {
    if (!entry) return 0;
    kits::ContactPerson person;
    bool const organisation = person.SetOrganization(ToUtf8(entry->name));
    bool const address = person.AddWorkAddress(ToUtf8(entry->street), ToUtf8(entry->city), ToUtf8(entry->zip_code));
    person.SetMainPhone(ToUtf8(entry->phone1));  // not counted
    kits::ContactBook::Saved const saved =
        kits::ContactBook(FileInterfaceIPhone::WritableRoot() + "/Contacts").Add(person);
    // Returns 1 only when the organisation, the address and both save steps succeed.
    return organisation && address && saved.written && saved.renamed ? 1 : 0;
}

kits::LocationProvider* SVLocation::SetProvider(kits::LocationProvider* provider) {
    // Returns the previous provider so that a test can put it back.
    kits::LocationProvider* const old = testProvider;
    testProvider = provider;
    return old;
}

SVLocation::Clock SVLocation::SetClock(Clock clock) {
    Clock const old = clockNow;
    // An empty clock falls back to the monotonic one.
    clockNow = clock ? clock : kits::MonotonicSeconds;
    return old;
}

}  // namespace SelvaEngine
