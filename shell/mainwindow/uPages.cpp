/*
 * Keeps the table of registered pages, sorted by a fixed list of captions that also decides which
 * captions are accepted.
 */
#include "shell/mainwindow/uPages.h"

#include "platform/base/Exception.h"
#include "shell/pagebase/fBase.h"

#include <QStringList>

#include <algorithm>

namespace {

const QStringList& PageOrder() {
    static const QStringList order = {
        QStringLiteral("Selfix Guide Home"), QStringLiteral("Vehicle Selection"),
        QStringLiteral("Vehicle Browse"),    QStringLiteral("Vehicle Information"),
        QStringLiteral("Document Browse"),   QStringLiteral("Product Browse"),
        QStringLiteral("Document Preview"),  QStringLiteral("Custom Installs"),
        QStringLiteral("Community Forums"),  QStringLiteral("Problem Solvers"),
        QStringLiteral("Manufacturers")};
    return order;
}

// Being local, the table is created on first use, whatever the order of start-up.
std::vector<TovPage>& Rows() {
    static std::vector<TovPage> rows;
    return rows;
}

} // namespace

const std::vector<TovPage>& PageTable() {
    return Rows();
}

void RegisterPage(TovPage row) {
    const int place = PageOrder().indexOf(row.Caption);
    if (place < 0 || !row.PageClass || !row.Create)
        throw Exception(QStringLiteral("\"%1\" is not a page of the program.").arg(row.Caption));
    auto& rows = Rows();
    // The old row goes first, since erasing would invalidate the insertion point. With places 1
    // and 4 present, a page of place 3 goes before 4.
    std::erase_if(rows, [&](const TovPage& r) { return r.PageClass == row.PageClass; });
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const TovPage& r) {
        return PageOrder().indexOf(r.Caption) > place;
    });
    rows.insert(at, std::move(row));
}

// The pointer goes into the table, so a later RegisterPage can invalidate it.
const TovPage* FindPageRow(const QString& className) {
    for (const TovPage& row : Rows())
        if (QLatin1String(row.PageClass->className()) == className)
            return &row;
    return nullptr;
}
