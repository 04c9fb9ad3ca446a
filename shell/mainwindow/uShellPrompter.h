#pragma once

#include "model/ovPrompter.h"

#include <QPointer>
#include <QWidget>

// Shows the model's task dialogs with the platform's task-dialog box, over the given window (none
// before the main window exists). A footer link opens in the browser only when it is a web
// address.
class TShellPrompter : public IovPrompter {
public:
    explicit TShellPrompter(QWidget* owner = nullptr) : owner_(owner) {}

    void SetOwner(QWidget* owner) { owner_ = owner; }
    TovModalResult ShowTaskDialog(const TovTaskDialog& dialog) override;

private:
    QPointer<QWidget> owner_;
};
