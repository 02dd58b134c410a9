#pragma once
// What the share screen posts: a text and, for a screenshot, a picture (its
// JPEG bytes).

#include <optional>
#include <string>
#include <vector>

class ShareContent {
public:
    ShareContent() = default;
    ShareContent(std::string text, std::optional<std::vector<unsigned char>> image)
        : shareImage(std::move(image)), shareText(std::move(text)) {}

    std::optional<std::vector<unsigned char>> shareImage;
    std::string shareText;

    // The picture, or null for a text-only share.
    std::vector<unsigned char> const* image() const { return shareImage ? &*shareImage : nullptr; }
};
