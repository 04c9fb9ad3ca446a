#pragma once

#include <QString>

#include <utility>
#include <vector>

class QTreeWidgetItem;

// Folder paths (each ending with "/") with the tree node that stands for each, in the order they
// were recorded; a path is found by exact comparison, as the file system tells folders apart.
class TFolderNodeList {
public:
    struct TEntry {
        QString Path;
        QTreeWidgetItem* Node;
    };

    QTreeWidgetItem* Find(const QString& path) const;
    bool Contains(const QString& path) const { return Find(path) != nullptr; }
    // The first path recorded for the node; empty when none is.
    QString PathOf(const QTreeWidgetItem* node) const;
    int CountOf(const QTreeWidgetItem* node) const;
    // Records the path for the node, replacing an entry of the same path.
    void Add(const QString& path, QTreeWidgetItem* node);
    void Remove(const QString& path);
    // Forgets every path of the node.
    void RemoveNode(const QTreeWidgetItem* node);
    void Rename(const QString& oldPath, const QString& newPath);
    void Clear() { entries_.clear(); }
    int Count() const { return int(entries_.size()); }
    const std::vector<TEntry>& Entries() const { return entries_; }

private:
    std::vector<TEntry> entries_;
};

// What the installs frames of the pages read of a category frame that shows custom installation
// projects: the project folders with their nodes. The custom installs frame and the vehicle
// categories frame implement it.
class IInstallCategories {
public:
    virtual ~IInstallCategories() = default;
    virtual const TFolderNodeList& GetProjectPaths() const = 0;
};
