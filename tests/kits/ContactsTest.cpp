// Contact fields take UTF-8 only; a card's values stay single values.
#include <gtest/gtest.h>

#include "contacts/Contacts.h"

namespace {

// Each case runs through two setters on a fresh person, so a value refused by one setter cannot
// affect the other's result.
TEST(ContactPerson, TakesOnlyUtf8) {
    struct Case {
        char const* text;
        bool taken;
    } const cases[] = {
        {"Autohaus", true},           {"M\xC3\xBCller", true},   {"\xF0\x9F\x9A\x97", true},
        {"\xC3", false},              {"\xC0\xAF", false},       {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},  {"a\x80", false},          {"\xE2\x82", false},
    };
    for (Case const& c : cases) {
        kits::ContactPerson p;
        EXPECT_EQ(p.SetOrganization(c.text), c.taken) << c.text;
        EXPECT_EQ(p.AddWorkAddress("s", c.text, "z"), c.taken) << c.text;
    }
}

TEST(ContactPerson, CardEscapesSpecialsAndOmitsMissingParts) {
    kits::ContactPerson p;
    // The expected card shows each separator and the backslash escaped, the CRLF turned into an
    // escaped n, and the control byte dropped. FN is filled from the organization because no name
    // is set, and N stays as empty parts.
    p.SetOrganization("A;B,C\\D\r\nE\x01");
    EXPECT_EQ(p.VCard(),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:A\\;B\\,C\\\\D\\nE\r\nORG:A\\;B\\,C\\\\D\\nE\r\nEND:VCARD\r\n");
}

}  // namespace
