#pragma once

#include "platform/widgets/cxLookAndFeels.h"

#include <QString>
#include <QStringList>

// The looks of the whole program as Qt style sheets: the skins built into the program, the one
// user skin loaded from a skin file, and the style sheets of the three plain looks.

namespace dxSkins {

// The name under which a loaded skin file is registered.
inline const QString kUserSkinName = QStringLiteral("UserSkin");
// Skin files are style sheet text; a larger file is not a skin.
constexpr qint64 kMaxSkinFileSize = 1024 * 1024;

// The built-in skins in the order they were registered.
const QStringList& BuiltInSkinNames();
// Whether a built-in skin has that name (letter case ignored).
bool IsBuiltInSkin(const QString& name);

// Reads a skin file (style sheet text, at most kMaxSkinFileSize bytes) as the user skin; false,
// and the user skin unchanged, when it cannot be read.
bool LoadUserSkin(const QString& fileName);

// The style sheet of a skin name as the look-and-feel controller holds it: a built-in skin, the
// user skin, or empty for any other name.
QString SkinStyleSheet(const QString& skinName);
// The style sheet of a plain look: none for the standard look, which keeps the native drawing.
QString LookStyleSheet(TcxLookAndFeelKind kind);

} // namespace dxSkins
