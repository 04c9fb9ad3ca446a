#pragma once

#include "shell/mainwindow/uLooks.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QSplitter;
class TcxOfficeGizmo;
class TdxNavBar;
class TkpfSettings;

// The main window's look: one of the plain looks (Standard, Office XP, Office 2003 and its Office
// 2007 variant) or a skin, built in or loaded from a skin file, as the application's style sheet
// and the look-and-feel of the program's own controls; the skin menu; and the look stored from
// run to run ("InterfaceStyle", "InterfaceSkin").
class TMainLooks : public QObject {
    Q_OBJECT
public:
    // The parts of the window the look reaches.
    struct TParts {
        TcxOfficeGizmo* HolderPanel = nullptr;
        TdxNavBar* NavigationBar = nullptr;
        QList<QSplitter*> Splitters;
        QAction* StandardAction = nullptr;
        QAction* Office10Action = nullptr;
        QAction* Office11Action = nullptr;
        QAction* Office12Action = nullptr;
        QMenu* SkinsMenu = nullptr;
        QMenu* SeasonalMenu = nullptr;
        QMenu* Office2007Menu = nullptr;
        QMenu* Office2010Menu = nullptr;
    };

    // `applyToAll` passes a change of look on to the pages and frames.
    TMainLooks(QObject* parent, TParts parts, std::function<void()> applyToAll);
    ~TMainLooks() override;

    // Kind 1 Standard, 2 Office XP, 3 Office 2003.
    void SetLookAndFeel(int kind);
    // The four plain-look commands.
    void StandardLook();
    void OfficeXPLook();
    void Office2003Look();
    void Office2007Look();

    // The skin menu from the built-in skins and the skin files of the folders (the program's
    // folder's "Skins/" first).
    void BuildSkinMenu(const QStringList& skinFolders);
    // A built-in skin, else the skin file of the name in the folders; a name that is neither
    // leaves the look as it is but becomes the current skin name all the same.
    void ApplySkin(const QString& name);
    void ApplySavedSkin(TkpfSettings& settings);
    void SaveLookAndFeel(TkpfSettings& settings);
    // The desktop's theme or fonts changed: the current look is applied again.
    void ThemeChanged();

    const QString& CurrentSkin() const { return currentSkin_; }
    TPlainLook PlainLook() const;
    // The skin menu's items in menu order (each submenu's in turn).
    QList<QAction*> SkinActions() const;
    void SetSkinFolders(const QStringList& folders) { skinFolders_ = folders; }

private:
    void ApplyStyleSheet();
    void UpdateTicks();
    void SplittersTakePanelColour();
    QMenu* MenuOf(TSkinMenu menu) const;

    TParts parts_;
    std::function<void()> applyToAll_;
    QStringList skinFolders_;
    QString currentSkin_;
    std::vector<std::unique_ptr<QAction>> skinItems_;
};
