/*
 * Translates between skin names, the captions shown for them and their files, and builds the
 * sorted skin menu from these rules. SkinMenuItems takes the built-in names and the file names,
 * gets each caption from GetSkinCaption and lets Placed choose the submenu. The way back from a
 * chosen item runs from its hint through GetSkinName, so the two conversions must stay in step.
 * The last two functions map the plain looks to and from their stored numbers.
 */
#include "shell/mainwindow/uLooks.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

const std::vector<std::pair<QString, QString>>& SkinCaptions() {
    static const std::vector<std::pair<QString, QString>> captions = {
        {QStringLiteral("Xmas2008Blue"), QStringLiteral("Winter Holiday")},
        {QStringLiteral("GlassOceans"), QStringLiteral("Glass Oceans")},
        {QStringLiteral("LiquidSky"), QStringLiteral("Liquid Sky")},
        {QStringLiteral("LondonLiquidSky"), QStringLiteral("London Liquid Sky")},
        {QStringLiteral("McSkin"), QStringLiteral("McSkin")},
        {QStringLiteral("MoneyTwins"), QStringLiteral("Money Twins")},
        {QStringLiteral("Summer2008"), QStringLiteral("Summer")},
        {QStringLiteral("DarkSide"), QStringLiteral("Dark Side")},
    };
    return captions;
}

const QStringList& SeasonalSkins() {
    static const QStringList names = {QStringLiteral("Xmas2008Blue"), QStringLiteral("Summer2008"),
                                      QStringLiteral("Valentine"), QStringLiteral("Pumpkin"),
                                      QStringLiteral("Springtime")};
    return names;
}

const QStringList& ExcludedSkins() {
    static const QStringList names = {QStringLiteral("UserSkin")};
    return names;
}

// "LiquidSky" is found in the table and becomes "Liquid Sky"; "Office2007Blue" is not, and becomes
// "Office 2007 Blue" through the year step below.
QString GetSkinCaption(const QString& name) {
    QString caption = name;
    for (const auto& [skin, shown] : SkinCaptions())
        if (skin.compare(name, Qt::CaseInsensitive) == 0) {
            caption = shown;
            break;
        }
    for (const char* year : {"2007", "2008", "2010"})
        caption.replace(QLatin1String(year),
                        QLatin1Char(' ') + QLatin1String(year) + QLatin1Char(' '));
    // Setting a year apart can leave two blanks side by side or one at an end, so runs shrink to
    // one and the ends are trimmed.
    static const QRegularExpression blanks(QStringLiteral("  +"));
    return caption.replace(blanks, QStringLiteral(" ")).trimmed();
}

// "Winter Holiday" gives "Xmas2008Blue" from the table, and "Office 2007 Blue" gives
// "Office2007Blue" by losing its blanks. Captions are compared with regard to case, and a name
// that itself holds blanks does not survive the way to a caption and back.
QString GetSkinName(const QString& caption) {
    QString name = caption;
    for (const auto& [skin, shown] : SkinCaptions())
        if (shown == caption) {
            name = skin;
            break;
        }
    return name.remove(QLatin1Char(' ')).trimmed();
}

QStringList SkinFileNames(const QStringList& folders) {
    QStringList names;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // QDir takes an empty path as the current folder, which would otherwise be searched too.
        if (folder.isEmpty() || !dir.exists())
            continue;
        // completeBaseName cuts only the last suffix, so "A.b.skinres" gives "A.b", and
        // FindSkinFile gets back to the file by adding the suffix again.
        for (const QFileInfo& file :
             dir.entryInfoList({QLatin1Char('*') + kSkinFileSuffix}, QDir::Files, QDir::Name))
            names << file.completeBaseName();
    }
    return names;
}

QString FindSkinFile(const QString& name, const QStringList& folders) {
    // A separator in the name would lead the joined path to some other folder than the one being
    // searched.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString();
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString file = QDir(folder).filePath(name + kSkinFileSuffix);
        if (QFileInfo(file).isFile())
            return file;
    }
    return QString();
}

namespace {

TSkinItem Placed(const QString& name) {
    TSkinItem item;
    item.Caption = item.Hint = GetSkinCaption(name);
    // Shortens only the caption; the hint stays whole because SkinName works back from it. "Office
    // 2007 Blue" is shown as "Office Blue".
    auto shorten = [&item](const QString& family) {
        const int at = item.Caption.indexOf(family);
        if (at >= 0)
            item.Caption =
                item.Caption.replace(at, family.size(), QStringLiteral("Office")).trimmed();
    };
    if (SeasonalSkins().contains(name, Qt::CaseInsensitive)) {
        item.Menu = TSkinMenu::Seasonal;
    } else if (name.contains(QStringLiteral("Office2007"), Qt::CaseInsensitive)) {
        item.Menu = TSkinMenu::Office2007;
        shorten(QStringLiteral("Office 2007"));
    } else if (name.contains(QStringLiteral("Office2010"), Qt::CaseInsensitive)) {
        item.Menu = TSkinMenu::Office2010;
        shorten(QStringLiteral("Office 2010"));
    }
    return item;
}

} // namespace

std::vector<TSkinItem> SkinMenuItems(const QStringList& builtInNames,
                                     const QStringList& fileNames) {
    std::vector<TSkinItem> items;
    QStringList captions;
    auto add = [&](const QString& name, bool skipShownCaption) {
        // Excluded names leave before their caption is noted, so they cannot keep another skin
        // out.
        if (ExcludedSkins().contains(name, Qt::CaseInsensitive))
            return;
        const QString caption = GetSkinCaption(name);
        // Built-in skins are added without this test. For files the first one with a caption wins,
        // so a skin present in two folders gets one item.
        if (skipShownCaption && captions.contains(caption))
            return;
        captions << caption;
        items.push_back(Placed(name));
    };
    for (const QString& name : builtInNames)
        add(name, false);
    for (const QString& name : fileNames)
        add(name, true);
    // Sorts by the hint, not the shortened caption. The sort is stable, so items with equal hints
    // keep their order, built-in skins before files.
    std::stable_sort(items.begin(), items.end(), [](const TSkinItem& a, const TSkinItem& b) {
        return a.Hint.compare(b.Hint, Qt::CaseInsensitive) < 0;
    });
    return items;
}

TPlainLook PlainLookOfStoredStyle(int style) {
    switch (style) {
    case 1:
        return TPlainLook::OfficeXP;
    case 2:
        return TPlainLook::Office2003;
    case 3:
        return TPlainLook::Office2007;
    default:
        return TPlainLook::Standard;
    }
}

// Not the exact reverse of PlainLookOfStoredStyle: a stored 3 is read as Office2007 and written
// back as 2, which is read as Office2003 the next time.
int StoredStyleOfLook(TPlainLook look) {
    switch (look) {
    case TPlainLook::OfficeXP:
        return 1;
    case TPlainLook::Office2003:
    case TPlainLook::Office2007:
        return 2;
    case TPlainLook::Standard:
        break;
    }
    return 0;
}
