/*
 * Turns a flat table of levels, texts and ids into an item model of the solver tree, and lets
 * tests drive a page from it. The fake category widget owns one such model, looks ids up in it and
 * hands the index found to its page, with Selected deciding whether a selection is new. The
 * remaining helpers find a frame's boxes by object name and type into them through key events.
 */
#include "tests/solvers/SolverTestSupport.h"

#include <QTest>

namespace {

struct TreeRow {
    int Level;
    const char* Text;
    int Id;
};

// The solver tree's rows in tree order; a row's parent is the nearest row above it with a lower
// level.
const TreeRow kTree[] = {
    {0, "Electricity", 1},
    {1, "Circuits", 29},
    {2, "Parallel Circuit", 9},
    {2, "Series Circuit", 11},
    {1, "Ohm's Law", 4},
    {2, "Current", 5},
    {2, "Power", 6},
    {2, "Resistance", 7},
    {2, "Voltage", 8},
    {1, "Passive Crossovers", 28},
    {2, "Low, High, & Band Pass Filters", 2},
    {2, "Narrow Band Pass Filters", 3},
    {2, "Zobel Filters", 12},
    {1, "Two Way Crossovers", 22},
    {2, "First Order", 23},
    {2, "Second Order", 24},
    {2, "Third Order", 25},
    {2, "Fourth Order", 26},
    {1, "Resistor Color Codes", 10},
    {0, "Measurements", 13},
    {1, "Enclosure Volume", 16},
    {2, "Wedge Enclosures", 21},
    {3, "Quadrangular", 20},
    {3, "Triangular", 19},
    {2, "Cylindrical", 18},
    {2, "Rectangular", 17},
    {1, "Fraction to Decimal", 15},
    {1, "Metric Conversions", 27},
    {1, "Port Length", 14},
};

// Depth first, a node before its children, so the first match in tree order wins.
QModelIndex FindIn(const QAbstractItemModel& model, const QModelIndex& parent, int id) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex node = model.index(row, 0, parent);
        if (node.data(kSolverNodeIdRole).toInt() == id)
            return node;
        if (const QModelIndex found = FindIn(model, node, id); found.isValid())
            return found;
    }
    return QModelIndex();
}

} // namespace

std::unique_ptr<QStandardItemModel> MakeSolverTree() {
    auto tree = std::make_unique<QStandardItemModel>();
    std::vector<QStandardItem*> parents;
    for (const TreeRow& row : kTree) {
        auto* item = new QStandardItem(QString::fromUtf8(row.Text));
        item->setData(row.Id, kSolverNodeIdRole);
        // Cuts the path back to the row's ancestors: after "Parallel Circuit" (level 2) it holds
        // three items, "Series Circuit" (level 2) leaves Electricity and Circuits, and "Ohm's Law"
        // (level 1) leaves Electricity. A level may exceed the previous row's by at most one, or
        // the path is padded with null parents.
        parents.resize(size_t(row.Level));
        if (parents.empty())
            tree->appendRow(item);
        else
            parents.back()->appendRow(item);
        parents.push_back(item);
    }
    return tree;
}

QModelIndex FindSolverNode(const QStandardItemModel& tree, int id) {
    return FindIn(tree, QModelIndex(), id);
}

FakeSolverCategories::FakeSolverCategories(QWidget* parent)
    : QWidget(parent), Tree(MakeSolverTree()) {}

void FakeSolverCategories::SelectCategory(int solverId, bool open) {
    // Logged before the check, so repeated and unknown ids are recorded too.
    selections << solverId;
    if (!FindSolverNode(*Tree, solverId).isValid() || Selected == solverId)
        return;
    // Set before the page opens the node, so a nested call with the same id stops at the check
    // above.
    Selected = solverId;
    if (open && Page)
        Page->OpenNode(FindSolverNode(*Tree, solverId));
}

// Unlike SelectCategory, reopens a node already selected and logs nothing; Page must be set.
void FakeSolverCategories::Choose(int solverId) {
    Selected = solverId;
    Page->OpenNode(FindSolverNode(*Tree, solverId));
}

QString ResultText(const QWidget& frame, const QString& name) {
    const auto* box = frame.findChild<TcxTextEdit*>(name);
    EXPECT_TRUE(box) << name.toStdString();
    // EXPECT_TRUE doesn't stop the test, so a missing box yields a marker text instead of a null
    // dereference.
    return box ? box->Text() : QStringLiteral("<none>");
}

TcxSpinEdit* Input(const QWidget& frame, const QString& name) {
    auto* input = frame.findChild<TcxSpinEdit*>(name);
    EXPECT_TRUE(input) << name.toStdString();
    return input;
}

void TypeInto(TcxSpinEdit* input, const QString& text) {
    input->setFocus();
    input->selectAll();
    // Deletes separately, so an empty text still clears the input.
    QTest::keyClick(input, Qt::Key_Delete);
    if (!text.isEmpty())
        QTest::keyClicks(input, text);
}
