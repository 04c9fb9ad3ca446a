#pragma once

#include <QString>

#include <vector>

class IovGridServicesHost;
class TcxGridTableView;

// A page's grid layout store: its name (the files' prefix), the noun of its reset notice, the
// layout revision of this build and the setting that keeps the stored layout's revision.
struct TovGridStore {
    QString Name;
    QString Noun;
    QString Revision;
    QString RevisionSetting;
};

// The stores of the program's list pages.
const std::vector<TovGridStore>& GridStores();
// The store of the name (letter case ignored), or null.
const TovGridStore* FindGridStore(const QString& name);

// Saving and restoring the layouts of the list pages' grids, per store, in the folder
// "GridViews/" of the data folder: the store name followed by "View.dat" holds the layout,
// followed by "Filter.dat" the filter. A layout is restored only while the user may customise
// grids ("AdvancedGrids"), the defaults were not restored in this run, and its stored revision is
// empty or this build's; a stored layout of another revision is passed over with a notice, and
// the next save replaces it.
class TovGridLayouts {
public:
    explicit TovGridLayouts(IovGridServicesHost& host);

    QString Folder() const;
    QString ViewFileName(const QString& storeName) const;
    QString FilterFileName(const QString& storeName) const;

    void LoadGridView(TcxGridTableView& view, const QString& storeName, const QString& noun,
                      const QString& revision, const QString& revisionSetting);
    void LoadGridView(TcxGridTableView& view, const TovGridStore& store);
    // Writes both files (each to a temporary file renamed into place, so that a crash never
    // leaves half a layout) and the revision, whatever "AdvancedGrids" says. A file that cannot
    // be written is reported on standard error; false then.
    bool SaveGridView(TcxGridTableView& view, const QString& storeName, const QString& revision,
                      const QString& revisionSetting);
    bool SaveGridView(TcxGridTableView& view, const TovGridStore& store);

    // The notice shown when a stored layout has another revision.
    static QString ResetNotice(const QString& noun);

private:
    IovGridServicesHost& host_;
};
