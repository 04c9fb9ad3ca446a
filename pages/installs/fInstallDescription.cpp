/*
 * Fills the shared name-and-description dialog with the texts and header picture of a custom
 * installation project; the base class does the rest.
 */
#include "pages/installs/fInstallDescription.h"

#include <QLabel>

namespace {

constexpr int kHeaderImage = 41;

} // namespace

TInstallDescriptionForm::TInstallDescriptionForm(QWidget* parent, IovPrompter* prompter,
                                                 TcxImageList* images48)
    : TDescriptionBaseForm(parent, prompter, images48) {
    setObjectName(QStringLiteral("InstallDescriptionForm"));
    setWindowTitle(QStringLiteral("Custom Install Description"));
    SetHeader(QStringLiteral("Custom Install Name and Description"), kHeaderImage);
    InfoLabel()->setText(QStringLiteral("Enter a name and optional description for your custom "
                                        "installation using the controls below."));
    // No topic is set here, so the help context keeps the base's 0.
    OfferHelpButton();
}
