#pragma once

#include "pages/installs/fDescriptionBase.h"

// The name and description of an image of a custom installation project.
class TImageDescriptionForm : public TDescriptionBaseForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 10;

    TImageDescriptionForm(QWidget* parent, IovPrompter* prompter, TcxImageList* images48);
};
