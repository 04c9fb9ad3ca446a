#pragma once

#include "shell/pagebase/fBase.h"

#include <QString>

#include <deque>

class QGridLayout;
class QScrollArea;
class TcxExpandButton;
class TcxFlowPanel;
class TcxImageList;
class TcxOfficeGizmo;
class TcxSpinEdit;
class TcxTextEdit;
class TImageEx;

// One section of a solver frame: a header bar with its caption and expand button, and the body
// below it with the section's labels, inputs and results.
struct TovSolverSection {
    QString Prefix; // "First": FirstHeaderPanel, FirstExpandButton, FirstPanel
    TcxOfficeGizmo* Header = nullptr;
    TcxExpandButton* Button = nullptr;
    TcxOfficeGizmo* Body = nullptr;
    QGridLayout* Grid = nullptr;
    // The section shows a picture in its first grid column.
    bool Picture = false;
    // The collapse handler re-arranges the panels; otherwise it only shows or hides the body.
    bool Arranges = true;
};

// The settings of a number input. The common ones: floating-point values, increment 0.5, large
// increment 1.0, minimum 0.01, no maximum, immediate posting, fast buttons.
struct TovSpinSettings {
    double Increment = 0.5;
    double LargeIncrement = 1.0;
    double MinValue = 0.01;
    double MaxValue = 0; // none
    bool Integer = false;
    bool FastButtons = true;
};

// The base of every solver frame: the hidden help panel, a scroll box and in it the panel that
// holds the sections one below the other. A section's header toggles its body on a double click
// and through its expand button; the scroll bars show when the shown sections do not fit.
class TSolverBase : public TBasePage {
    Q_OBJECT
public:
    explicit TSolverBase(QWidget* owner);
    ~TSolverBase() override;

    // Reads the inputs and writes every result.
    virtual void Calculate() = 0;
    // Puts the sections of the frame's order back in their places under the help panel, then
    // runs FrameResize; under the window-update lock.
    virtual void ArrangePanels();
    // The text of the control, trimmed, is not empty and its number is greater than 0.
    bool IsValidInput(const QWidget* control) const;
    // Sizes the fill panel to the scroll box and at least to its shown content: the sum of the
    // shown sections' heights and the widest section's content; the scroll bars show where
    // the box is smaller than that.
    void FrameResize();

    TcxFlowPanel* HelpPanel() const { return helpPanel_; }
    QScrollArea* ScrollBox() const { return scrollBox_; }
    TcxOfficeGizmo* FillPanel() const { return fillPanel_; }
    const std::deque<TovSolverSection>& Sections() const { return sections_; }
    // Toggles the section's expand button, as a double click on its header does.
    void ToggleSection(const TovSolverSection& section);

protected:
    void SetHelp(const QString& title, const QString& caption);
    TovSolverSection& AddSection(const QString& prefix, const QString& caption, bool arranges);
    // ArrangePanels orders the first count sections; the ones after keep their places.
    void SetArrangedSectionCount(int count) { arrangedCount_ = count; }

    // The controls of a section's body, in its grid: a label, the editor and its unit label
    // (none when the unit is empty). A section with a picture keeps the grid's first column
    // for it.
    TcxSpinEdit* AddInput(TovSolverSection& section, int row, int column, const QString& name,
                          const QString& label, const QString& unit, double start,
                          const TovSpinSettings& settings = {});
    TcxTextEdit* AddResult(TovSolverSection& section, int row, int column, const QString& name,
                           const QString& label, const QString& unit,
                           const QString& unitName = QString());
    // Before the section's fields.
    TImageEx* AddSolutionImage(TovSolverSection& section, int imageIndex);
    // The first grid column of a section's fields.
    static int FieldColumn(const TovSolverSection& section, int column);

    // Binds an input to Calculate: every value change recomputes; with keyUp, a released key
    // recomputes when the text is a valid input.
    void BindInput(TcxSpinEdit* input, bool keyUp);

    // The main window's shared image list of the size (16, 32 or 48); null outside one.
    TcxImageList* MainImages(int size) const;
    // Gives the help panel and the pictures their image lists once the frame is in its window.
    virtual void Loaded();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ExpandChanged(const TovSolverSection& section);
    // Gives the same grid column of every section the width of its widest field, so that the
    // labels, editors and units of all sections line up.
    void AlignFieldColumns();

    TcxFlowPanel* helpPanel_;
    QScrollArea* scrollBox_;
    TcxOfficeGizmo* fillPanel_;
    std::deque<TovSolverSection> sections_;
    int arrangedCount_ = -1;
    bool loaded_ = false;
};
