#pragma once

#include "pages/installs/fDescriptionBase.h"

// The name and description of a custom installation project, with a help button while the
// program shows help.
class TInstallDescriptionForm : public TDescriptionBaseForm {
    Q_OBJECT
public:
    TInstallDescriptionForm(QWidget* parent, IovPrompter* prompter, TcxImageList* images48);

    void HelpButtonClick() { ShowHelp(); }
};
