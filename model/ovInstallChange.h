#pragma once

#include <QString>

// What hub messages 120 to 170 carry about a custom installation project or one of its images;
// the sender owns it for the broadcast.
struct TInstallChange {
    // The new description (120, 140, 150, 170).
    QString Description;
    // The new project or image name (120, 140, 150, 170).
    QString Name;
    // The folder or file concerned: the new project folder (120), the deleted one (130), the
    // project folder under its old name (140), each ending with "/"; the new image file (150),
    // the removed one (160), the image file under its new name (170).
    QString Path;
};
