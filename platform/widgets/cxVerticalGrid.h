#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTreeView>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TcxVerticalGrid;
class TcxVerticalGridModel;

// The in-place editor of an editor row.
enum TcxVGridEditorKind {
    ekText,        // a text box
    ekCheckBox,    // checked and unchecked values (a null value shows unchecked)
    ekSpinInteger, // whole numbers
    ekSpinFloat,   // floating numbers
    ekMemo,        // several lines, edited in a pop-up box; the cell shows the text
    ekHyperlink,   // a link, opened by a single click; never edited
    ekPickList,    // a drop-down list of pick items that also takes typing
};

struct TcxVGridEditorProperties {
    TcxVGridEditorKind Kind = ekText;
    bool ReadOnly = false;
    // Typing turns letters to upper case.
    bool UpperCase = false;
    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");
    QStringList PickItems;
};

// A row of a vertical grid: a category row (a caption over its child rows, which it shows or
// hides) or an editor row (a caption in the row header and a value in the cell beside it).
class TcxVerticalGridRow {
public:
    TcxVerticalGridRow(TcxVerticalGrid& grid, bool category, TcxVerticalGridRow* parent);

    bool IsCategory() const { return category_; }
    TcxVerticalGrid& Grid() const { return grid_; }
    TcxVerticalGridRow* Parent() const { return parent_; }
    int ChildCount() const { return int(children_.size()); }
    TcxVerticalGridRow* Child(int index) const { return children_.at(size_t(index)).get(); }
    int IndexInParent() const;
    // How deep the row lies: 0 for a top-level row.
    int Level() const;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    const QVariant& Value() const { return value_; }
    void SetValue(const QVariant& value);
    // The value as text, as the cell shows it (check boxes show their state, not this text).
    QString DisplayText() const;
    TcxVGridEditorProperties& Properties() { return properties_; }
    const TcxVGridEditorProperties& Properties() const { return properties_; }
    // Whether the row's value can be changed by the user.
    bool Editable() const;

    bool Expanded() const { return expanded_; }
    void SetExpanded(bool expanded);
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& hint) { hint_ = hint; }
    // What the row stands for, for the page that made it (never owned by the row).
    void* Data() const { return data_; }
    void SetData(void* data) { data_ = data; }

    // Text colours of the header and of the value; an invalid colour takes the default.
    QColor HeaderTextColor() const { return headerColor_; }
    void SetHeaderTextColor(const QColor& color);
    QColor ValueTextColor() const { return valueColor_; }
    void SetValueTextColor(const QColor& color);

private:
    friend class TcxVerticalGrid;
    friend class TcxVerticalGridModel;
    void Changed();

    TcxVerticalGrid& grid_;
    bool category_;
    TcxVerticalGridRow* parent_;
    std::vector<std::unique_ptr<TcxVerticalGridRow>> children_;
    QString caption_;
    QVariant value_;
    TcxVGridEditorProperties properties_;
    bool expanded_ = true;
    QString hint_;
    void* data_ = nullptr;
    QColor headerColor_;
    QColor valueColor_;
};

// What a drawing handler gets for one cell of a vertical grid.
struct TcxVGridDrawInfo {
    QRect Rect;
    TcxVerticalGridRow* Row = nullptr;
    bool Focused = false;     // the focused row
    bool GridFocused = false; // the grid has the keyboard focus
};

// The vertical grid of one record: rows listed from top to bottom, grouped under category rows
// that collapse, each editor row showing its caption in the row header and its value in an
// in-place editor of its kind. Cells grow to their text; Enter moves to the next editor row.
class TcxVerticalGrid : public QTreeView {
    Q_OBJECT
public:
    explicit TcxVerticalGrid(QWidget* parent = nullptr);
    ~TcxVerticalGrid() override;

    TcxVerticalGridRow* AddCategory(const QString& caption, TcxVerticalGridRow* parent = nullptr);
    TcxVerticalGridRow* AddEditorRow(const QString& caption, TcxVerticalGridRow* parent = nullptr);
    void DeleteRow(TcxVerticalGridRow* row);
    void ClearRows();
    // Holds the view's refresh while rows are added or removed; EndUpdate refreshes once.
    void BeginUpdate();
    void EndUpdate();

    int TopRowCount() const { return int(rows_.size()); }
    TcxVerticalGridRow* TopRow(int index) const { return rows_.at(size_t(index)).get(); }
    // Every row, at any depth, in the order the grid lists them.
    std::vector<TcxVerticalGridRow*> AllRows() const;
    int RowCount() const { return int(AllRows().size()); }

    TcxVerticalGridRow* FocusedRow() const;
    void SetFocusedRow(TcxVerticalGridRow* row);
    void MakeRowVisible(TcxVerticalGridRow* row);
    void ScrollToTop();
    TcxVerticalGridRow* RowAt(const QPoint& viewportPosition) const;
    QModelIndex IndexOf(const TcxVerticalGridRow* row, int column = 0) const;
    TcxVerticalGridRow* RowOf(const QModelIndex& index) const;

    int RowHeaderWidth() const { return rowHeaderWidth_; }
    void SetRowHeaderWidth(int width);
    bool AllowEditing() const { return allowEditing_; }
    void SetAllowEditing(bool value);
    // Closes the open in-place editor without taking its value.
    void CancelEdit();
    bool IsEditing() const { return editor_ != nullptr; }
    // The open in-place editor, or null.
    QWidget* Editor() const { return editor_; }
    // Called by the delegate for each editor it makes.
    void EditorCreated(QWidget* editor);

    void SetBackgroundBitmap(const QImage& bitmap);
    const QImage& BackgroundBitmap() const { return background_; }
    // The text colour of top-level category rows.
    QColor CategoryTextColor() const { return categoryColor_; }
    void SetCategoryTextColor(const QColor& color);

    // Drawing handlers of the value and of the row header; answer true when they drew it all.
    std::function<bool(QPainter& painter, const TcxVGridDrawInfo& info)> OnDrawValue;
    std::function<bool(QPainter& painter, const TcxVGridDrawInfo& info)> OnDrawRowHeader;
    void DrawValueDefault(QPainter& painter, const TcxVGridDrawInfo& info) const;
    void DrawRowHeaderDefault(QPainter& painter, const TcxVGridDrawInfo& info) const;

    // Called by the rows.
    void RowChanged(TcxVerticalGridRow* row);
    void RowExpandedChanged(TcxVerticalGridRow* row);
    // Called by the value editors when the user has changed a value.
    void ValueEdited(TcxVerticalGridRow* row, const QVariant& value);
    // Moves to the next editor row below the focused one and opens its editor.
    void FocusNextEditorRow();
    // Tab and Shift+Tab in an editor: the value is kept and the focus goes on to the window's
    // next (previous) control, so that the sheet is one stop of the tab order; Enter and the
    // arrow keys move between its rows.
    void LeaveByTab(bool forward) { focusNextPrevChild(forward); }

signals:
    void FocusedRowChanged(TcxVerticalGridRow* previous, TcxVerticalGridRow* row);
    void Edited(TcxVerticalGridRow* row);
    void InitEdit(TcxVerticalGridRow* row, QWidget* editor);
    void HyperlinkClicked(TcxVerticalGridRow* row);
    void RowHeaderWidthChanged(int width);
    void MouseUp(Qt::MouseButton button, const QPoint& position);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;

private:
    friend class TcxVerticalGridModel;
    friend class TcxVerticalGridRow;
    TcxVerticalGridRow* AddRow(bool category, const QString& caption, TcxVerticalGridRow* parent);
    void Refresh();
    void ApplyColumnWidths();
    bool NearDivider(int x) const;

    std::vector<std::unique_ptr<TcxVerticalGridRow>> rows_;
    TcxVerticalGridModel* model_;
    int updateCount_ = 0;
    bool refreshPending_ = false;
    int rowHeaderWidth_ = 150;
    bool allowEditing_ = true;
    bool draggingDivider_ = false;
    QImage background_;
    QColor categoryColor_;
    TcxVerticalGridRow* lastFocused_ = nullptr;
    QPointer<QWidget> editor_;
};
