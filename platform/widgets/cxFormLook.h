#pragma once

class QWidget;

// The program's own controls draw themselves in the application's look; a form's standard
// controls (push buttons, combo and check boxes, radio buttons, edits) take the look's colours
// from the form's palette: the Office 2003 scheme in the Office 11 look, the desktop's palette in
// the others. The form follows every later change of the application's look.
void FollowApplicationLook(QWidget& form);
