#pragma once
// The hidden text field that carries keyboard input: limited (7 characters,
// capitals, ASCII only) or free (16 characters). Text is UTF-8; positions and
// lengths count characters.

#include <string>

class HiddenTextField {
public:
    static constexpr std::size_t kLimitedLength = 7;
    static constexpr std::size_t kFreeLength = 16;

    // Replaces `length` characters at `start` with `replacement` when allowed:
    // the change must start inside the limit and the text must stay within it.
    // In limited mode the replacement is upper-cased and must be ASCII.
    bool shouldChangeCharacters(std::size_t start, std::size_t length, std::string const& replacement);
    // Typing at the end and deleting the last character.
    bool Type(std::string const& text) { return shouldChangeCharacters(Length(), 0, text); }
    bool Backspace() { return Length() > 0 && shouldChangeCharacters(Length() - 1, 1, std::string()); }

    void setLimited(bool on) { limited = on; }
    bool isLimited() const { return limited; }
    std::size_t Limit() const { return limited ? kLimitedLength : kFreeLength; }
    std::size_t Length() const;
    std::string const& text() const { return text_; }
    void setText(std::string const& text) { text_ = text; }

    bool editing = false;

private:
    std::string text_;
    bool limited = true;
};
