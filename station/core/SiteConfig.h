#pragma once
// Addresses of the outside world, each defined once.
namespace station::site {

// Root of the maker's web site, shown to the user by the update check.
inline constexpr const char* MakerSiteUrl = "https://www.sarvenholt.org/";
// The version file of the update check.
inline constexpr const char* VersionFileUrl = "https://www.sarvenholt.org/sarvenholt_version.txt";
// The public address the start-up probe tries to reach.
inline constexpr const char* InternetProbeUrl = "https://www.sarvenholt.org/";
// Contact line of the not-properly-installed receiver message.
inline constexpr const char* MakerContact = "support@sarvenholt.org";

} // namespace station::site
