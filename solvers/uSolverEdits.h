#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

// The editors of the solver frames.

// A number input: floating-point or whole values between a minimum and an optional maximum,
// stepped by the increment with the arrows and by the large increment with Page Up and Page
// Down. Its text follows the locale: its decimal separator, no thousands separators, and no
// trailing zeros. With immediate posting every acceptable keystroke changes the value at once;
// text that is not acceptable (blank, below the minimum) leaves the value as it was, and leaving
// the box puts the nearest acceptable value back.
class TcxSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TcxSpinEdit(QWidget* parent = nullptr);

    bool IsInteger() const { return decimals() == 0; }
    void SetInteger(bool integer);
    double Increment() const { return singleStep(); }
    void SetIncrement(double value) { setSingleStep(value); }
    double LargeIncrement() const { return largeIncrement_; }
    void SetLargeIncrement(double value) { largeIncrement_ = value; }
    double MinValue() const { return minimum(); }
    void SetMinValue(double value) { setMinimum(value); }
    // 0 for no maximum.
    void SetMaxValue(double value);
    bool ImmediatePost() const { return keyboardTracking(); }
    void SetImmediatePost(bool value) { setKeyboardTracking(value); }
    // Fast buttons speed the steps up while an arrow is held.
    bool FastButtons() const { return isAccelerated(); }
    void SetFastButtons(bool value) { setAccelerated(value); }

    double Value() const { return value(); }
    void SetValue(double value) { setValue(value); }
    // The text as it stands in the box, typed or not.
    QString Text() const { return lineEdit()->text(); }

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;

signals:
    // The value changed, by typing, stepping or by the program.
    void EditValueChanged();
    // A key was released in the box.
    void KeyUp(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    double largeIncrement_ = 1.0;
};

// A read-only box that shows a result.
class TcxTextEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TcxTextEdit(QWidget* parent = nullptr);
    QString Text() const { return text(); }
    void SetText(const QString& text);
};

// A caption beside an editor: its name before it, its unit after it.
class TcxLabel : public QLabel {
    Q_OBJECT
public:
    explicit TcxLabel(const QString& caption = QString(), QWidget* parent = nullptr);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
};

// A list of names whose text can be typed but must be one of them (an editable fixed list): a
// keystroke that leads to no item is refused, the text completes to the items, and leaving the
// box with a part of a name completes it. Typing a whole name chooses its item.
class TcxComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TcxComboBox(QWidget* parent = nullptr);

    void SetItems(const QStringList& items);
    QString Text() const { return currentText(); }
    // Chooses the item whose name is the text (letter case ignored); false when none is.
    bool SetText(const QString& text);

signals:
    // Another item was chosen, from the list or by typing its name.
    void EditValueChanged();
    void KeyUp(int key);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void TextEdited(const QString& text);
};

// A list of colours, each shown with its swatch and its description; only its own colours can
// be chosen.
class TcxColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TcxColorComboBox(QWidget* parent = nullptr);

    void AddColor(const QColor& color, const QString& description);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }

signals:
    void EditValueChanged();
    void KeyUp(int key);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};
