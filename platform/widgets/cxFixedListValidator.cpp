/*
 * Judges typed text against the combo box's items, which are read anew on each call, so changes to
 * the list take effect at once.
 */
#include "platform/widgets/cxFixedListValidator.h"

#include <QComboBox>

#include <algorithm>

TcxFixedListValidator::TcxFixedListValidator(QComboBox& box, bool upperCase)
    : QValidator(&box), box_(box), upperCase_(upperCase) {}

QValidator::State TcxFixedListValidator::validate(QString& text, int&) const {
    if (upperCase_)
        text = text.toUpper();
    if (text.isEmpty())
        return Intermediate;
    bool prefix = false;
    // With the items Red and Green, "re" is Intermediate, "RED" Acceptable and "x" Invalid.
    for (int i = 0; i < box_.count(); ++i) {
        const QString item = box_.itemText(i);
        if (item.compare(text, Qt::CaseInsensitive) == 0)
            return Acceptable;
        prefix = prefix || item.startsWith(text, Qt::CaseInsensitive);
    }
    return prefix ? Intermediate : Invalid;
}

void TcxFixedListValidator::fixup(QString& text) const {
    for (int i = 0; i < box_.count(); ++i) {
        if (!text.isEmpty() && box_.itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            text = box_.itemText(i);
            return;
        }
    }
    // currentIndex is -1 when nothing is chosen; the first item then stands in.
    text = box_.count() > 0 ? box_.itemText(std::max(0, box_.currentIndex())) : QString();
}
