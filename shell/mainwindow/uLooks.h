#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The rules of the main window's skins and plain looks, apart from the window: the name tables,
// the captions the skin menu shows, which submenu a skin goes to, where skin files are found,
// and how the chosen look is stored.

// Pairs of skin name and shown caption.
const std::vector<std::pair<QString, QString>>& SkinCaptions();
const QStringList& SeasonalSkins();
// Names never offered in the skin menu.
const QStringList& ExcludedSkins();

// The caption of a skin name: its caption in SkinCaptions (letter case ignored), else the name,
// with every "2007", "2008" and "2010" set apart by blanks.
QString GetSkinCaption(const QString& name);
// The skin name of a caption: the name it is the caption of, else the caption without blanks.
QString GetSkinName(const QString& caption);

enum class TSkinMenu { Skins, Seasonal, Office2007, Office2010 };

// One item of the skin menu: the caption shown, the hint (the whole caption) and the submenu.
// The skin an item stands for is the skin name of its hint.
struct TSkinItem {
    QString Caption;
    QString Hint;
    TSkinMenu Menu = TSkinMenu::Skins;
    QString SkinName() const { return GetSkinName(Hint); }
};

// The skin file extension and the folder below the program and common-files folders.
inline const QString kSkinFileSuffix = QStringLiteral(".skinres");
inline const QString kSkinFolder = QStringLiteral("Skins/");

// The skin names of the "*.skinres" files of the folders, in folder order, each folder's files
// in name order; a missing folder adds none.
QStringList SkinFileNames(const QStringList& folders);
// The skin file of the name in the first folder that has it; empty when none has.
QString FindSkinFile(const QString& name, const QStringList& folders);

// The items of the skin menu, sorted by caption without regard to case: the built-in skins, then
// the skin files whose caption has no item yet; excluded names never. Seasonal skins go to
// "Seasonal"; a name holding "Office2007" or "Office2010" goes to its submenu with the first
// "Office 2007" ("Office 2010") of its caption shortened to "Office".
std::vector<TSkinItem> SkinMenuItems(const QStringList& builtInNames, const QStringList& fileNames);

// The plain looks and the values of "InterfaceStyle": 1 Office XP, 2 Office 2003, 3 the Office
// 2007 variant (read only), any other value the standard look.
enum class TPlainLook { Standard, OfficeXP, Office2003, Office2007 };
TPlainLook PlainLookOfStoredStyle(int style);
// What the shut-down stores: 1 for Office XP, 2 for both Office 2003 variants, else 0.
int StoredStyleOfLook(TPlainLook look);
