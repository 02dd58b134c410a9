#pragma once
// Form posts: url-encoded when only text goes along, multipart when a file
// does. The boundary never occurs in any part.

#include <string>
#include <vector>

#include "net/Http.h"

namespace social {

struct FormField {
    FormField(std::string n, std::string v, std::string file = "", std::string type = "image/jpeg")
        : name(std::move(n)), value(std::move(v)), fileName(std::move(file)), contentType(std::move(type)) {}
    std::string name;
    std::string value;     // the text, or the file's bytes
    std::string fileName;  // non-empty: the part is a file
    std::string contentType;
};

kits::HttpRequest FormPost(std::string const& url, std::vector<FormField> const& fields, long timeoutMs = 60000);

}  // namespace social
