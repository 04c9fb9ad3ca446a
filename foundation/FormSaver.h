#pragma once

#include "platform/registry/Registry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

// Rules of the window position saver, as plain functions.
namespace FormSaverRules {
// Moves and shrinks saved bounds into a work area: top and left first, then the bottom and the
// right edge, a side larger than the work area taking its size.
QRect KeepOnScreen(const QRect& bounds, const QRect& workArea);
// The work area of the monitor nearest to the bounds: the one they overlap most, else the one
// closest to them. An empty list gives an empty rectangle.
QRect NearestWorkArea(const QRect& bounds, const QList<QRect>& workAreas);
// The screens' work areas, as the desktop has them now.
QList<QRect> DesktopWorkAreas();
} // namespace FormSaverRules

// Stores a window's position, size and maximized state in the registry and restores them,
// keeping a restored window on the work area of a monitor. It watches the window's state
// changes, so that the first restore after starting maximized returns the window to its saved
// normal bounds. The owner must be a window.
class TFormSaver : public QObject {
    Q_OBJECT
public:
    explicit TFormSaver(QWidget* owner);
    ~TFormSaver() override;

    bool Automatic() const { return automatic_; }
    void SetAutomatic(bool value) { automatic_ = value; }
    bool DefaultMaximized() const { return defaultMaximized_; }
    void SetDefaultMaximized(bool value) { defaultMaximized_ = value; }
    bool KeepOnScreen() const { return keepOnScreen_; }
    void SetKeepOnScreen(bool value) { keepOnScreen_ = value; }
    QString Key() const { return key_; }
    void SetKey(const QString& value) { key_ = value; }
    QString Path() const { return path_; }
    void SetPath(const QString& value) { path_ = value; }
    HKEY RootKey() const { return rootKey_; }
    void SetRootKey(HKEY value) { rootKey_ = value; }

    // To be called once the owner is built: loads when Automatic is on.
    void Loaded();
    void Load();
    void Save();

    // The saved normal bounds and the flags of the state watch.
    QRect SavedBounds() const { return bounds_; }
    bool SavedMaximized() const { return maximized_; }
    bool IsMaximized() const { return isMaximized_; }
    bool WasMinimized() const { return wasMinimized_; }
    bool RestorePending() const { return restorePending_; }
    bool FirstRestore() const { return firstRestore_; }

    // Where the work areas come from; the desktop's unless a test gives others.
    void SetWorkAreaSource(std::function<QList<QRect>()> source) { workAreas_ = std::move(source); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString KeyPath() const;
    void Apply();
    void StateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);

    QPointer<QWidget> owner_;
    bool automatic_ = true;
    bool defaultMaximized_ = true;
    bool keepOnScreen_ = true;
    QString key_;
    QString path_ = QStringLiteral("Software\\MyCompany\\MyApplication\\Position\\");
    HKEY rootKey_ = HKEY_CURRENT_USER;

    QRect bounds_;
    bool maximized_ = false;
    bool isMaximized_ = false;
    bool wasMinimized_ = false;
    bool restorePending_ = false;
    bool firstRestore_ = true;
    bool applying_ = false;
    std::function<QList<QRect>()> workAreas_;
};
