/*
 * Fills the shared name-and-description dialog with the texts, header picture and help topic of an
 * image. The name test, buttons and results stay with the base class; no help button is offered
 * here.
 */
#include "pages/installs/fImageDescription.h"

#include <QLabel>

namespace {

constexpr int kHeaderImage = 40;

} // namespace

TImageDescriptionForm::TImageDescriptionForm(QWidget* parent, IovPrompter* prompter,
                                             TcxImageList* images48)
    : TDescriptionBaseForm(parent, prompter, images48) {
    setObjectName(QStringLiteral("ImageDescriptionForm"));
    setWindowTitle(QStringLiteral("Image Description"));
    SetHeader(QStringLiteral("Image Name and Description"), kHeaderImage);
    SetHelpContext(kHelpContext);
    InfoLabel()->setText(QStringLiteral(
        "Enter a name and optional description for your image using the controls below."));
}
