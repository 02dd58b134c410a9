// Counting actions in the running session, the store record and the device model.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cstring>
#include <string>

#include "MVStat.h"
#include "StatFixture.h"
#include "TempDir.h"

namespace {

using stat_test::gNow;
using MVStatSession = stat_test::StatFixture;

// Seven calls give five entries: A's repeats raise its count to 3 rather than adding entries, and
// entries keep the order of first use.
TEST_F(MVStatSession, CountsActionsInOrderOfFirstUseAndCutsLongNames) {
    gNow = 1000;
    MVStat::initAndStartWithAppCode("0123456789abcdef0123456789abcdef");
    std::string const name45(45, 'x');
    std::string const name40(40, 'y');
    MVStat_addAction("A");
    MVStat_addAction("B");
    MVStat_addAction("A");
    MVStat_addAction("A");
    // 45 characters are cut to 40, while a name of exactly 40 is kept whole, so 40 characters is
    // the limit.
    MVStat_addAction(name45.c_str());
    MVStat_addAction(name40.c_str());
    // 41 two-byte letters: cut by characters, never inside one.
    std::string umlauts;
    for (int i = 0; i < 41; ++i) umlauts += "\xC3\xA4";
    MVStat_addAction(umlauts.c_str());

    auto const& acts = MVStat::CurrentSession().actArray;
    ASSERT_EQ(acts.size(), 5u);
    EXPECT_EQ(acts[0].name(), "A");
    EXPECT_EQ(acts[0].count(), 3);
    EXPECT_EQ(acts[1].name(), "B");
    EXPECT_EQ(acts[1].count(), 1);
    EXPECT_EQ(acts[2].name(), std::string(40, 'x'));
    EXPECT_EQ(acts[3].name(), name40);
    // Forty two-byte letters make 80 bytes, so substr(0, 80) is the expected cut.
    EXPECT_EQ(acts[4].name(), umlauts.substr(0, 80));
    EXPECT_EQ(MVStat::CurrentSession().sStart, 1000);
}

// The action before init and the one after end are dropped. The second end at 9000 leaves sEnd at
// 7000, so only the first end counts.
TEST_F(MVStatSession, ActionsOutsideASessionAreDroppedAndEndHappensOnce) {
    MVStat_addAction("before");
    gNow = 5000;
    MVStat::initAndStartWithAppCode("code");
    MVStat_addAction("during");
    gNow = 7000;
    MVStat::end();
    gNow = 9000;
    MVStat::end();
    MVStat_addAction("after");
    EXPECT_FALSE(MVStat::IsRunning());
    EXPECT_EQ(MVStat::CurrentSession().sEnd, 7000);
    ASSERT_EQ(MVStat::CurrentSession().actArray.size(), 1u);
    EXPECT_EQ(MVStat::CurrentSession().actArray[0].name(), "during");
}

TEST(SessionRecord, RoundTripsAndEmptyRecordIs41Bytes) {
    SessionStruct empty;
    EXPECT_EQ(empty.record().size(), SessionStruct::kEmptyRecordSize);

    SessionStruct s;
    s.sID = 7;
    s.sStart = 1700000000123;
    s.sEnd = 1700000099999;
    s.geoDataAvailable = true;
    s.lLat = 48.137;
    s.lLon = -11.575;
    s.addAction("Start Game Music");
    s.addAction("Stra\xC3\x9F" "e");
    s.addAction("Start Game Music");
    std::string const bytes = s.record();
    // The empty record is 41 bytes, and each distinct action adds a 4-byte length, its name and a
    // 4-byte count. Start Game Music has 16 bytes and Straße 7 in UTF-8, and the repeated action
    // adds nothing.
    EXPECT_EQ(bytes.size(), 41u + (4 + 16 + 4) + (4 + 7 + 4));

    SessionStruct back;
    ASSERT_EQ(back.setWithData(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size()), bytes.size());
    EXPECT_EQ(back.sID, 7);
    EXPECT_EQ(back.sStart, s.sStart);
    EXPECT_EQ(back.sEnd, s.sEnd);
    EXPECT_TRUE(back.geoDataAvailable);
    // The doubles are compared exactly, so the round trip must keep every bit of the coordinates.
    EXPECT_EQ(back.lLat, 48.137);
    EXPECT_EQ(back.lLon, -11.575);
    ASSERT_EQ(back.actArray.size(), 2u);
    EXPECT_EQ(back.actArray[0].count(), 2);
    EXPECT_EQ(back.actArray[1].name(), "Stra\xC3\x9F" "e");
}

TEST(SessionRecord, ReaderRefusesRecordsThatDoNotFit) {
    SessionStruct s;
    s.sStart = 1;
    s.addAction("name");
    std::string const whole = s.record();
    // Offset 41 is just past the 41-byte header, where the first name length sits; offset 37 holds
    // the header's last four bytes, the action count.
    auto lengthAt = [](std::string bytes, int32_t len) {
        std::memcpy(&bytes[41], &len, 4);  // the first name length
        return bytes;
    };
    auto countTo = [](std::string bytes, int32_t n) {
        std::memcpy(&bytes[37], &n, 4);
        return bytes;
    };
    std::string const cases[] = {
        whole.substr(0, whole.size() - 1),  // truncated tail
        whole.substr(0, 20),                // truncated header
        lengthAt(whole, 0x7fffffff),        // huge name length
        lengthAt(whole, -1),                // negative name length
        countTo(whole, -3),                 // negative action count
        countTo(whole, 0x10000000),         // absurd action count
    };
    for (std::string const& bytes : cases) {
        SessionStruct back;
        back.sID = 99;
        // A refused record returns 0 and must not be partly applied: sID set to 99 beforehand
        // stays 99.
        EXPECT_EQ(back.setWithData(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size()), 0u);
        EXPECT_EQ(back.sID, 99);
    }
}

TEST(DeviceModel, PhoneModelSettingElseMachineField) {
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    struct Case {
        char const* setting;
        std::string expected;
    } const cases[] = {
        {"iPhone1,1", "iPhone1,1"}, {"iPad2,1", "iPad2,1"}, {"i386", "i386"},
        {"iPhone", u.machine},      {"laptop", u.machine},  {"", u.machine},
    };
    // Full model names such as iPhone1,1, iPad2,1 and i386 are used as given; a bare iPhone, other
    // text or an empty setting falls back to uname's machine field.
    for (Case const& c : cases) {
        testing_support::ScopedEnv env("VELMIRA_DEVICE", c.setting);
        EXPECT_EQ(DeviceModel(), c.expected) << c.setting;
        SelvaEngine::String const s = GetDevice();
        // GetSVChar hands back a new array that the caller must free with delete[].
        char* text = s.GetSVChar();
        EXPECT_EQ(std::string(text), c.expected);
        delete[] text;
    }
}

}  // namespace
