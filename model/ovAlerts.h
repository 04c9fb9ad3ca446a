#pragma once

// The kinds of desktop notice the program shows, by their index in the alert component, with the
// image each shows from the main window's 32-pixel list.
enum TovAlert {
    alForumNotice = 2,        // click: the forum web site
    alUpdatesAvailable = 3,   // click: the update wizard on the update found
    alLargeFonts = 5,         // click: the help on large fonts (help context 57)
    alOutdatedSystem = 6,     // no click action
    alStructureCacheError = 9 // no click action
};

inline constexpr int kAlertCount = 10;
// The help topic the large-fonts notice leads to.
inline constexpr int kLargeFontsHelpContext = 57;
inline constexpr int kAlertImages[kAlertCount] = {43, 24, 48, 67, 105, 115, 43, 110, 129, 43};
// Seconds a notice stays, and its transparency in percent.
inline constexpr int kAlertDuration = 15;
inline constexpr int kAlertTransparency = 10;
