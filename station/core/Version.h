/*
 * Version text of the installed program and the main window's caption.
 */
#pragma once
namespace station {

inline constexpr const char* InstalledVersion = "13.0.0";
inline constexpr const char* MainWindowCaption = "Sarvenholt 13.0.0  - 5 Aug 2026";

} // namespace station
