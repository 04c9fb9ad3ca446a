#pragma once

#include <QString>

// Whether name can be used as a file name: not empty, its first character neither a control
// character, a blank, a full stop nor one of " * / : < > ? \ | (nor the codes 128, 129, 141 to
// 144, 157, 158), and no later character a control character or one of those symbols.
bool IsValidFileName(const QString& name);

// Whether c may stand after the first character of a file name.
bool IsValidFileNameChar(QChar c);
