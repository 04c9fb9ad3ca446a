#include "model/ovManufacturerRank.h"

bool RankedBefore(const TovRankedName& a, const TovRankedName& b) {
    const bool rankedA = a.Rank != -1, rankedB = b.Rank != -1;
    if (rankedA != rankedB)
        return rankedA;
    if (rankedA && a.Rank != b.Rank)
        return a.Rank < b.Rank;
    return QString::compare(a.Name, b.Name, Qt::CaseSensitive) < 0;
}
