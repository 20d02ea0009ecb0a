/*
 * These tests check the identity-text filter and the receiver listing. listReceiver writes to the
 * console held by the active services, so the test installs a tmpfile as the console through
 * ScopedServices and reads the bytes back.
 */
#include "platform/core/Services.h"
#include "platform/core/Console.h"
#include "platform/core/SyntheticReceiver.h"
#include "station/core/ReceiverIdentity.h"

#include <gtest/gtest.h>

using station::isAcceptableIdentityText;

// Printable ASCII is accepted, including the empty string. Rejected are '?', control bytes, tab,
// DEL (0x7f) and bytes above 0x7f, such as the two UTF-8 bytes of an accented letter.
TEST(ReceiverIdentity, PrintableAsciiExceptQuestionMark) {
    for (const char* ok : {"Generic RTL2832U OEM", "ezcap USB 2.0 DVB-T/DAB/FM dongle", "Realtek",
                           "RTL2838UHIDIR", "Prod-uct_1 (rev 1)", "", "NooElec NESDR SMArt v5"})
        EXPECT_TRUE(isAcceptableIdentityText(ok)) << ok;
    for (const char* bad : {"bad?name", "ctl\x01", "caf\xc3\xa9", "tab\there", "\x7f"})
        EXPECT_FALSE(isAcceptableIdentityText(bad)) << bad;
}

TEST(ReceiverIdentity, ListingPrintsCountThenFourLines) {
    std::FILE* out = std::tmpfile();
    platform::Services s;
    s.console = out;
    auto scope = std::make_unique<platform::ScopedServices>(s);
    platform::SyntheticReceiver none;
    auto empty = station::listReceiver(none, 0);
    EXPECT_EQ(empty.count, 0u);
    platform::SyntheticReceiver one({{"Generic RTL2832U OEM", "Realtek", "RTL2838UHIDIR", "00000001"}});
    auto r = station::listReceiver(one, 0);
    // Resetting the scope removes the tmpfile from the services before it is read and closed.
    scope.reset();
    EXPECT_EQ(r.product, "RTL2838UHIDIR");
    std::rewind(out);
    char buf[256] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, out);
    std::fclose(out);
    // The empty receiver yields just "0". The second call adds "1" and then the four identity
    // fields, each on its own line.
    EXPECT_EQ(std::string(buf, n), "0\n1\nGeneric RTL2832U OEM\nRealtek\nRTL2838UHIDIR\n00000001\n");
}
