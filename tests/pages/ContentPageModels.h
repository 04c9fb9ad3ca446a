#pragma once

// The models the document and product pages read, as the vehicle information page's tests make
// them over a session on the in-process test server, with the document paths fetching from the
// server's download site, and the list pages' services over them. Previews, opened addresses,
// reports, category selections and errors are recorded.

#include "shell/pagebase/ovPageServices.h"
#include "tests/pages/VehicleInfoModels.h"
#include "tests/support/QStringPrinter.h"

#include <QStringList>

class TContentPageModels : public TVehicleInfoModels {
public:
    // The administrator may edit, and so print the lists.
    explicit TContentPageModels(const char* user = kAdmin, const char* password = kAdminPassword);

    TPageServices Services();
    QString DataFolder() { return GetDataFolder(); }

    QStringList OpenedUrls;
    QStringList SelectedCategories;
};

// The list pages' services over the vehicle information page's models.
TPageServices ListServicesOf(TVehicleInfoModels& models);
