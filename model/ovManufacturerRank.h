#pragma once

// The order of manufacturers by the user's ranks (the settings below "Rank\", one integer per
// manufacturer id, -1 for none): ranked manufacturers first by ascending rank, the unranked ones
// after them; equal ranks by name, compared code by code with letter case.

#include <QString>

struct TovRankedName {
    int Rank = -1;
    QString Name;
};

bool RankedBefore(const TovRankedName& a, const TovRankedName& b);

class TkpfSettings;

// Whether the user lets the manufacturer's products show (the rank setting "<id>chk", shown
// unless set false); every manufacturer shows without rank settings.
bool ManufacturerShown(TkpfSettings* rankSettings, int manufacturerId);
