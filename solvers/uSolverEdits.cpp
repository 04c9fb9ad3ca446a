/*
 * Adapts Qt's spin box, line edit, label and combo boxes to the solver frames. In the number box
 * Qt passes typed text through validate, reads it with valueFromText and writes values back with
 * textFromValue, so the three must agree on locale and separators. In the name box a typed name
 * becomes a choice through TextEdited. The inputs pass Qt's change signals on as EditValueChanged
 * and report a key's release as KeyUp after the base class has handled it.
 */
#include "solvers/uSolverEdits.h"

#include "platform/widgets/cxFixedListValidator.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QValidator>

#include <limits>

namespace {

// Enough decimals that a value is never cut to the box's precision; the text shows as many as
// the value needs.
constexpr int kFloatDecimals = 10;

// Text on its way to a number: a sign, digits, the decimal separator and an exponent, each in
// its place, possibly unfinished.
bool IsPartialNumber(const QString& text, const QLocale& locale, bool integer) {
    // Escaped because a decimal point or plus sign would otherwise act as a pattern operator.
    const QString point = QRegularExpression::escape(locale.decimalPoint());
    const QString minus = QRegularExpression::escape(locale.negativeSign());
    const QString plus = QRegularExpression::escape(locale.positiveSign());
    // Every part is optional, so blank text and a lone sign match; with integer false, so does an
    // unfinished exponent such as 2e-.
    QString pattern = QStringLiteral("^\\s*(%1|%2)?\\d*").arg(minus, plus);
    if (!integer)
        pattern += QStringLiteral("(%1\\d*)?([eE](%2|%3)?\\d*)?").arg(point, minus, plus);
    pattern += QStringLiteral("\\s*$");
    return QRegularExpression(pattern).match(text).hasMatch();
}

} // namespace

TcxSpinEdit::TcxSpinEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(kFloatDecimals);
    setRange(0, std::numeric_limits<double>::max());
    // Text that is still unfinished when the box is left gives way to the last value.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(this, &QDoubleSpinBox::valueChanged, this, &TcxSpinEdit::EditValueChanged);
}

void TcxSpinEdit::SetInteger(bool integer) {
    // Zero decimals is itself the integer flag that IsInteger reads, so textFromValue and validate
    // switch with it. Qt also rounds the value and the range to the new decimals.
    setDecimals(integer ? 0 : kFloatDecimals);
}

void TcxSpinEdit::SetMaxValue(double value) {
    setMaximum(value == 0 ? std::numeric_limits<double>::max() : value);
}

QString TcxSpinEdit::textFromValue(double value) const {
    QLocale plain = locale();
    // Group separators must stay out, since validate and valueFromText refuse them and the box
    // could not read its own text.
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    if (IsInteger())
        return plain.toString(qlonglong(std::llround(value)));
    // The shortest form that reads back as the same number: 0.1 stays 0.1, without padding to ten
    // decimals.
    return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}

double TcxSpinEdit::valueFromText(const QString& text) const {
    QLocale strict = locale();
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = strict.toDouble(text.trimmed(), &ok);
    // Unreadable text keeps the current value instead of turning into 0.
    return ok ? number : value();
}

QValidator::State TcxSpinEdit::validate(QString& text, int& position) const {
    Q_UNUSED(position);
    QLocale strict = locale();
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = strict.toDouble(text.trimmed(), &ok);
    // Intermediate lets typing go on; Invalid refuses the keystroke.
    if (!ok)
        return IsPartialNumber(text, locale(), IsInteger()) ? QValidator::Intermediate
                                                            : QValidator::Invalid;
    if (IsInteger() && number != std::floor(number))
        return QValidator::Invalid;
    // Refused at once, because further digits would not bring the number back down: with a maximum
    // of 100, the 0 that would make 10 into 1000 is not taken.
    if (number > maximum())
        return QValidator::Invalid;
    // Zero, a negative number or one below the minimum may stand in the box while it is typed,
    // but it is not a value.
    return number < minimum() ? QValidator::Intermediate : QValidator::Acceptable;
}

void TcxSpinEdit::keyPressEvent(QKeyEvent* event) {
    // Handled before the base class, which would move by ten single steps; setValue keeps the
    // result within the range.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        const double step = event->key() == Qt::Key_PageUp ? largeIncrement_ : -largeIncrement_;
        setValue(value() + step);
        selectAll();
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void TcxSpinEdit::keyReleaseEvent(QKeyEvent* event) {
    QDoubleSpinBox::keyReleaseEvent(event);
    // A held key can send repeated releases; only the final one is reported.
    if (!event->isAutoRepeat())
        emit KeyUp(event->key());
}

TcxTextEdit::TcxTextEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
}

void TcxTextEdit::SetText(const QString& text) {
    setText(text);
    // The start of a long result stays in view.
    setCursorPosition(0);
}

TcxLabel::TcxLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

TcxComboBox::TcxComboBox(QWidget* parent) : QComboBox(parent) {
    // Must come first: lineEdit() is null until the box is editable.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lineEdit()->setValidator(new TcxFixedListValidator(*this));
    connect(this, &QComboBox::currentIndexChanged, this, &TcxComboBox::EditValueChanged);
    // Qt emits textEdited for the user's typing only, so the name that setCurrentIndex writes into
    // the box does not come back here.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TcxComboBox::TextEdited);
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // A name completed on leaving the box chooses its item.
        TextEdited(lineEdit()->text());
    });
}

void TcxComboBox::SetItems(const QStringList& items) {
    // Clearing and refilling move the current index, to none and then to the first item, so
    // EditValueChanged can be emitted from here.
    clear();
    addItems(items);
    // Completing into the box as one types would choose an item under the cursor; the
    // completions are offered in a list instead.
    auto* completer = new QCompleter(items, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(completer);
}

bool TcxComboBox::SetText(const QString& text) {
    // MatchFixedString compares whole names without regard to case; when nothing matches, the
    // present choice stands.
    const int index = findText(text, Qt::MatchFixedString);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

void TcxComboBox::TextEdited(const QString& text) {
    const int index = findText(text, Qt::MatchFixedString);
    // A part of a name, such as Fe for Feet, matches nothing and leaves the choice alone. The item
    // already chosen is skipped, so its name is not rewritten while the user types.
    if (index >= 0 && index != currentIndex())
        setCurrentIndex(index);
}

void TcxComboBox::keyReleaseEvent(QKeyEvent* event) {
    QComboBox::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        emit KeyUp(event->key());
}

TcxColorComboBox::TcxColorComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::currentIndexChanged, this, &TcxColorComboBox::EditValueChanged);
}

void TcxColorComboBox::AddColor(const QColor& color, const QString& description) {
    const int height = fontMetrics().height();
    QPixmap swatch(height * 3 / 2, height);
    swatch.fill(color);
    QPainter painter(&swatch);
    painter.setPen(QColor(0, 0, 0));
    // An outline is drawn one pixel beyond its rectangle at the right and bottom, so the rectangle
    // shrinks by one to keep all four sides inside the swatch.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    addItem(QIcon(swatch), description, color);
    // Without this the style's icon size could shrink the swatch.
    setIconSize(swatch.size());
}

void TcxColorComboBox::keyReleaseEvent(QKeyEvent* event) {
    QComboBox::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        emit KeyUp(event->key());
}
