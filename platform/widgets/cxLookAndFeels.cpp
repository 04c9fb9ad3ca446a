/*
 * Keeps the kind, native style and skin name of controls in objects chained through their masters.
 * An object holds its own values and a bit mask of those given to it, and a read walks up the
 * chain for the others. The setters run inside Change, which compares the effective values before
 * and after and signals a real difference. A master's signal is handed down to its followers, and
 * ResolvePaintStyle turns the outcome into one concrete look.
 */
#include "platform/widgets/cxLookAndFeels.h"

#include <functional>

namespace {
bool visualStylesAvailable = true;
}

bool AreVisualStylesAvailable() {
    return visualStylesAvailable;
}

void SetVisualStylesAvailable(bool available) {
    visualStylesAvailable = available;
}

TcxLookAndFeel::TcxLookAndFeel(QObject* parent) : QObject(parent) {
    SetMaster(&Root());
}

// The root has no master, which ends the recursion in Effective. The public constructor cannot
// build it, as that calls Root() itself.
TcxLookAndFeel::TcxLookAndFeel(RootTag) : QObject(nullptr) {}

TcxLookAndFeel::~TcxLookAndFeel() = default;

TcxLookAndFeel& TcxLookAndFeel::Root() {
    // Lives as long as the process: controls may still refer to it while statics are torn down.
    static TcxLookAndFeel* root = new TcxLookAndFeel(RootTag{});
    return *root;
}

TcxLookAndFeel::Values TcxLookAndFeel::Effective() const {
    Values values{kind_, nativeStyle_, skinName_};
    if (master_) {
        // With assigned_ at 1 the kind is the object's own, while native style and skin name come
        // from the master, which asks its own master first.
        const Values inherited = master_->Effective();
        if (!(assigned_ & avKind))
            values.kind = inherited.kind;
        if (!(assigned_ & avNativeStyle))
            values.nativeStyle = inherited.nativeStyle;
        if (!(assigned_ & avSkinName))
            values.skinName = inherited.skinName;
    }
    return values;
}

TcxLookAndFeelKind TcxLookAndFeel::Kind() const {
    return Effective().kind;
}

bool TcxLookAndFeel::NativeStyle() const {
    return Effective().nativeStyle;
}

QString TcxLookAndFeel::SkinName() const {
    return Effective().skinName;
}

void TcxLookAndFeel::Change(const std::function<void()>& apply) {
    const Values before = Effective();
    apply();
    // Setting a value equal to the inherited one marks it as the object's own but raises no
    // signal.
    if (!(Effective() == before))
        emit Changed();
}

void TcxLookAndFeel::SetKind(TcxLookAndFeelKind kind) {
    Change([&] {
        kind_ = kind;
        assigned_ |= avKind;
    });
}

void TcxLookAndFeel::SetNativeStyle(bool nativeStyle) {
    Change([&] {
        nativeStyle_ = nativeStyle;
        assigned_ |= avNativeStyle;
    });
}

void TcxLookAndFeel::SetSkinName(const QString& skinName) {
    Change([&] {
        skinName_ = skinName;
        assigned_ |= avSkinName;
    });
}

void TcxLookAndFeel::Assign(const TcxLookAndFeel& source) {
    const Values values = source.Effective();
    Change([&] {
        kind_ = values.kind;
        nativeStyle_ = values.nativeStyle;
        skinName_ = values.skinName;
        assigned_ = avKind | avNativeStyle | avSkinName;
    });
}

void TcxLookAndFeel::Reset() {
    Change([&] { assigned_ = 0; });
}

void TcxLookAndFeel::SetMaster(TcxLookAndFeel* master) {
    if (master == this)
        master = nullptr;
    Change([&] {
        // The old master is cut off first, or its changes would still be signalled here.
        QObject::disconnect(masterConnection_);
        master_ = master;
        if (master_)
            masterConnection_ = connect(master_, &TcxLookAndFeel::Changed, this, [this] {
                // With all three bits set (1 | 2 | 4 = 7) nothing is inherited, so the master's
                // change cannot matter.
                if (assigned_ != (avKind | avNativeStyle | avSkinName))
                    emit Changed();
            });
    });
}

TcxResolvedLook ResolvePaintStyle(TcxPaintStyle style, const TcxLookAndFeel& lookAndFeel) {
    switch (style) {
    case psStandard:
        return TcxResolvedLook::Standard;
    case psOffice10:
        return TcxResolvedLook::Office10;
    case psOffice11:
        return TcxResolvedLook::Office11;
    case psUseLookAndFeel:
        break;
    }
    if (lookAndFeel.NativeStyle() && AreVisualStylesAvailable())
        return TcxResolvedLook::Standard;
    switch (lookAndFeel.Kind()) {
    case lfFlat:
    case lfUltraFlat:
        return TcxResolvedLook::Office10;
    case lfOffice11:
        return TcxResolvedLook::Office11;
    case lfStandard:
        break;
    }
    return TcxResolvedLook::Standard;
}
