#pragma once

#include <QValidator>

class QComboBox;

// The validator of an editable combo box whose text must be one of its items: it accepts the
// items' texts and the beginnings of them, letter case ignored, and refuses any other keystroke.
// An unfinished text becomes the first item it begins, an empty one the chosen item. With
// `upperCase` the typed text is shown in upper case.
class TcxFixedListValidator : public QValidator {
public:
    explicit TcxFixedListValidator(QComboBox& box, bool upperCase = false);

    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

private:
    QComboBox& box_;
    bool upperCase_;
};
