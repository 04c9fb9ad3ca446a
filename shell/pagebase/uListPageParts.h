#pragma once

// Parts that the program's list pages share: the search strip at their top, the header band of
// their details panels, the drawing of their cells and the update hold of their views.

#include "foundation/controls/cxOfficeGizmo.h"

#include <QString>

class QPainter;
class TcxCloseButton;
class TcxGridTableView;
class TcxImageList;
class TcxSearchBox;
struct TcxGridCellDrawInfo;

// The gradient strip with the search box; its height is the box's edit height + 8.
class TSearchPanel : public TcxOfficeGizmo {
    Q_OBJECT
public:
    explicit TSearchPanel(QWidget* parent);
    TcxSearchBox* SearchBox() const { return searchBox_; }
    void SetImages(TcxImageList* images);
    // Takes the height for the current font.
    void FitHeight();

private:
    TcxSearchBox* searchBox_;
};

// The header band of a details panel: a caption after a 16-pixel image and a close button 4
// pixels from the right edge; it paints itself focused while the panel it heads has the focus.
class TDetailsHeader : public TcxOfficeGizmo {
    Q_OBJECT
public:
    TDetailsHeader(const QString& caption, QWidget* parent);
    TcxCloseButton* CloseButton() const { return closeButton_; }
    void FitHeight();

private:
    TcxCloseButton* closeButton_;
};

// Holds the regrouping of a view while its records change, also when a step fails.
class TViewUpdateGuard {
public:
    explicit TViewUpdateGuard(TcxGridTableView& view);
    ~TViewUpdateGuard();
    TViewUpdateGuard(const TViewUpdateGuard&) = delete;
    TViewUpdateGuard& operator=(const TViewUpdateGuard&) = delete;

private:
    TcxGridTableView& view_;
};

// A data cell as the view paints it, then, in the last shown column and in the preview row, a
// one-pixel line in the button-shadow colour along its right edge. False for a cell that is not
// a record's (the view then paints it).
bool DrawListCell(QPainter& painter, const TcxGridCellDrawInfo& info, const TcxGridTableView& view);
// A name cell: the background filled only when selected, the image 2 pixels from the left and 1
// below the top, the text 4 pixels after the image, with the matches of the search text
// highlighted while there is one. False for a cell that is not a record's.
bool DrawListNameCell(QPainter& painter, const TcxGridCellDrawInfo& info,
                      const TcxGridTableView& view, const TcxImageList* images, int imageIndex,
                      const QString& searchText);
// A text cell (a preview cell too) with the matches of the search text highlighted; with no
// search text the view paints it. False when the view is to paint it.
bool DrawHighlightedCell(QPainter& painter, const TcxGridCellDrawInfo& info,
                         const TcxGridTableView& view, const QString& searchText);
