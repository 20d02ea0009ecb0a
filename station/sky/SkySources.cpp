#include "SkySources.h"

namespace station {

void fillSkySources(std::array<SkySource, SkySourceCount>& s) {
    s[0] = {QStringLiteral("19:59:28"), 19.991, 40.73};                // Cygnus A
    s[1] = {QStringLiteral("05:34:32"), 5.575, 22.016};                // Taurus A
    s[2] = {QStringLiteral("12:30:49"), 12.5137, 12.3831};             // Virgo A
    s[3] = {QStringLiteral("23:23:25"), 23.39, 58.83};                 // Cassiopeia A
    s[4] = {QStringLiteral("17:45:12"), 17.768, -28.85};               // Sagittarius A
    s[5] = {QStringLiteral("12:29:06"), 12.485, 2.0524};               // 3C273
    s[6] = {QStringLiteral("23:09:04"), 23.151346666666665, 48.7066};  // FRB 20220912A
    s[7] = {QStringLiteral("05:08:03"), 5.134305553333333, 26.0605556}; // FRB 20201124A
}

} // namespace station
