#pragma once
// The names forms reach each other by.
#include <string_view>

namespace zorpel::ui {

inline constexpr std::string_view kMainForm = "Dm_mdi";
inline constexpr std::string_view kConfigForm = "Config";
inline constexpr std::string_view kProgramsForm = "ExternalPgms";
inline constexpr std::string_view kLauncherForm = "Zipcont";
inline constexpr std::string_view kEditGameForm = "Editgame";
inline constexpr std::string_view kZipFilesForm = "Zipit";
inline constexpr std::string_view kViewerForm = "Viewwndo";
inline constexpr std::string_view kAboutForm = "Wadabout";
inline constexpr std::string_view kSecretForm = "Secret";  // the About box's hidden form
// Repeats the form name in infobox_layout, which show_wait_box searches for; change both together.
inline constexpr std::string_view kWaitBoxForm = "Infobox";

}  // namespace zorpel::ui
