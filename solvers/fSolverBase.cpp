/*
 * Provides the frame that the solvers build on: a hidden help panel above a scroll box with
 * collapsible sections of labelled fields. A derived constructor adds sections, then pictures,
 * then fields, binds its inputs, and finishes with Loaded and Calculate. Bound inputs call the
 * derived Calculate, while the expand buttons lead through ExpandChanged to a new layout.
 * FrameResize is where layout changes end up: it aligns the field columns, measures the shown
 * sections and updates the scroll range. Images come from the main window, so they are fetched
 * again when the frame is first shown.
 */
#include "solvers/fSolverBase.h"

#include "foundation/controls/ImageEx.h"
#include "foundation/controls/cxExpandButton.h"
#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "shell/mainwindow/fMain.h"
#include "solvers/uSolverEdits.h"
#include "solvers/uSolverFormat.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderHeight = 26;
constexpr int kHeaderCaptionOffset = 24;
constexpr int kExpandButtonLeft = 8;
constexpr int kExpandButtonTop = 8;
constexpr int kHelpImageIndex = 59;
constexpr int kPictureSize = 48;
constexpr int kBodyMargin = 8;
// Room between the two fields of a row.
constexpr int kFieldGap = 16;
// Beyond the picture and two fields of a row.
constexpr int kLastGridColumn = 12;

// A section's header bar: the expand button keeps its place at the left, vertically centred
// when a larger font makes the bar taller than designed.
class TSectionHeader : public TcxOfficeGizmo {
public:
    explicit TSectionHeader(QWidget* parent) : TcxOfficeGizmo(parent) {}
    TcxExpandButton* Button = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        TcxOfficeGizmo::resizeEvent(event);
        // Half of the extra height is added to the top: a bar 36 high puts the button at 8 + 5 =
        // 13. Button is null until AddSection sets it, and a resize can come earlier.
        if (Button)
            Button->move(kExpandButtonLeft, kExpandButtonTop + (height() - kHeaderHeight) / 2);
    }
    void changeEvent(QEvent* event) override {
        TcxOfficeGizmo::changeEvent(event);
        // Ten pixels of room around the text: a font 20 high gives 30, one 14 high keeps the
        // minimum of 26. A changed height brings a resize event, which centres the button again.
        if (event->type() == QEvent::FontChange)
            setFixedHeight(std::max(kHeaderHeight, fontMetrics().height() + 10));
    }
};

// An editor wide enough for a result such as "1,234,567.8901" at the frame's font.
int EditorWidth(const QWidget* editor) {
    return std::max(105, editor->fontMetrics().horizontalAdvance(QStringLiteral("0,000,000.0000")));
}

} // namespace

TSolverBase::TSolverBase(QWidget* owner) : TBasePage(owner) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    helpPanel_ = new TcxFlowPanel(this);
    helpPanel_->setObjectName(QStringLiteral("HelpPanel"));
    helpPanel_->SetBorders(bBottom);
    helpPanel_->SetBorderWidth(1);
    helpPanel_->SetImageIndex(kHelpImageIndex);
    // The help texts are kept, but the panel is never shown.
    helpPanel_->setVisible(false);
    column->addWidget(helpPanel_);

    scrollBox_ = new QScrollArea(this);
    scrollBox_->setObjectName(QStringLiteral("ScrollBox"));
    scrollBox_->setFrameShape(QFrame::NoFrame);
    scrollBox_->setWidgetResizable(true);
    // Tab goes to the inputs, and the box scrolls to the one that takes the focus.
    scrollBox_->setFocusPolicy(Qt::NoFocus);
    column->addWidget(scrollBox_, 1);

    // Created without a parent, as setWidget below hands it to the scroll box, which then owns it.
    fillPanel_ = new TcxOfficeGizmo();
    fillPanel_->setObjectName(QStringLiteral("FillPanel"));
    fillPanel_->SetShowBorder(false);
    fillPanel_->SetAlign(alNone);
    auto* sections = new QVBoxLayout(fillPanel_);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(0);
    // The stretch must stay the last item: it takes up the spare height, and AddSection counts on
    // it when it inserts before the end.
    sections->addStretch(1);
    scrollBox_->setWidget(fillPanel_);
    Loaded();
}

TSolverBase::~TSolverBase() = default;

// Returns null while the frame's window is not the main form, for example before it has been
// placed there; callers pass that null on. A size other than 16 or 32 gets the 48-pixel list.
TcxImageList* TSolverBase::MainImages(int size) const {
    auto* main = qobject_cast<TMainForm*>(window());
    if (!main)
        return nullptr;
    switch (size) {
    case 16:
        return main->GetImages16();
    case 32:
        return main->GetImages32();
    default:
        return main->GetImages48();
    }
}

// Can be called repeatedly. It covers the pictures present at the time, so derived constructors
// call it again after adding theirs.
void TSolverBase::Loaded() {
    helpPanel_->SetImages(MainImages(32));
    for (TImageEx* picture : fillPanel_->findChildren<TImageEx*>())
        picture->SetImages(MainImages(48));
}

void TSolverBase::showEvent(QShowEvent* event) {
    TBasePage::showEvent(event);
    // By the first showing the frame can stand in its final window, where MainImages finds the
    // lists it may have missed during construction.
    if (!loaded_) {
        loaded_ = true;
        Loaded();
        FrameResize();
    }
}

void TSolverBase::resizeEvent(QResizeEvent* event) {
    TBasePage::resizeEvent(event);
    FrameResize();
}

void TSolverBase::SetHelp(const QString& title, const QString& caption) {
    helpPanel_->SetTitle(title);
    helpPanel_->SetCaption(caption);
}

TovSolverSection& TSolverBase::AddSection(const QString& prefix, const QString& caption,
                                          bool arranges) {
    // The caller gets a reference to this element and the handlers below keep its address, so
    // sections_ must be a container that leaves its elements in place as it grows.
    TovSolverSection& section = sections_.emplace_back();
    section.Prefix = prefix;
    section.Arranges = arranges;

    auto* header = new TSectionHeader(fillPanel_);
    header->setObjectName(prefix + QStringLiteral("HeaderPanel"));
    header->SetKind(gkVGradient);
    header->SetBorders(bBottom);
    header->SetShowCaption(true);
    header->SetCaption(caption);
    header->SetCaptionOffset(kHeaderCaptionOffset);
    header->setFixedHeight(std::max(kHeaderHeight, header->fontMetrics().height() + 10));
    header->Button = new TcxExpandButton(header);
    header->Button->setObjectName(prefix + QStringLiteral("ExpandButton"));
    header->Button->move(kExpandButtonLeft, kExpandButtonTop);
    section.Header = header;
    section.Button = header->Button;

    section.Body = new TcxOfficeGizmo(fillPanel_);
    section.Body->setObjectName(prefix + QStringLiteral("Panel"));
    section.Body->SetShowBorder(false);
    section.Grid = new QGridLayout(section.Body);
    section.Grid->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    section.Grid->setHorizontalSpacing(6);
    section.Grid->setVerticalSpacing(4);
    // The fields keep their widths; the room to their right stays empty.
    section.Grid->setColumnStretch(kLastGridColumn, 1);

    auto* sections = static_cast<QVBoxLayout*>(fillPanel_->layout());
    // With two sections present the layout holds four panels and the stretch, so count is 5: the
    // header goes in at 4, the body at 5, and the stretch moves to 6.
    const int at = sections->count() - 1; // before the closing stretch
    sections->insertWidget(at, section.Header);
    sections->insertWidget(at + 1, section.Body);

    const TovSolverSection* added = &section;
    // The handlers capture the section's address, not a copy, so they see fields that are filled
    // in later.
    connect(header, &TcxControl::OnDblClick, this, [this, added] { ToggleSection(*added); });
    connect(section.Button, &TcxCustomExpandButton::OnExpand, this,
            [this, added] { ExpandChanged(*added); });
    connect(section.Button, &TcxCustomExpandButton::OnCollapse, this,
            [this, added] { ExpandChanged(*added); });
    return section;
}

// Flips only the button; the body follows when the button signals OnExpand or OnCollapse and
// ExpandChanged runs.
void TSolverBase::ToggleSection(const TovSolverSection& section) {
    section.Button->SetExpanded(!section.Button->Expanded());
}

void TSolverBase::ExpandChanged(const TovSolverSection& section) {
    section.Body->setVisible(section.Button->Expanded());
    if (section.Arranges)
        ArrangePanels();
    else
        // The fill panel's layout still sizes itself to what it shows, so the scroll bars
        // follow a section that only changes its visibility as well.
        FrameResize();
}

void TSolverBase::ArrangePanels() {
    UpdateLockGuard lock;
    auto* sections = static_cast<QVBoxLayout*>(fillPanel_->layout());
    // A negative count means all sections, and a count above the number present is cut down to it.
    // Sections past the count keep their order behind the arranged ones.
    const int count = arrangedCount_ < 0 ? int(sections_.size())
                                         : std::min(arrangedCount_, int(sections_.size()));
    // Counts panels, not sections: section i has its header at 2i and its body at 2i + 1.
    int place = 0;
    for (int i = 0; i < count; ++i) {
        for (QWidget* panel : {static_cast<QWidget*>(sections_[size_t(i)].Header),
                               static_cast<QWidget*>(sections_[size_t(i)].Body)}) {
            // The places before this one are already settled, so a misplaced panel comes from
            // further down and taking it out does not shift the target place. Panels already in
            // place are not touched.
            if (sections->indexOf(panel) != place) {
                sections->removeWidget(panel);
                sections->insertWidget(place, panel);
            }
            ++place;
        }
    }
    FrameResize();
}

// Lines up the fields of separate grids: for each column it finds the widest widget among the
// sections of a group and makes that the column's minimum width in all of them. It runs once for
// sections without a picture and once for those with one.
void TSolverBase::AlignFieldColumns() {
    // Sections with a picture start their fields one column later, so they line up apart.
    for (const bool picture : {false, true}) {
        // Covers columns 0 to 11; column 12 only carries the stretch and must stay free to take
        // the spare width.
        std::vector<int> widths(kLastGridColumn, 0);
        for (const TovSolverSection& section : sections_) {
            if (section.Picture != picture)
                continue;
            for (int i = 0; i < section.Grid->count(); ++i) {
                int row = 0, column = 0, rows = 0, columns = 0;
                section.Grid->getItemPosition(i, &row, &column, &rows, &columns);
                QWidget* widget = section.Grid->itemAt(i)->widget();
                // A widget that spans several columns says nothing about the width of one, so it
                // is left out.
                if (columns == 1 && column < kLastGridColumn && widget)
                    widths[size_t(column)] =
                        std::max(widths[size_t(column)], widget->sizeHint().width());
            }
        }
        // Minimum widths are only raised here, so repeated calls settle, and the width reserved
        // for a gap or a picture is kept.
        for (const TovSolverSection& section : sections_)
            if (section.Picture == picture)
                for (int column = 0; column < kLastGridColumn; ++column)
                    if (widths[size_t(column)] > section.Grid->columnMinimumWidth(column))
                        section.Grid->setColumnMinimumWidth(column, widths[size_t(column)]);
    }
}

// The order matters: aligning changes the column widths, activate brings the layout up to date
// with them, and only then is its minimum size worth reading.
void TSolverBase::FrameResize() {
    AlignFieldColumns();
    QLayout* sections = fillPanel_->layout();
    sections->activate();
    // The layout's minimum is the sum of the shown sections' heights and the widest content.
    fillPanel_->setMinimumSize(sections->minimumSize());
    // Sizes the panel to the box (never below its minimum) and sets the scroll bars now.
    scrollBox_->setWidgetResizable(true);
}

// Checks the text as it stands in the control, together with the control's own locale. A control
// that is none of the three kinds counts as invalid.
bool TSolverBase::IsValidInput(const QWidget* control) const {
    QString text;
    if (const auto* spin = qobject_cast<const TcxSpinEdit*>(control))
        text = spin->Text();
    else if (const auto* box = qobject_cast<const QComboBox*>(control))
        text = box->currentText();
    else if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        text = edit->text();
    else
        return false;
    return IsValidSolverText(text, control->locale());
}

// With a picture, the second field (column 1) starts at 1 + 4 = 5: label in 5, editor in 6, unit
// in 7, with the gap in 4. Without one it starts at 4 and the gap is 3.
int TSolverBase::FieldColumn(const TovSolverSection& section, int column) {
    // Three grid columns a field (label, editor, unit) and one for the gap between fields.
    return (section.Picture ? 1 : 0) + column * 4;
}

namespace {

// Places one field at the grid column computed by FieldColumn. An empty label or unit creates no
// widget and leaves its cell free for the caller.
void AddField(TovSolverSection& section, int row, int first, const QString& label, QWidget* editor,
              const QString& unit, const QString& unitName) {
    QGridLayout* grid = section.Grid;
    if (!label.isEmpty()) {
        auto* caption = new TcxLabel(label, section.Body);
        caption->setBuddy(editor);
        grid->addWidget(caption, row, first);
    }
    grid->addWidget(editor, row, first + 1);
    if (!unit.isEmpty()) {
        auto* units = new TcxLabel(unit, section.Body);
        if (!unitName.isEmpty())
            units->setObjectName(unitName);
        grid->addWidget(units, row, first + 2);
    }
    // A first field starts at 0 or 1 and has no gap before it; from 4 on, the column just before
    // belongs to the gap between two fields.
    if (first >= 4)
        grid->setColumnMinimumWidth(first - 1, kFieldGap);
}

} // namespace

// Creates the box without connecting it, so setting the start value triggers no calculation; the
// caller does that afterwards through BindInput.
TcxSpinEdit* TSolverBase::AddInput(TovSolverSection& section, int row, int column,
                                   const QString& name, const QString& label, const QString& unit,
                                   double start, const TovSpinSettings& settings) {
    auto* input = new TcxSpinEdit(section.Body);
    input->setObjectName(name);
    input->SetInteger(settings.Integer);
    input->SetMinValue(settings.MinValue);
    input->SetMaxValue(settings.MaxValue);
    // The limits and steps are in place before the start value is set.
    input->SetIncrement(settings.Increment);
    input->SetLargeIncrement(settings.LargeIncrement);
    input->SetImmediatePost(true);
    input->SetFastButtons(settings.FastButtons);
    input->SetValue(start);
    input->setMinimumWidth(EditorWidth(input));
    AddField(section, row, FieldColumn(section, column), label, input, unit, QString());
    return input;
}

// Only the edit box is returned; a caller that wants the unit label must pass unitName and look
// the label up by it.
TcxTextEdit* TSolverBase::AddResult(TovSolverSection& section, int row, int column,
                                    const QString& name, const QString& label, const QString& unit,
                                    const QString& unitName) {
    auto* result = new TcxTextEdit(section.Body);
    result->setObjectName(name);
    result->setMinimumWidth(EditorWidth(result));
    AddField(section, row, FieldColumn(section, column), label, result, unit, unitName);
    return result;
}

// Must be called before fields are added to the section: FieldColumn reads Picture, and fields
// added earlier would have started in column 0, where the picture goes.
TImageEx* TSolverBase::AddSolutionImage(TovSolverSection& section, int imageIndex) {
    auto* picture = new TImageEx(section.Body);
    picture->setObjectName(QStringLiteral("SolutionImage"));
    picture->setFixedSize(kPictureSize, kPictureSize);
    picture->SetImageIndex(imageIndex);
    picture->SetTransparent(true);
    picture->SetImages(MainImages(48));
    // A row span of -1 stretches the cell to the bottom of the grid, so the picture does not make
    // the first row taller.
    section.Grid->addWidget(picture, 0, 0, -1, 1, Qt::AlignTop | Qt::AlignLeft);
    section.Picture = true;
    // Reserves 48 + 8 = 56 pixels, which leaves a margin between the picture and the first label.
    section.Grid->setColumnMinimumWidth(0, kPictureSize + kBodyMargin);
    return picture;
}

void TSolverBase::BindInput(TcxSpinEdit* input, bool keyUp) {
    // Calculate is virtual, so the signal reaches the derived solver's version even though the
    // base class's name is given.
    connect(input, &TcxSpinEdit::EditValueChanged, this, &TSolverBase::Calculate);
    if (keyUp)
        connect(input, &TcxSpinEdit::KeyUp, this, [this, input] {
            // Released keys arrive for half-typed text too, so the results are left alone until
            // the text is valid; the value-change path above needs no such check.
            if (IsValidInput(input))
                Calculate();
        });
}
