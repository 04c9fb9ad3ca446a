#pragma once

#include <QString>
#include <memory>
#include <vector>

// The back-and-forward history of displayed vehicles. An entry is a caption for menus and an
// opaque number (the vehicle id); the history owns its entries, oldest first, and has no limit.

class THistoryItem {
public:
    const QString& Caption() const { return caption_; }
    int Data() const { return data_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    void SetData(int data) { data_ = data; }

private:
    QString caption_;
    int data_ = 0;
};

class TkpfHistory {
public:
    // Drops every entry after the current one, appends an empty entry, makes it current and
    // returns it for the caller to fill.
    THistoryItem* Add();
    bool CanBack() const;
    bool CanForward() const;
    // Each returns the new current index; -1 when there are no entries.
    int Back();
    int Forward();
    int GetCount() const { return int(items_.size()); }
    // Raises the list-index error for an index outside 0 .. Count - 1.
    THistoryItem* GetItem(int index) const;
    int GetCurrentIndex() const { return currentIndex_; }
    // Raises the list-index error for an index outside 0 .. Count - 1 and keeps the current one.
    int SetCurrentIndex(int index);

private:
    std::vector<std::unique_ptr<THistoryItem>> items_;
    int currentIndex_ = -1;
};
