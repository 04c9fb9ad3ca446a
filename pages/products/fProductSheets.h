#pragma once

// The sheets of a product's details that show its record and its remote tables: Details,
// Specifications, Features, Accessories and Notes.

#include "platform/widgets/cxGrid.h"
#include "shell/pagebase/ovPageServices.h"

#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class TcxFlowPanel;
class TcxGridColumn;
class TcxOfficeGizmo;
class TcxVerticalGrid;
class TcxVerticalGridRow;
class TDADataSource;
class TDADataTable;
class ovProduct10;

// A grid bound to a table through a data source: one column per named field, in the order
// given. A Boolean column shows a check box.
class TBoundGrid : public TcxGrid {
    Q_OBJECT
public:
    struct ColumnSpec {
        const char* Field;
        const char* Caption;
        bool Visible = true;
    };

    TBoundGrid(const std::vector<ColumnSpec>& columns, QWidget* parent);
    ~TBoundGrid() override;

    // Under the busy cursor with the view's updates held, the source shows the table (null: none);
    // then the first row is focused.
    void Bind(TDADataTable* table);
    TDADataSource& Source() const { return *source_; }
    TcxGridColumn* ColumnOfField(const QString& field) const;

private:
    bool DrawCell(QPainter& painter, const struct TcxGridCellDrawInfo& info);

    TDADataSource* source_;
    std::vector<TcxGridColumn*> columns_;
};

// "Details": the product record in a vertical grid.
class TProductInformationFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeaderWidth = 136;

    TProductInformationFrame(const TPageServices& services, QWidget* parent);
    void ShowProduct(ovProduct10& product);
    void Clear();

    TcxVerticalGrid* DetailGrid() const { return grid_; }
    // The editor row of the caption, at any depth; null when there is none.
    TcxVerticalGridRow* Row(const QString& caption) const;

private:
    const TPageServices& services_;
    TcxVerticalGrid* grid_;
};

// "Specifications": one line per specification text, in the record's order.
class TProductSpecificationsFrame : public QWidget {
    Q_OBJECT
public:
    explicit TProductSpecificationsFrame(QWidget* parent);
    // The number of lines shown.
    int ShowProduct(ovProduct10& product);
    void Clear();
    QListWidget* SpecsList() const { return list_; }

private:
    QListWidget* list_;
};

// "Features": the product's feature values.
class TProductFeaturesFrame : public QWidget {
    Q_OBJECT
public:
    explicit TProductFeaturesFrame(QWidget* parent);
    void ShowFeatures(TDADataTable* table);
    TBoundGrid* FeaturesGrid() const { return grid_; }

private:
    TBoundGrid* grid_;
};

// One accessory list: the products that go with this one, or those it goes with.
class TProductAccessoriesBaseFrame : public QWidget {
    Q_OBJECT
public:
    explicit TProductAccessoriesBaseFrame(QWidget* parent);
    void ShowTable(TDADataTable* table);
    TBoundGrid* ProductGrid() const { return grid_; }

private:
    TBoundGrid* grid_;
};

// "Accessories": the sheets "Accessories" and "Accessory To", each shown when its table has rows.
class TProductAccessoriesFrame : public QWidget {
    Q_OBJECT
public:
    explicit TProductAccessoriesFrame(QWidget* parent);
    void ShowAccessories(TDADataTable* accessories, TDADataTable* accessoryTo);
    QTabWidget* PageControl() const { return pages_; }
    TProductAccessoriesBaseFrame* AccessoriesFrame() const { return accessories_; }
    TProductAccessoriesBaseFrame* AccessoryToFrame() const { return accessoryTo_; }

private:
    QTabWidget* pages_;
    TProductAccessoriesBaseFrame* accessories_;
    TProductAccessoriesBaseFrame* accessoryTo_;
};

// "Notes": the vehicles the product was noted for, and below them the focused vehicle's
// application notes.
class TProductNotesFrame : public QWidget {
    Q_OBJECT
public:
    explicit TProductNotesFrame(QWidget* parent);
    void ShowNotes(TDADataTable* table);
    // The memo shows the focused data row's notes and is enabled only while one is focused.
    void VehicleViewFocusedRecordChanged();

    TBoundGrid* VehicleGrid() const { return grid_; }
    TcxFlowPanel* HelpPanel() const { return help_; }
    QPlainTextEdit* NotesMemo() const { return memo_; }

private:
    TBoundGrid* grid_;
    TcxFlowPanel* help_;
    TcxOfficeGizmo* notesHeader_;
    QPlainTextEdit* memo_;
};
