#pragma once

#include "shell/interfaces/ovSolverCategories.h"
#include "shell/interfaces/ovSolverPageEntry.h"
#include "solvers/fSolverBase.h"
#include "solvers/uSolverEdits.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/TestApplication.h"

#include <QLocale>
#include <QStandardItemModel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

inline QLocale English() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
inline QLocale German() {
    return QLocale(QLocale::German, QLocale::Germany);
}

// The solver tree of the navigation bar as its frame builds it: text, id under the id role.
std::unique_ptr<QStandardItemModel> MakeSolverTree();
// The node of the id, in the tree's flat order; invalid when there is none.
QModelIndex FindSolverNode(const QStandardItemModel& tree, int id);

// The navigation bar's solver tree as the solvers page sees it: selecting an id that is not yet
// selected chooses the node, which opens the page's node as the real tree does.
class FakeSolverCategories : public QWidget, public IovSolverCategories {
    Q_OBJECT
    Q_INTERFACES(IovSolverCategories)
public:
    explicit FakeSolverCategories(QWidget* parent);

    void SelectCategory(int solverId, bool open) override;
    void ShowSolverGroup() override { ++groupShown; }
    // Chooses the node as a click does.
    void Choose(int solverId);

    IovSolverPageEntry* Page = nullptr;
    std::unique_ptr<QStandardItemModel> Tree;
    int Selected = -1;
    int groupShown = 0;
    QList<int> selections;
};

// The text of the result box of the name in the frame; fails the test when there is none.
QString ResultText(const QWidget& frame, const QString& name);
TcxSpinEdit* Input(const QWidget& frame, const QString& name);
// Replaces the text of the input by typing, as a user does.
void TypeInto(TcxSpinEdit* input, const QString& text);
