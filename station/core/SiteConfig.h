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

// The NOAA space-weather service's anonymous FTP server and the place of its
// daily solar radio flux list.
inline constexpr const char* SolarFluxFtpHost = "ftp.swpc.noaa.gov";
inline constexpr int SolarFluxFtpPort = 21;
inline constexpr const char* SolarFluxFtpDirectory = "/pub/lists/radio";
inline constexpr const char* SolarFluxFtpFile = "rad.txt";
// Anonymous FTP asks for an e-mail address as password; this is the customary
// placeholder, not a secret.
inline constexpr const char* AnonymousFtpPassword = " guest@noaa.gov ";

} // namespace station::site
