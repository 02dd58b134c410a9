// The showroom's dealer pages: search, list, detail and error.
#include <climits>
#include <cmath>
#include <cstdlib>

#include "GameData.h"
#include "Menu/MenuButton.h"
#include "Menu/MenuButtonDealer.h"
#include "Menu/MenuElements.h"
#include "Menu/ScrollTextBox.h"
#include "ModCarConfig.h"
#include "PaintCanvas.h"
#include "SVLocation.h"
#include "settings/Setting.h"

using SelvaEngine::String;
using SelvaEngine::SVLocationEntry;

namespace {

// The whole metres of a distance; anything not a sane number shows as 0.
int WholeMetres(double distance) {
    // The negated test also catches NaN, because every comparison with NaN is false, so negative
    // distances and NaN both come out as 0.
    if (!(distance >= 0.0)) return 0;
    // Values at or above INT_MAX clamp to INT_MAX so the cast cannot overflow; otherwise the value
    // is truncated, e.g. 1234.9 gives 1234.
    if (distance >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(distance);
}

}  // namespace

// Brand 3 reads the setting VELMIRA_HOME_URL_3; every other brand, not only 5, uses the _5 name.
// Each name's fallback URL is passed as the setting's default.
String ModCarConfig::HomePageUrl(int brand) {
    char const* const name = brand == 3 ? "VELMIRA_HOME_URL_3" : "VELMIRA_HOME_URL_5";
    char const* const fallback = brand == 3 ? "https://www.molvera.example/" : "https://www.tolvani.example/";
    return String(kits::Setting(name, fallback).c_str(), false);
}

bool ModCarConfig::IsPlainMailAddress(String const& address) {
    int at = -1;
    for (unsigned int i = 0; i < address.length; ++i) {
        unsigned short const c = address.buffer[i];
        // Controls, blanks and the characters that would end or extend a mailto URL.
        if (c <= 0x20 || c == 0x7F || c == '?' || c == '&' || c == '#' || c == '%' || c == ',' || c == ';' ||
            c == ':' || c == '/' || c == '\\' || c == '<' || c == '>' || c == '"' || c == '(' || c == ')')
            return false;
        if (c == '@') {
            if (at >= 0) return false;
            at = static_cast<int>(i);
        }
    }
    // At least one character must come before the '@'. An '@' at index 0 or no '@' at all leaves
    // at <= 0. At least one character must also follow it.
    if (at <= 0 || static_cast<unsigned int>(at) + 1 >= address.length) return false;
    // The domain needs a dot with something on both sides.
    for (unsigned int i = static_cast<unsigned int>(at) + 2; i + 1 < address.length; ++i)
        if (address.buffer[i] == '.') return true;
    return false;
}

// Called with the bits just added. Each dealer page points currentButtons at its own button set,
// and the detail page also prepares its buttons and text.
void ModCarConfig::DealerEntryActions(std::uint64_t added) {
    if (added & kDealerSearch) {
        searchDiscPhase = 0.0f;
        // Entering the search resets the disc animation and starts the location fix that
        // UpdateDealerPages polls each frame.
        location->StartLocation();
    }
    if (added & kDealerError) {
        currentButtons = errorButtons;
        errorBox->reInit();
    }
    if (added & kDealerList) currentButtons = dealerButtons;
    if (added & kDealerDetail) {
        currentButtons = dealerInfoButtons;
        // Clears a contact outcome left from an earlier dealer and runs its exit actions, so the
        // detail page never opens with a stale message.
        fader.status &= ~static_cast<std::uint64_t>(kContactAdded | kContactFailed);
        onStatusChange(0, kContactAdded | kContactFailed);
        SVLocationEntry const* entry = SelectedDealer();
        // With no dealer in the slot, the buttons and detail lines stay as they were. Otherwise
        // button 3 mails, 0 adds the contact, 2 calls (the phone number needs at least 4
        // characters) and 1 shows the location.
        if (!entry) return;
        (*dealerInfoButtons)[3]->setActive(IsPlainMailAddress(entry->email));
        (*dealerInfoButtons)[0]->setActive(true);
        (*dealerInfoButtons)[2]->setActive(entry->phone1.length >= 4);
        (*dealerInfoButtons)[1]->setActive(true);
        MakeDetailLines();
    }
    // After a contact is added, the add button is switched off so the contact cannot be added
    // twice. A failed state is cleared because only one outcome message shows.
    if (added & kContactAdded) {
        (*dealerInfoButtons)[0]->setActive(false);
        fader.status &= ~static_cast<std::uint64_t>(kContactFailed);
        onStatusChange(0, kContactFailed);
    }
}

// Per-frame logic of whichever dealer page is on. ms is the frame's length and drives the disc and
// the error box.
void ModCarConfig::UpdateDealerPages(float ms) {
    std::uint32_t const s = status();
    if (s & kDealerSearch) {
        if (backButton->wasPressed()) fader.requestPage(kMore, kDealerSearch);
        // At 0.005 per ms the disc advances one of its 8 frames every 200 ms.
        searchDiscPhase += 0.005f * ms;
        // Nothing is polled during a fade, so an outcome is never acted on mid-transition.
        if (status() & (kFadeIn | kFadeOut)) return;
        // The dealer search runs on the net kit's worker: the page keeps its
        // disc and its back button until the outcome is in.
        if (location->NearestLocationsPending()) {
            Array<SVLocationEntry*>* found = nullptr;
            // found is only handed on once the request is done. From then on ShowDealersOrError
            // owns it.
            if (location->NearestLocationsDone(&found)) ShowDealersOrError(found);
            return;
        }
        // An error and a fix in the same frame: the error wins.
        if (location->GetErrorCode() != 0) {
            location->StopLocation();
            fader.requestPage(kDealerError, kDealerSearch);
        } else if (location->LocationRetrieved() == 1) {
            location->StopLocation();
            if (!location->StartNearestLocations(4, GameData::current_brand)) ShowDealersOrError(nullptr);
        }
    } else if (s & kDealerList) {
        // Each of the four rows maps to the dealer with the same index. The first pressed row wins
        // and ends the frame, so back is not checked in that frame.
        for (int k = 0; k < 4; ++k) {
            if (!(*dealerButtons)[k]->wasPressed()) continue;
            AddAction("View Dealer Info ", false);
            selectedDealer = k;
            fader.requestPage(kDealerDetail, kDealerList);
            return;
        }
        if (backButton->wasPressed()) fader.requestPage(kMore, kDealerList);
    } else if (s & kDealerError) {
        errorBox->update(static_cast<int>(ms));
        // The page's own button and the back button both return to the more page.
        if ((*errorButtons)[0]->wasPressed()) fader.requestPage(kMore, kDealerError);
        if (backButton->wasPressed()) fader.requestPage(kMore, kDealerError);
    } else if (s & kDealerDetail) {
        SVLocationEntry* entry = SelectedDealer();
        // Back is checked before the null test, so the page can be left even when no dealer is
        // selected.
        if (backButton->wasPressed()) fader.requestPage(kDealerList, kDealerDetail);
        if (!entry) return;
        if ((*dealerInfoButtons)[0]->wasPressed()) {
            AddAction("Add Contact ", false);
            // The outcome sets one of two status bits, which the entry actions and
            // drawDealerDetails act on.
            fader.add(location->AddContact(entry) ? kContactAdded : kContactFailed);
        }
        if ((*dealerInfoButtons)[1]->wasPressed()) {
            AddAction("Show Location ", false);
            location->ShowLocation(entry);
        }
        // The address is checked again at press time, so the mail request only ever carries an
        // address that passes IsPlainMailAddress.
        if ((*dealerInfoButtons)[3]->wasPressed() && IsPlainMailAddress(entry->email)) {
            AddAction("Email Dealer ", false);
            // Any pending mail strings are deleted and nulled first, so the three new strings
            // replace them without leaking. The sendEmail flag then marks the request.
            for (String** s : {&GameData::sendEmailSubject, &GameData::sendEmailBodyText, &GameData::sendEmailTo}) {
                delete *s;
                *s = nullptr;
            }
            GameData::sendEmailSubject = new String(Text(47), false);
            GameData::sendEmailBodyText = new String(Text(48), false);
            GameData::sendEmailTo = new String(entry->email, false);
            GameData::sendEmail = true;
        }
        if ((*dealerInfoButtons)[2]->wasPressed()) {
            AddAction("Call Dealer ", false);
            location->CallContact(entry);
        }
    }
}

// The index is bounds-checked against the current list, so a selectedDealer left over from a
// larger earlier search yields null.
SVLocationEntry* ModCarConfig::SelectedDealer() const {
    if (!dealers || selectedDealer < 0 || static_cast<unsigned int>(selectedDealer) >= dealers->length) return nullptr;
    return (*dealers)[selectedDealer];
}

// Deletes every entry and then the array. dealers is nulled, so a second call does nothing.
void ModCarConfig::FreeDealers() {
    if (!dealers) return;
    ArrayReleaseClasses(*dealers);
    delete dealers;
    dealers = nullptr;
}

void ModCarConfig::ShowDealersOrError(Array<SVLocationEntry*>* found) {
    if (createDealerButtons(found)) {
        // Instead of requestPage, the search bit is swapped for the list bit directly and the
        // entry actions run at once.
        fader.status = (fader.status & ~static_cast<std::uint64_t>(kDealerSearch)) | kDealerList;
        onStatusChange(kDealerList, kDealerSearch);
    } else {
        fader.requestPage(kDealerError, kDealerSearch);
    }
}

// Takes ownership of found and replaces the previous list. It fails when found is null or empty,
// or when its first entry has a negative distance, which marks an empty slot.
bool ModCarConfig::createDealerButtons(Array<SVLocationEntry*>* found) {
    FreeDealers();
    dealers = found;
    if (!dealers || dealers->length == 0 || (*dealers)[0]->distance < 0.0) return false;
    // All four rows are always refilled. Slots past the list's end, or with a negative distance,
    // are blanked and disabled; for example, with two dealers rows 2 and 3 are cleared.
    for (unsigned int i = 0; i < 4; ++i) {
        MenuButtonDealer* row = static_cast<MenuButtonDealer*>((*dealerButtons)[int(i)]);
        SVLocationEntry const* entry = i < dealers->length ? (*dealers)[int(i)] : nullptr;
        // Below 0 is an empty slot; an unknown distance (NaN) is a dealer without its distance text.
        if (entry && !(entry->distance < 0.0)) {
            String const distance =
                std::isnan(entry->distance) ? String() : String(WholeMetres(entry->distance)) + String(" m", false);
            row->setData(int(i), entry->name, entry->street + String(", ", false) + entry->city, distance);
            row->setActive(true);
        } else {
            row->setData(int(i), String(), String(), String());
            row->setActive(false);
        }
    }
    return true;
}

void ModCarConfig::FreeDetailLines() {
    for (Array<String*>*& lines : detailLines) {
        if (!lines) continue;
        MenuElements::freeLines(lines);
        delete lines;
        lines = nullptr;
    }
}

// The detail page's blocks, wrapped once when the page is entered.
void ModCarConfig::MakeDetailLines() {
    // The previous dealer's lines are freed first. With no dealer all four stay null, and
    // drawDealerDetails draws nothing.
    FreeDetailLines();
    SVLocationEntry const* entry = SelectedDealer();
    if (!entry) return;
    int const m = MenuElements::hp(25);
    // The wrap width leaves out 17% of the canvas width plus a margin on each side. For example, a
    // 1000-wide canvas with m = 20 gives 1000 - 170 - 40 = 790.
    int const w = canvas->GetWidth() - static_cast<int>(static_cast<float>(canvas->GetWidth()) * 0.17f) - 2 * m;
    String const blocks[4] = {entry->name, entry->street, entry->city + String(", ", false) + entry->zip_code,
                              entry->phone1 + String(" ", false)};
    for (int k = 0; k < 4; ++k) {
        detailLines[k] = new Array<String*>();
        MenuElements::getLineArray(canvas, textFont, blocks[k], w, detailLines[k]);
    }
}

// Draws the blocks stacked from y1 down: the name, a separator, street and city/zip back to back,
// then the phone number, with a spare text line between groups.
void ModCarConfig::drawDealerDetails(float alpha) {
    if (!detailLines[0]) return;
    int const a = static_cast<int>(alpha * 255.0f);
    int const W = canvas->GetWidth();
    int const H = canvas->GetHeight();
    int const m = MenuElements::hp(25);
    int const lh = canvas->GetTextHeight(textFont);
    int const x = static_cast<int>(static_cast<float>(W) * 0.17f * 0.5f) + m;
    int const w = W - static_cast<int>(static_cast<float>(W) * 0.17f) - 2 * m;
    int const halfInset = static_cast<int>(static_cast<float>(H) * 0.15f * 0.5f);
    // Draws one wrapped block and returns its height, its line count times the text height, which
    // the next block's y builds on.
    auto draw = [&](Array<String*> const* lines, int y) {
        canvas->SetColor(255, 255, 255, static_cast<unsigned char>(a));
        MenuElements::drawLines(canvas, textFont, lines, x, y, 0, static_cast<int>(lines->length), a, a, false, w, a);
        return static_cast<int>(lines->length) * lh;
    };
    int const y1 = MenuElements::hp(72) + m + lh + halfInset;
    int const y2 = y1 + draw(detailLines[0], y1) + lh;
    canvas->SetColor(255, 255, 255, static_cast<unsigned char>(a));
    canvas->DrawImage2D(imgSeparator, x, y2, w, ImageH(imgSeparator), 0, 0, 0);
    int const y3 = y2 + lh;
    int const y4 = y3 + draw(detailLines[1], y3);
    int const y5 = y4 + draw(detailLines[2], y4) + lh;
    draw(detailLines[3], y5);
    std::uint32_t const s = status();
    if (s & (kContactAdded | kContactFailed)) {
        bool const added = (s & kContactAdded) != 0;
        String const& text = added ? contactAddedText : contactFailedText;
        // Green for an added contact, red for a failed one.
        canvas->SetColor(added ? 0 : 255, added ? 255 : 0, 0, static_cast<unsigned char>(a));
        // The text is right-aligned so it ends m short of the box's right edge at W - 0.085 W.
        int const tx = static_cast<int>(static_cast<float>(W) * 0.17f * 0.5f) - m + W -
                       static_cast<int>(static_cast<float>(W) * 0.17f) - canvas->GetTextWidth(textFont, text);
        int const ty = H - static_cast<int>(static_cast<float>(H) * 0.15f) + halfInset - MenuElements::hp(110) - m - lh;
        canvas->DrawString(textFont, text, tx, ty, false);
    }
}

// The headline is drawn on every dealer page. Each status bit then adds its own page's box and
// content independently.
void ModCarConfig::DrawDealerPages(float alpha) {
    std::uint32_t const s = status();
    MenuElements::drawHeadline(headlineFont, dealerHeadline, alpha);
    if (s & kDealerSearch) {
        MenuElements::drawRoundBoxBig(alpha);
        // The disc frame is the integer part of the phase modulo 8.
        MenuElements::drawLoadingDisc(canvas, alpha, textFont, searchCaption,
                                      static_cast<short>(static_cast<int>(searchDiscPhase) % 8), 0);
    }
    if (s & kDealerError) errorBox->draw(alpha);
    if (s & kDealerList) MenuElements::drawRoundBoxBig(alpha);
    if (s & kDealerDetail) {
        MenuElements::drawRoundBoxSmall(alpha);
        drawDealerDetails(alpha);
    }
}
