#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

enum TcxLookAndFeelKind { lfFlat, lfStandard, lfUltraFlat, lfOffice11 };

// The look of the program's own controls. psUseLookAndFeel follows the control's look-and-feel.
enum TcxPaintStyle { psStandard, psOffice10, psOffice11, psUseLookAndFeel };

// Whether the desktop's native drawing (the Qt style) may be used for the standard look. It is on
// for the whole process unless switched off, in which case the standard look draws classic bevels
// and the Office 2003 scheme falls back to colours derived from the palette.
bool AreVisualStylesAvailable();
void SetVisualStylesAvailable(bool available);

// The look-and-feel of a control: kind, native style and skin name. A control's own object
// follows its master (by default the application's root object) in every value it has not been
// given itself, and signals Changed whenever one of its effective values changes.
class TcxLookAndFeel : public QObject {
    Q_OBJECT
public:
    explicit TcxLookAndFeel(QObject* parent = nullptr);
    ~TcxLookAndFeel() override;

    // The application's look-and-feel, which every other one follows unless told otherwise.
    static TcxLookAndFeel& Root();

    TcxLookAndFeelKind Kind() const;
    bool NativeStyle() const;
    QString SkinName() const;

    void SetKind(TcxLookAndFeelKind kind);
    void SetNativeStyle(bool nativeStyle);
    void SetSkinName(const QString& skinName);

    // Takes the other object's effective values as its own.
    void Assign(const TcxLookAndFeel& source);
    // Forgets the values given to this object, so that it follows its master again.
    void Reset();

    TcxLookAndFeel* Master() const { return master_; }
    void SetMaster(TcxLookAndFeel* master);

signals:
    void Changed();

private:
    struct RootTag {};
    explicit TcxLookAndFeel(RootTag);

    enum AssignedValue { avKind = 1, avNativeStyle = 2, avSkinName = 4 };
    struct Values {
        TcxLookAndFeelKind kind;
        bool nativeStyle;
        QString skinName;
        bool operator==(const Values&) const = default;
    };
    Values Effective() const;
    void Change(const std::function<void()>& apply);

    QPointer<TcxLookAndFeel> master_;
    int assigned_ = 0;
    TcxLookAndFeelKind kind_ = lfUltraFlat;
    bool nativeStyle_ = false;
    QString skinName_;
    QMetaObject::Connection masterConnection_;
};

// The look a control ends up with, after its paint style and look-and-feel are resolved.
enum class TcxResolvedLook { Standard, Office10, Office11, Skin };

// psStandard, psOffice10 and psOffice11 name their look; psUseLookAndFeel gives standard when the
// native style is on and visual styles are available, else the look of the kind (flat and
// ultra-flat: Office 10). The skin is not considered here: the controls decide when it wins.
TcxResolvedLook ResolvePaintStyle(TcxPaintStyle style, const TcxLookAndFeel& lookAndFeel);
