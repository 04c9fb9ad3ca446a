#include "model/ovManufacturerRank.h"

#include "foundation/kpfSettings.h"

// Whether a rank exists is settled first, since -1 compared as a number would come before every
// real rank: 3 precedes -1 here. Two unranked names go straight to the name comparison.
bool RankedBefore(const TovRankedName& a, const TovRankedName& b) {
    const bool rankedA = a.Rank != -1, rankedB = b.Rank != -1;
    if (rankedA != rankedB)
        return rankedA;
    if (rankedA && a.Rank != b.Rank)
        return a.Rank < b.Rank;
    return QString::compare(a.Name, b.Name, Qt::CaseSensitive) < 0;
}

bool ManufacturerShown(TkpfSettings* rankSettings, int manufacturerId) {
    return !rankSettings ||
           rankSettings->ReadBool(QString::number(manufacturerId) + QStringLiteral("chk"), true);
}
