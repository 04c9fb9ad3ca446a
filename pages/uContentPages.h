#pragma once

#include "pages/info/ovVehicleInfoContext.h"

class TMainForm;

// Adds the rows of the content pages to the program's page table; the program's main does it
// before the main window is made.
void RegisterContentPages();

// What the vehicle information page takes from the main window it lives in and from its
// application data module.
TVehicleInfoContext MainWindowVehicleInfoContext(TMainForm& main);
