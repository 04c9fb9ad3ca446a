/*
 * Turns page setups into JSON and back, and stores them either as one registry value or as a file
 * of named styles. Both routes share PageToObject and PageFromObject, so a new page field has to
 * be added to both of these to survive a round trip. Reading is strict: a missing key, a wrong
 * type or a number out of range ends in Unreadable, which throws EPrintStyleError. New pages are
 * built as copies and assigned only after they have parsed. ExpandPrintMacros stands apart and
 * serves the printing of titles.
 */
#include "platform/widgets/dxPrintStyle.h"

#include "platform/base/SafeFiles.h"
#include "platform/registry/Registry.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

// Written as the file's "format" and compared exactly on loading, so changing it makes style files
// already saved unreadable.
const QString kStylesFormat = QStringLiteral("SelfixPrintStyles");

[[noreturn]] void Unreadable() {
    throw EPrintStyleError(QStringLiteral("The stored print settings cannot be read."));
}

// Accepts only a whole number from low to high, both included. A missing key yields an undefined
// value and fails isDouble. For 8500.5 toInt falls back to 0, which differs from the double, so
// fractions and numbers too large for an int are refused rather than rounded.
int Int(const QJsonObject& object, const char* key, int low, int high) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble() || value.toDouble() != double(value.toInt()) || value.toInt() < low ||
        value.toInt() > high)
        Unreadable();
    return value.toInt();
}

// An empty string is accepted, since a blank title is valid; a missing key or a value that is not
// a string throws.
QString Text(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        Unreadable();
    return value.toString();
}

QJsonObject TitlesToJson(const TdxPageTitles& titles) {
    QJsonObject object;
    object[QStringLiteral("left")] = titles.LeftTitle;
    object[QStringLiteral("center")] = titles.CenterTitle;
    object[QStringLiteral("right")] = titles.RightTitle;
    object[QStringLiteral("leftAlignment")] = int(titles.LeftAlignment);
    object[QStringLiteral("centerAlignment")] = int(titles.CenterAlignment);
    object[QStringLiteral("rightAlignment")] = int(titles.RightAlignment);
    // The font travels in QFont's own text form, which TitlesFromJson hands back to
    // QFont::fromString.
    object[QStringLiteral("font")] = titles.Font.toString();
    return object;
}

TdxPageTitles TitlesFromJson(const QJsonValue& value) {
    if (!value.isObject())
        Unreadable();
    const QJsonObject object = value.toObject();
    TdxPageTitles titles;
    titles.LeftTitle = Text(object, "left");
    titles.CenterTitle = Text(object, "center");
    titles.RightTitle = Text(object, "right");
    // The flags combine to 32 + 64 + 128 = 224, the upper limit for the three checks below. Only
    // the range is tested, not which bits are set; the drawing code masks out the vertical part
    // for itself.
    constexpr int kAlignments = Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter;
    titles.LeftAlignment = Qt::Alignment(Int(object, "leftAlignment", 0, kAlignments));
    titles.CenterAlignment = Qt::Alignment(Int(object, "centerAlignment", 0, kAlignments));
    titles.RightAlignment = Qt::Alignment(Int(object, "rightAlignment", 0, kAlignments));
    if (!titles.Font.fromString(Text(object, "font")))
        Unreadable();
    return titles;
}

QJsonObject PageToObject(const TdxPrinterPage& page) {
    QJsonObject object;
    object[QStringLiteral("paperWidth")] = page.PaperSize.width();
    object[QStringLiteral("paperHeight")] = page.PaperSize.height();
    // Orientation and background mode are written as 0 or 1 instead of their enum values, so the
    // stored form does not depend on how the enums are numbered.
    object[QStringLiteral("orientation")] = page.Orientation == QPageLayout::Portrait ? 0 : 1;
    object[QStringLiteral("marginLeft")] = page.MarginLeft;
    object[QStringLiteral("marginTop")] = page.MarginTop;
    object[QStringLiteral("marginRight")] = page.MarginRight;
    object[QStringLiteral("marginBottom")] = page.MarginBottom;
    object[QStringLiteral("header")] = page.Header;
    object[QStringLiteral("footer")] = page.Footer;
    object[QStringLiteral("pageHeader")] = TitlesToJson(page.PageHeader);
    object[QStringLiteral("pageFooter")] = TitlesToJson(page.PageFooter);
    object[QStringLiteral("background")] = page.BackgroundMode == bmPicture ? 1 : 0;
    return object;
}

// Starts from a copy of base so that what the JSON does not carry, the background picture, is
// kept. A throw part way through discards the copy and leaves base as it was.
TdxPrinterPage PageFromObject(const QJsonObject& object, const TdxPrinterPage& base) {
    constexpr int kMaxLength = 100000; // a hundred inches
    TdxPrinterPage page = base;
    // Paper must measure at least 1000 each way, which is one inch, while the margins and
    // distances below may be 0.
    page.PaperSize = QSize(Int(object, "paperWidth", 1000, kMaxLength),
                           Int(object, "paperHeight", 1000, kMaxLength));
    page.Orientation =
        Int(object, "orientation", 0, 1) == 0 ? QPageLayout::Portrait : QPageLayout::Landscape;
    page.MarginLeft = Int(object, "marginLeft", 0, kMaxLength);
    page.MarginTop = Int(object, "marginTop", 0, kMaxLength);
    page.MarginRight = Int(object, "marginRight", 0, kMaxLength);
    page.MarginBottom = Int(object, "marginBottom", 0, kMaxLength);
    page.Header = Int(object, "header", 0, kMaxLength);
    page.Footer = Int(object, "footer", 0, kMaxLength);
    page.PageHeader = TitlesFromJson(object.value(QStringLiteral("pageHeader")));
    page.PageFooter = TitlesFromJson(object.value(QStringLiteral("pageFooter")));
    page.BackgroundMode = Int(object, "background", 0, 1) == 1 ? bmPicture : bmNone;
    return page;
}

// Text that is not valid JSON, or whose top level is an array instead of an object, is refused
// here, before any field is looked at.
QJsonObject ParseRoot(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        Unreadable();
    return document.object();
}

} // namespace

// PaperSize stays in its portrait form whatever the orientation, so 8500 by 11000 comes out as
// 11000 by 8500 for landscape.
QSize TdxPrinterPage::OrientedPaperSize() const {
    return Orientation == QPageLayout::Portrait ? PaperSize : PaperSize.transposed();
}

QByteArray PrinterPageToJson(const TdxPrinterPage& page) {
    return QJsonDocument(PageToObject(page)).toJson(QJsonDocument::Compact);
}

// The page serves both as base and as target. The assignment runs only after parsing has
// succeeded, so a throw leaves the caller's page unchanged.
void PrinterPageFromJson(TdxPrinterPage& page, const QByteArray& data) {
    page = PageFromObject(ParseRoot(data), page);
}

void SavePrinterPage(const TdxPrinterPage& page, TRegistry& registry) {
    registry.WriteString(QStringLiteral("PrinterPage"), QString::fromUtf8(PrinterPageToJson(page)));
}

void LoadPrinterPage(TdxPrinterPage& page, TRegistry& registry) {
    // A value that was never saved is not an error: the page keeps what it had.
    if (!registry.ValueExists(QStringLiteral("PrinterPage")))
        return;
    QString text;
    try {
        // A registry failure is turned into EPrintStyleError, so callers have one exception type
        // to handle for stored settings that cannot be read.
        text = registry.ReadString(QStringLiteral("PrinterPage"));
    } catch (const ERegistryException&) {
        Unreadable();
    }
    PrinterPageFromJson(page, text.toUtf8());
}

// The manager owns the style, and the returned pointer stays valid while more are added because
// the vector holds unique_ptrs. The new style becomes current if there is none. Names are not
// checked for duplicates, and FindStyle returns the earliest match.
TdxPrintStyle* TdxPrintStyleManager::AddStyle(const QString& name) {
    styles_.push_back(std::make_unique<TdxPrintStyle>(name));
    if (!current_)
        current_ = styles_.back().get();
    return styles_.back().get();
}

// Ignores case and returns null when no style matches, so "draft" finds a style named "Draft".
TdxPrintStyle* TdxPrintStyleManager::FindStyle(const QString& name) const {
    for (const auto& style : styles_) {
        if (style->Name().compare(name, Qt::CaseInsensitive) == 0)
            return style.get();
    }
    return nullptr;
}

void TdxPrintStyleManager::SaveToFile(const QString& fileName) const {
    QJsonArray styles;
    for (const auto& style : styles_) {
        QJsonObject entry;
        entry[QStringLiteral("name")] = style->Name();
        entry[QStringLiteral("page")] = PageToObject(style->PrinterPage());
        styles.append(entry);
    }
    QJsonObject root;
    root[QStringLiteral("format")] = kStylesFormat;
    root[QStringLiteral("version")] = 1;
    // The current style is stored by name, as a pointer means nothing in a file; with no current
    // style the name is empty.
    root[QStringLiteral("current")] = current_ ? current_->Name() : QString();
    root[QStringLiteral("styles")] = styles;
    QString error;
    if (!SaveWholeFile(fileName, QJsonDocument(root).toJson(QJsonDocument::Indented),
                       TSavedFileMode::Shared, &error))
        throw EPrintStyleError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, error));
}

void TdxPrintStyleManager::LoadFromFile(const QString& fileName) {
    // Reading stops at a size limit, so an oversized file is reported instead of being taken into
    // memory and parsed.
    const TFileRead read = ReadFileWithLimit(fileName, kLayoutFileLimit);
    if (read.Status == TFileReadStatus::TooLarge)
        throw EPrintStyleError(QStringLiteral("Cannot open file \"%1\". It is larger than %2 MiB.")
                                   .arg(fileName)
                                   .arg(kLayoutFileLimit / (1024 * 1024)));
    if (read.Status != TFileReadStatus::Read)
        throw EPrintStyleError(QStringLiteral("Cannot open file \"%1\". %2")
                                   .arg(fileName, read.Status == TFileReadStatus::Missing
                                                      ? QStringLiteral("No such file or directory")
                                                      : read.Error));
    const QJsonObject root = ParseRoot(read.Bytes);
    // A missing format reads as an empty string and a missing version as 0, so both fail this test
    // just as wrong values do.
    if (root.value(QStringLiteral("format")).toString() != kStylesFormat ||
        root.value(QStringLiteral("version")).toInt() != 1)
        Unreadable();
    const QJsonValue stylesValue = root.value(QStringLiteral("styles"));
    if (!stylesValue.isArray())
        Unreadable();
    // Parsed pages wait here next to their target styles. Assigning them inside the loop would
    // leave the earlier styles changed when a later entry turns out to be bad.
    std::vector<std::pair<TdxPrintStyle*, TdxPrinterPage>> loaded;
    for (const QJsonValue& value : stylesValue.toArray()) {
        if (!value.isObject())
            Unreadable();
        const QJsonObject entry = value.toObject();
        const QJsonValue page = entry.value(QStringLiteral("page"));
        if (!page.isObject())
            Unreadable();
        // Loading does not create styles, so they must have been added with AddStyle beforehand.
        // An entry whose name is unknown is skipped. If two entries differ only in case they reach
        // the same style, and the later one wins.
        TdxPrintStyle* style = FindStyle(Text(entry, "name"));
        if (style)
            loaded.emplace_back(style, PageFromObject(page.toObject(), style->PrinterPage()));
    }
    for (auto& [style, page] : loaded)
        style->PrinterPage() = page;
    if (TdxPrintStyle* current = FindStyle(Text(root, "current")))
        current_ = current;
}

// Macros are matched exactly, including case, and other bracketed text stays as written. For page
// 2 of 5, "[Page # of Pages #]" gives "Page 2 of 5" and "[Page #]" gives "2". Date and time use
// the short format of the default locale, so the same report can read differently on another
// machine.
QString ExpandPrintMacros(const QString& text, int page, int pages, const QDateTime& printed) {
    QString result = text;
    result.replace(QLatin1String("[Page # of Pages #]"),
                   QStringLiteral("Page %1 of %2").arg(page).arg(pages));
    result.replace(QLatin1String("[Page #]"), QString::number(page));
    result.replace(QLatin1String("[Total Pages]"), QString::number(pages));
    result.replace(QLatin1String("[Date Printed]"),
                   QLocale().toString(printed.date(), QLocale::ShortFormat));
    result.replace(QLatin1String("[Time Printed]"),
                   QLocale().toString(printed.time(), QLocale::ShortFormat));
    return result;
}
