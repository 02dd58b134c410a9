// The settings file reader on arbitrary bytes. What it reads is the file's
// object when the file holds one, else nothing; a change written back keeps
// every other value as it was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzEdits.h"
#include "files/AtomicFile.h"
#include "prefs/Prefs.h"

namespace {

using fuzz_support::Check;
using nlohmann::json;

// Each value as the getters see it.
void CheckSeen(kits::Prefs const& prefs, json const& object) {
    for (auto const& [key, value] : object.items()) {
        auto const text = prefs.GetString(key);
        auto const number = prefs.GetInt(key);
        auto const flag = prefs.GetBool(key);
        Check(text.has_value() == value.is_string() && (!text || *text == value.get<std::string>()));
        Check(number.has_value() == value.is_number_integer());
        Check(!number || (value.is_number_unsigned() ? static_cast<unsigned long long>(*number) == value.get<unsigned long long>()
                                                     : *number == value.get<long long>()));
        Check(flag.has_value() == value.is_boolean() && (!flag || *flag == value.get<bool>()));
    }
}

json Written(std::string const& path) {
    std::string bytes;
    Check(kits::ReadWholeFile(path, &bytes));
    json const parsed = json::parse(bytes, nullptr, false);
    Check(parsed.is_object());
    return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string const bytes(reinterpret_cast<char const*>(data), size);
    std::string const path = fuzz_support::PutFile(fuzz_support::ScratchFolder() + "/prefs.json", bytes);
    json expected = json::parse(bytes, nullptr, false);
    if (!expected.is_object()) expected = json::object();

    kits::Prefs prefs(path);
    CheckSeen(prefs, expected);
    // The first key goes, a new one comes: the rest is written as it was read.
    if (!expected.empty()) {
        std::string const first = expected.begin().key();
        Check(prefs.Remove(first));
        expected.erase(first);
    }
    Check(prefs.SetInt("fuzz.count", -7));
    expected["fuzz.count"] = -7;
    Check(Written(path) == expected);
    kits::Prefs const again(path);
    CheckSeen(again, expected);
    return 0;
}
