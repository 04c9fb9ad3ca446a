#pragma once

#include "shell/ovErrorGuard.h"
#include "shell/uTranslation.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class TcxExpandButton;
class TcxFlowPanel;
class TcxImageList;
class TcxOfficeGizmo;
class TkpfSettings;
class TROSOAPMessage;
class TROWinInetHTTPChannel;

// The translation pane: a word or sentence between English and five other languages through the
// outside translation service, with the last ten texts and the chosen languages kept in the
// settings. Electrical shorthand is spelt out before a text goes out.
class TTranslateFrame : public QWidget {
    Q_OBJECT
public:
    TTranslateFrame(TcxImageList* images16, TcxImageList* images24, QWidget* parent = nullptr);
    ~TTranslateFrame() override;

    // The history, the languages and the service's address from the settings; the languages
    // and the history back into them.
    void LoadSettings(TkpfSettings& settings);
    void SaveSettings(TkpfSettings& settings);

    // Puts the text into the text box and translates it.
    void TranslateText(const QString& text);

    // The address of the translation service.
    QString Endpoint() const;
    void SetEndpoint(const QString& endpoint);

    // Errors of a translation: the application's handler shows them.
    IovErrorGuard* Errors = nullptr;

    const QStringList& History() const { return history_; }
    QComboBox* TextComboBox() const { return textComboBox_; }
    QComboBox* FromComboBox() const { return fromComboBox_; }
    QComboBox* ToComboBox() const { return toComboBox_; }
    QLabel* FromLabel() const { return fromLabel_; }
    QPlainTextEdit* ResultMemo() const { return resultMemo_; }
    QAction* TranslateAction() const { return translateAction_; }
    TcxExpandButton* LanguageExpandButton() const { return languageExpandButton_; }
    TcxExpandButton* DisclaimerExpandButton() const { return disclaimerExpandButton_; }
    TcxFlowPanel* DisclaimerPanel() const { return disclaimerPanel_; }
    TcxOfficeGizmo* DisclaimerExpandPanel() const { return disclaimerExpandPanel_; }

    void FillSourceLanguages();
    void FromComboBoxPropertiesChange();
    void TranslateActionUpdate();
    // The translation itself; raises when the service call fails (the result and the history
    // stay as they were).
    void TranslateActionExecute();
    void LanguageExpandButtonExpand();
    void DisclaimerExpandButtonExpand();
    void DisclaimerExpandPanelDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls(TcxImageList* images16, TcxImageList* images24);
    void UpdateFromLabel();
    void FillHistoryItems();
    TLanguage* SelectedSource() const;
    TLanguage* SelectedTarget() const;

    TLanguageList languages_;
    QStringList history_;
    std::shared_ptr<TROWinInetHTTPChannel> channel_;
    std::shared_ptr<TROSOAPMessage> message_;

    QWidget* topPanel_ = nullptr;
    QComboBox* textComboBox_ = nullptr;
    QToolButton* translateButton_ = nullptr;
    QAction* translateAction_ = nullptr;
    QWidget* languagePanel_ = nullptr;
    TcxExpandButton* languageExpandButton_ = nullptr;
    QLabel* fromLabel_ = nullptr;
    QComboBox* fromComboBox_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QComboBox* toComboBox_ = nullptr;
    QPlainTextEdit* resultMemo_ = nullptr;
    TcxOfficeGizmo* disclaimerExpandPanel_ = nullptr;
    TcxExpandButton* disclaimerExpandButton_ = nullptr;
    QLabel* disclaimerImage_ = nullptr;
    QLabel* disclaimerLabel_ = nullptr;
    TcxFlowPanel* disclaimerPanel_ = nullptr;
    TcxImageList* images16_ = nullptr;
    TcxImageList* images24_ = nullptr;
};
