/*
 * Checks a name one UTF-16 unit at a time against a fixed set of refused codes, with a stricter
 * test for the first character.
 */
#include "foundation/kpfFileNames.h"

namespace {

bool IsReservedSymbol(char16_t c) {
    switch (c) {
    case 34:  // "
    case 42:  // *
    case 47:  // /
    case 58:  // :
    case 60:  // <
    case 62:  // >
    case 63:  // ?
    case 92:  // backslash
    case 124: // |
    case 128:
    case 129:
    case 141:
    case 142:
    case 143:
    case 144:
    case 157:
    case 158:
        return true;
    default:
        return false;
    }
}

} // namespace

bool IsValidFileNameChar(QChar c) {
    const char16_t code = c.unicode();
    return code >= 32 && !IsReservedSymbol(code);
}

bool IsValidFileName(const QString& name) {
    if (name.isEmpty())
        return false;
    const char16_t first = name[0].unicode();
    // Besides the control characters this refuses a leading blank (32) and full stop (46): ".cfg"
    // fails, while "a.b c" passes.
    if (first <= 32 || first == 46 || IsReservedSymbol(first))
        return false;
    for (int i = 1; i < name.size(); ++i)
        if (!IsValidFileNameChar(name[i]))
            return false;
    return true;
}
