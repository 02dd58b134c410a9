/*
 * Builds a vCard 3.0 card from a ContactPerson and saves it as a new file in a ContactBook folder.
 * The setters refuse text that is not strict UTF-8. VCard escapes each value and folds long lines,
 * and Add writes the card under a random hex name through the atomic writer. The organization
 * serves as both FN and ORG, and N is left empty.
 */
#include "contacts/Contacts.h"

#include <sys/random.h>

#include "crypto/Md5.h"
#include "files/AtomicFile.h"

namespace kits {

namespace {

// Strict UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool IsUtf8(std::string const& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto const b = static_cast<unsigned char>(s[i]);
        std::size_t n;
        unsigned long cp;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;  // the sequence runs past the end
        for (std::size_t k = 1; k <= n; ++k) {
            auto const c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            // Example: C3 A9 gives cp = (0x03 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Refuses overlong 3- and 4-byte forms, values past U+10FFFF and UTF-16 surrogates. The
        // lead-byte ranges already rule out overlong 2-byte forms.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// vCard text value: backslash, comma, semicolon and line ends escaped; other
// control characters dropped.
std::string Escape(std::string const& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char const c = s[i];
        if (c == '\\' || c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else if (c == '\r' || c == '\n') {
            // A CR LF pair becomes a single escaped newline, and so does a lone CR or LF.
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            out += "\\n";
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            out += c;
        }
    }
    return out;
}

// Lines longer than 75 bytes are folded, never inside a character.
std::string Line(std::string const& text) {
    std::string out;
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a byte that is not a UTF-8 continuation byte may start a folded line, so no
        // character is split.
        bool const starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // Folding at 70 leaves room for a 4-byte character, so a line ends by 73 bytes. The
        // continuation's leading space counts as its first byte.
        if (starts && run >= 70) {
            out += "\r\n ";
            run = 1;
        }
        out += text[i];
        ++run;
    }
    return out + "\r\n";
}

}  // namespace

bool ContactPerson::SetOrganization(std::string const& name) {
    if (!IsUtf8(name)) return false;
    organization_ = name;
    return true;
}

bool ContactPerson::AddWorkAddress(std::string const& street, std::string const& city, std::string const& zip) {
    if (!IsUtf8(street) || !IsUtf8(city) || !IsUtf8(zip)) return false;
    street_ = street;
    city_ = city;
    zip_ = zip;
    hasAddress_ = true;
    return true;
}

bool ContactPerson::SetMainPhone(std::string const& phone) {
    if (!IsUtf8(phone)) return false;
    phone_ = phone;
    return true;
}

std::string ContactPerson::VCard() const {
    // N is written empty, and the organization stands in as the formatted name.
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\n";
    card += Line("FN:" + Escape(organization_));
    card += Line("ORG:" + Escape(organization_));
    // ADR fields run pobox; extended; street; city; region; postal code; country, so region and
    // country stay empty.
    if (hasAddress_) card += Line("ADR;TYPE=WORK:;;" + Escape(street_) + ";" + Escape(city_) + ";;" + Escape(zip_) + ";");
    if (!phone_.empty()) card += Line("TEL;TYPE=VOICE,PREF:" + Escape(phone_));
    card += "END:VCARD\r\n";
    return card;
}

ContactBook::Saved ContactBook::Add(ContactPerson const& person) const {
    Saved saved;
    unsigned char random[16];
    // getrandom with flags 0 may wait until the kernel pool is ready. A short read counts as
    // failure, and nothing is written.
    if (!MakeFolders(folder_) || getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        return saved;
    // Sixteen random bytes give a 32-digit hex name, which makes a clash with an existing card
    // unlikely.
    saved.path = folder_ + "/" + LowerHex(random, sizeof random) + ".vcf";
    WriteOutcome const outcome = WriteFileAtomically(saved.path, person.VCard(), 0600);
    // written is true even when only the rename failed: the bytes were flushed, but the card has
    // no final name.
    saved.written = outcome != WriteOutcome::WriteFailed;
    saved.renamed = outcome == WriteOutcome::Written;
    return saved;
}

}  // namespace kits
