#pragma once

class QWidget;

// The program's own controls draw themselves in the application's look; a form's standard
// controls (push buttons, combo and check boxes, radio buttons, edits) take the look's colours
// from the form's palette: the Office 2003 scheme in the Office 11 look, the desktop's palette in
// the others. The form follows every later change of the application's look.
void FollowApplicationLook(QWidget& form);

class QColor;
class QFont;
class QPalette;

// How much larger the font is than the program's design font (the same family at 9 points), by
// their line heights; never below 1. Sizes given in pixels at the design font (a panel's default
// width, a column's) are multiplied by it, so that they hold the same text at a larger font.
double FontScale(const QFont& font);
// A size in design pixels at the font.
int ScaledToFont(int designPixels, const QFont& font);

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white), as the
// accessibility guidelines for text measure it.
double ContrastRatio(const QColor& a, const QColor& b);
// The least contrast a selected row's text keeps with its highlight.
inline constexpr double kReadableContrast = 4.5;
// The palette with a selection's text readable on its highlight, with the focus and without it:
// where the two have less than kReadableContrast, the highlight is darkened (under light text)
// or lightened (under dark text) until they have; the palette's other colours stay.
QPalette WithReadableHighlight(QPalette palette);
