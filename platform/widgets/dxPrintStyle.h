#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class TRegistry;

// Lengths on paper are in thousandths of an inch, as the program's print settings keep them.

// The three titles of a page header or footer. The macros "[Page #]", "[Total Pages]",
// "[Page # of Pages #]" and "[Date Printed]" are replaced when a page is printed.
struct TdxPageTitles {
    QString LeftTitle;
    QString CenterTitle;
    QString RightTitle;
    Qt::Alignment LeftAlignment = Qt::AlignVCenter;
    Qt::Alignment CenterAlignment = Qt::AlignVCenter;
    Qt::Alignment RightAlignment = Qt::AlignVCenter;
    QFont Font;
    bool IsEmpty() const {
        return LeftTitle.isEmpty() && CenterTitle.isEmpty() && RightTitle.isEmpty();
    }
};

enum TdxBackgroundMode { bmNone, bmPicture };

// The page of a report: paper, orientation, margins, the header and footer distances from the
// paper's edges, the page header and footer titles and the page background.
struct TdxPrinterPage {
    QSize PaperSize{8500, 11000};
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    int MarginLeft = 500;
    int MarginTop = 500;
    int MarginRight = 500;
    int MarginBottom = 500;
    int Header = 200;
    int Footer = 200;
    TdxPageTitles PageHeader;
    TdxPageTitles PageFooter;
    TdxBackgroundMode BackgroundMode = bmNone;
    QImage BackgroundPicture;

    // The paper's size as it lies in its orientation.
    QSize OrientedPaperSize() const;
};

// A page setup that cannot be read back; nothing of it was applied.
class EPrintStyleError : public Exception {
public:
    using Exception::Exception;
};

// The page setup as stored text (paper, orientation, margins, distances, titles and their fonts,
// background mode; not the picture), and back. Reading checks the whole text first.
QByteArray PrinterPageToJson(const TdxPrinterPage& page);
void PrinterPageFromJson(TdxPrinterPage& page, const QByteArray& data);
// The page setup in a registry key the caller has opened, and back; missing values keep the page's.
void SavePrinterPage(const TdxPrinterPage& page, TRegistry& registry);
void LoadPrinterPage(TdxPrinterPage& page, TRegistry& registry);

// A named page setup that reports can share.
class TdxPrintStyle {
public:
    explicit TdxPrintStyle(const QString& name) : name_(name) {}
    const QString& Name() const { return name_; }
    TdxPrinterPage& PrinterPage() { return page_; }
    const TdxPrinterPage& PrinterPage() const { return page_; }

private:
    QString name_;
    TdxPrinterPage page_;
};

// The print styles of the program and the current one; they are stored in one file.
class TdxPrintStyleManager {
public:
    TdxPrintStyle* AddStyle(const QString& name);
    int StyleCount() const { return int(styles_.size()); }
    TdxPrintStyle* Style(int index) const { return styles_.at(size_t(index)).get(); }
    TdxPrintStyle* FindStyle(const QString& name) const;
    TdxPrintStyle* CurrentStyle() const { return current_; }
    void SetCurrentStyle(TdxPrintStyle* style) { current_ = style; }

    // Writes the styles to the file through a temporary file renamed into place. Raises
    // EPrintStyleError when the file cannot be written.
    void SaveToFile(const QString& fileName) const;
    // Reads the styles of the file into the styles of the same names and makes the file's
    // current style current. Raises EPrintStyleError for a file that cannot be read; then no
    // style has changed.
    void LoadFromFile(const QString& fileName);

private:
    std::vector<std::unique_ptr<TdxPrintStyle>> styles_;
    TdxPrintStyle* current_ = nullptr;
};

// The page titles with their macros replaced for one page.
QString ExpandPrintMacros(const QString& text, int page, int pages, const QDateTime& printed);
