#pragma once
// The address book: one vCard 3.0 file per saved person in a folder of its
// own, each under a new random name, written whole or not at all.

#include <string>

namespace kits {

class ContactPerson {
public:
    // Each is false for text that is not UTF-8 (nothing is then set).
    bool SetOrganization(std::string const& name);
    bool AddWorkAddress(std::string const& street, std::string const& city, std::string const& zip);
    bool SetMainPhone(std::string const& phone);

    // The card; every value escaped so it stays one value.
    std::string VCard() const;

private:
    std::string organization_;
    bool hasAddress_ = false;
    std::string street_, city_, zip_;
    std::string phone_;
};

class ContactBook {
public:
    explicit ContactBook(std::string folder) : folder_(std::move(folder)) {}

    struct Saved {
        bool written = false;  // the card's bytes reached the disk
        bool renamed = false;  // and took their final name
        std::string path;
    };
    Saved Add(ContactPerson const& person) const;

private:
    std::string folder_;
};

}  // namespace kits
