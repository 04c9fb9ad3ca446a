#pragma once

#include <QString>

// The entry of the "Document Preview" page: it shows a local file or a web address. The page
// implements it; the shell finds the page by its class name "TPreviewPage".
class IovPreviewPageEntry {
public:
    virtual ~IovPreviewPageEntry() = default;
    virtual void Navigate(const QString& fileOrUrl) = 0;
};
