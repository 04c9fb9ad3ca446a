/*
 * Keeps folder paths paired with tree nodes in one vector that each lookup scans from the front. A
 * path has at most one entry after Add, while a node may own several, so removing by path and
 * removing by node are separate operations.
 */
#include "shell/interfaces/ovInstallCategories.h"

#include <algorithm>

QTreeWidgetItem* TFolderNodeList::Find(const QString& path) const {
    for (const TEntry& entry : entries_)
        if (entry.Path == path)
            return entry.Node;
    return nullptr;
}

QString TFolderNodeList::PathOf(const QTreeWidgetItem* node) const {
    for (const TEntry& entry : entries_)
        if (entry.Node == node)
            return entry.Path;
    return {};
}

int TFolderNodeList::CountOf(const QTreeWidgetItem* node) const {
    return int(std::count_if(entries_.begin(), entries_.end(),
                             [node](const TEntry& entry) { return entry.Node == node; }));
}

// Recording a known path again moves it to the end of the order, since its old entry goes first.
void TFolderNodeList::Add(const QString& path, QTreeWidgetItem* node) {
    Remove(path);
    entries_.push_back({path, node});
}

void TFolderNodeList::Remove(const QString& path) {
    std::erase_if(entries_, [&](const TEntry& entry) { return entry.Path == path; });
}

void TFolderNodeList::RemoveNode(const QTreeWidgetItem* node) {
    std::erase_if(entries_, [node](const TEntry& entry) { return entry.Node == node; });
}

// Changes the path in place, so the entry keeps its position and node; paths below the old folder
// stay as they are.
void TFolderNodeList::Rename(const QString& oldPath, const QString& newPath) {
    for (TEntry& entry : entries_)
        if (entry.Path == oldPath)
            entry.Path = newPath;
}
