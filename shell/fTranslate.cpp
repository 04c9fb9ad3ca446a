/*
 * Shows a pane that sends typed text to a web translation service and displays the answer. The
 * constructor sets up the channel and message, then the controls, then the language lists;
 * LoadSettings can put the stored choices on top afterwards. The chosen source decides which
 * targets are offered, and text, source and target together decide whether translateAction_ is
 * enabled. The button, the Return key and TranslateText all start that one action, which runs
 * TranslateActionExecute under the error guard. The drop-down of the text box is only a view of
 * history_ and is rebuilt from it after each change.
 */
#include "shell/fTranslate.h"

#include "foundation/controls/cxExpandButton.h"
#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "model/ovWebAddress.h"
#include "platform/remoting/HTTPChannel.h"
#include "platform/remoting/SOAPMessage.h"
#include "platform/widgets/cxImageList.h"
#include "services/translation/uBabelfishService.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kTranslateImage = 19;  // of the 16-pixel list
constexpr int kDisclaimerImage = 43; // of the 16- and the 24-pixel list

// The names under which values are stored. Changing one makes LoadSettings miss what was saved
// under the old name and use its default instead.
const QString kHistorySetting = QStringLiteral("Translations");
const QString kFromSetting = QStringLiteral("TranslateFrom");
const QString kToSetting = QStringLiteral("TranslateTo");
const QString kEndpointSetting = QStringLiteral("TranslationEndpoint");

// The width follows a fixed eight characters instead of the longest entry, so a long language name
// cannot widen the pane.
QComboBox* FixedList(const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(false);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    return box;
}

} // namespace

// The order matters: the fill and expand handlers use the controls without testing them for null,
// so CreateControls must come first. The expand handlers are called directly at the end, so that
// the first layout does not depend on SetExpanded sending a signal.
TTranslateFrame::TTranslateFrame(TcxImageList* images16, TcxImageList* images24, QWidget* parent)
    : QWidget(parent), images16_(images16), images24_(images24) {
    setObjectName(QStringLiteral("TranslateFrame"));
    channel_ = NewTranslationChannel(TranslationEndpoint());
    message_ = NewTranslationMessage();
    CreateControls(images16, images24);
    disclaimerPanel_->SetCaption(
        QStringLiteral("The above translation is provided by a third party and, as such, %1 "
                       "cannot be held liable for its accuracy.")
            .arg(QStringLiteral("Quellbrook")));
    // FillSourceLanguages reads languages_, so the list has to be built before it.
    BuildLanguages(languages_);
    FillSourceLanguages();
    languageExpandButton_->SetExpanded(false);
    disclaimerExpandButton_->SetExpanded(false);
    LanguageExpandButtonExpand();
    DisclaimerExpandButtonExpand();
    TranslateActionUpdate();
}

TTranslateFrame::~TTranslateFrame() = default;

void TTranslateFrame::CreateControls(TcxImageList* images16, TcxImageList* images24) {
    topPanel_ = new QWidget(this);
    topPanel_->setObjectName(QStringLiteral("TopPanel"));
    auto* prompt = new QLabel(QStringLiteral("Translate a word or sentence:"), topPanel_);
    textComboBox_ = new QComboBox(topPanel_);
    textComboBox_->setObjectName(QStringLiteral("TextComboBox"));
    textComboBox_->setEditable(true);
    // Without this the box would add the typed text to its own list on Return. Entries come only
    // from history_, through FillHistoryItems.
    textComboBox_->setInsertPolicy(QComboBox::NoInsert);
    textComboBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    textComboBox_->setMinimumContentsLength(10);
    prompt->setBuddy(textComboBox_);

    translateAction_ = new QAction(QStringLiteral("Translate"), this);
    translateAction_->setObjectName(QStringLiteral("TranslateAction"));
    if (images16)
        translateAction_->setIcon(QIcon(images16->Pixmap(kTranslateImage, true)));
    // Errors is read when the action fires, not here, so it may be assigned after the frame has
    // been constructed.
    connect(translateAction_, &QAction::triggered, this,
            [this] { Guarded(Errors, [this] { TranslateActionExecute(); }); });
    translateButton_ = new QToolButton(topPanel_);
    translateButton_->setObjectName(QStringLiteral("TranslateButton"));
    translateButton_->setDefaultAction(translateAction_);
    translateButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    translateButton_->setMinimumSize(22, 22);
    // Return takes the same way as the button, so it gets the same error guard and the same
    // enabled test.
    connect(textComboBox_->lineEdit(), &QLineEdit::returnPressed, translateAction_,
            &QAction::trigger);
    // Typing, clearing or picking an old text each change what may be translated, so the action is
    // tested again at every edit.
    connect(textComboBox_, &QComboBox::editTextChanged, this,
            &TTranslateFrame::TranslateActionUpdate);

    languagePanel_ = new QWidget(topPanel_);
    languagePanel_->setObjectName(QStringLiteral("LanguagePanel"));
    languageExpandButton_ = new TcxExpandButton(languagePanel_);
    languageExpandButton_->setObjectName(QStringLiteral("LanguageExpandButton"));
    fromLabel_ = new QLabel(languagePanel_);
    fromLabel_->setObjectName(QStringLiteral("FromLabel"));
    fromComboBox_ = FixedList(QStringLiteral("FromComboBox"), languagePanel_);
    toLabel_ = new QLabel(QStringLiteral("To:"), languagePanel_);
    toComboBox_ = FixedList(QStringLiteral("ToComboBox"), languagePanel_);
    fromLabel_->setBuddy(fromComboBox_);
    toLabel_->setBuddy(toComboBox_);
    // Expanding and collapsing share one handler, which reads the state from the button instead of
    // being told it.
    connect(languageExpandButton_, &TcxExpandButton::OnExpand, this,
            &TTranslateFrame::LanguageExpandButtonExpand);
    connect(languageExpandButton_, &TcxExpandButton::OnCollapse, this,
            &TTranslateFrame::LanguageExpandButtonExpand);
    // A new source brings its own set of targets, so the second list is rebuilt whenever the first
    // one changes.
    connect(fromComboBox_, &QComboBox::currentTextChanged, this,
            &TTranslateFrame::FromComboBoxPropertiesChange);
    // The collapsed label names both languages, so it has to follow the target as well as the
    // source.
    connect(toComboBox_, &QComboBox::currentTextChanged, this, [this] {
        UpdateFromLabel();
        TranslateActionUpdate();
    });

    auto* languageGrid = new QGridLayout(languagePanel_);
    languageGrid->setContentsMargins(0, 2, 0, 2);
    languageGrid->addWidget(languageExpandButton_, 0, 0, Qt::AlignVCenter);
    languageGrid->addWidget(fromLabel_, 0, 1);
    languageGrid->addWidget(fromComboBox_, 0, 2);
    languageGrid->addWidget(toLabel_, 1, 1);
    languageGrid->addWidget(toComboBox_, 1, 2);
    languageGrid->setColumnStretch(2, 1);

    auto* textRow = new QHBoxLayout;
    textRow->addWidget(textComboBox_, 1);
    textRow->addWidget(translateButton_);
    auto* top = new QVBoxLayout(topPanel_);
    top->setContentsMargins(6, 6, 6, 2);
    top->addWidget(prompt);
    top->addLayout(textRow);
    top->addWidget(languagePanel_);

    auto* resultCaption = new QLabel(QStringLiteral("Translation"), this);
    resultMemo_ = new QPlainTextEdit(this);
    resultMemo_->setObjectName(QStringLiteral("ResultMemo"));
    resultMemo_->setReadOnly(true);
    resultMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    resultCaption->setBuddy(resultMemo_);

    disclaimerExpandPanel_ = new TcxOfficeGizmo(this);
    disclaimerExpandPanel_->setObjectName(QStringLiteral("DisclaimerExpandPanel"));
    disclaimerExpandPanel_->SetBorders(bTop);
    disclaimerImage_ = new QLabel(disclaimerExpandPanel_);
    disclaimerImage_->setObjectName(QStringLiteral("DisclaimerImage"));
    if (images16)
        disclaimerImage_->setPixmap(images16->Pixmap(kDisclaimerImage, true));
    disclaimerLabel_ = new QLabel(QStringLiteral("Disclaimer"), disclaimerExpandPanel_);
    disclaimerLabel_->setObjectName(QStringLiteral("DisclaimerLabel"));
    // A QLabel has no signal for a double click; eventFilter catches it for this label.
    disclaimerLabel_->installEventFilter(this);
    disclaimerExpandButton_ = new TcxExpandButton(disclaimerExpandPanel_);
    disclaimerExpandButton_->setObjectName(QStringLiteral("DisclaimerExpandButton"));
    auto* disclaimerRow = new QHBoxLayout(disclaimerExpandPanel_);
    disclaimerRow->setContentsMargins(6, 2, 6, 2);
    disclaimerRow->addWidget(disclaimerImage_, 0, Qt::AlignVCenter);
    disclaimerRow->addWidget(disclaimerLabel_, 1);
    disclaimerRow->addWidget(disclaimerExpandButton_, 0, Qt::AlignVCenter);
    connect(disclaimerExpandButton_, &TcxExpandButton::OnExpand, this,
            &TTranslateFrame::DisclaimerExpandButtonExpand);
    connect(disclaimerExpandButton_, &TcxExpandButton::OnCollapse, this,
            &TTranslateFrame::DisclaimerExpandButtonExpand);
    connect(disclaimerExpandPanel_, &TcxOfficeGizmo::OnDblClick, this,
            &TTranslateFrame::DisclaimerExpandPanelDblClick);

    disclaimerPanel_ = new TcxFlowPanel(this);
    disclaimerPanel_->setObjectName(QStringLiteral("DisclaimerPanel"));
    disclaimerPanel_->SetImages(images24);
    disclaimerPanel_->SetBorders(bTop);
    disclaimerPanel_->setVisible(false);
    connect(disclaimerPanel_, &TcxFlowPanel::OnDblClick, this,
            &TTranslateFrame::DisclaimerExpandPanelDblClick);

    auto* result = new QVBoxLayout;
    result->setContentsMargins(6, 2, 6, 6);
    result->addWidget(resultCaption);
    result->addWidget(resultMemo_, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(topPanel_);
    column->addLayout(result, 1);
    column->addWidget(disclaimerExpandPanel_);
    column->addWidget(disclaimerPanel_);
}

// Puts the stored state over the defaults of the constructor. A language name that is not in its
// list is skipped, which leaves the current selection in place.
void TTranslateFrame::LoadSettings(TkpfSettings& settings) {
    history_ = TranslationHistoryFromText(settings.ReadString(kHistorySetting, QString()));
    // The stored text may hold more entries than are kept now; the surplus is dropped from the end
    // of the list.
    while (history_.size() > kTranslationHistorySize)
        history_.removeLast();
    FillHistoryItems();
    // FillHistoryItems keeps whatever the box held, so the box is emptied separately.
    textComboBox_->setEditText(QString());
    const QString from = settings.ReadString(kFromSetting, QStringLiteral("English"));
    if (const int index = fromComboBox_->findText(from); index >= 0)
        fromComboBox_->setCurrentIndex(index);
    // The target comes after the source because setting the source clears and refills this list.
    // In the other order, the restored target would be replaced by the default one.
    const QString to = settings.ReadString(kToSetting, QStringLiteral("Spanish"));
    if (const int index = toComboBox_->findText(to); index >= 0)
        toComboBox_->setCurrentIndex(index);
    // The service's address is the user's to change; only a web address is ever taken.
    const QString endpoint = settings.ReadString(kEndpointSetting, TranslationEndpoint()).trimmed();
    // A stored value that is not a web address gives way to the default address, and the setting
    // itself is left as it is.
    SetEndpoint(IsWebAddress(endpoint) ? endpoint : TranslationEndpoint());
    UpdateFromLabel();
}

// The service's address is not written back, so a value the user put into the settings stays
// untouched.
void TTranslateFrame::SaveSettings(TkpfSettings& settings) {
    settings.WriteString(kHistorySetting, TranslationHistoryToText(history_));
    settings.WriteString(kFromSetting, fromComboBox_->currentText());
    settings.WriteString(kToSetting, toComboBox_->currentText());
}

QString TTranslateFrame::Endpoint() const {
    return channel_->TargetURL();
}

void TTranslateFrame::SetEndpoint(const QString& endpoint) {
    channel_->SetTargetURL(endpoint);
}

// Goes through the action instead of calling TranslateActionExecute, so a failure reaches the
// error guard. Blank text, or a missing language, leaves the text in the box and translates
// nothing.
void TTranslateFrame::TranslateText(const QString& text) {
    textComboBox_->setEditText(text);
    TranslateActionUpdate();
    if (translateAction_->isEnabled())
        translateAction_->trigger();
}

void TTranslateFrame::FillSourceLanguages() {
    // Clearing and adding entries would fire the change handler on a half-filled list. It is
    // blocked here and called once at the end.
    const QSignalBlocker block(fromComboBox_);
    fromComboBox_->clear();
    int english = -1;
    for (int i = 0; i < languages_.Count(); ++i) {
        fromComboBox_->addItem(languages_.Items(i)->Name);
        if (languages_.Items(i)->Code == QLatin1String("en"))
            english = i;
    }
    // English is found by its code, wherever it stands; without it the first language is taken. An
    // empty list gives -1, and the handler called next then returns without touching the targets.
    fromComboBox_->setCurrentIndex(english >= 0 ? english : (fromComboBox_->count() > 0 ? 0 : -1));
    FromComboBoxPropertiesChange();
}

// Refills the targets for the chosen source and picks a default. A source with code "en" selects
// the target "es"; a source with another code selects the target "en". When neither is offered,
// the first target is taken. The user's earlier target is not kept.
void TTranslateFrame::FromComboBoxPropertiesChange() {
    TLanguage* source = SelectedSource();
    if (!source)
        return;
    {
        // The handler of the target list must not run while the list is empty or incomplete. The
        // block ends with these braces, and the two updates below do its work once.
        const QSignalBlocker block(toComboBox_);
        toComboBox_->clear();
        int selected = -1;
        for (int i = 0; i < source->Targets().Count(); ++i) {
            const TLanguage* target = source->Targets().Items(i);
            toComboBox_->addItem(target->Name);
            const bool englishToSpanish =
                source->Code == QLatin1String("en") && target->Code == QLatin1String("es");
            if (englishToSpanish || target->Code == QLatin1String("en"))
                selected = i;
        }
        if (selected < 0 && toComboBox_->count() > 0)
            selected = 0;
        toComboBox_->setCurrentIndex(selected);
    }
    UpdateFromLabel();
    TranslateActionUpdate();
}

// The name shown in the list is the key for the lookup, so entries have to be added with exactly
// the language's Name. Returns null when nothing is selected.
TLanguage* TTranslateFrame::SelectedSource() const {
    return fromComboBox_->currentIndex() < 0 ? nullptr
                                             : languages_.FindByName(fromComboBox_->currentText());
}

// The lookup goes through the targets of the current source, not through all languages, so it
// returns null for a pair the source does not offer.
TLanguage* TTranslateFrame::SelectedTarget() const {
    const TLanguage* source = SelectedSource();
    return source && toComboBox_->currentIndex() >= 0
               ? source->Targets().FindByName(toComboBox_->currentText())
               : nullptr;
}

// Text of blanks alone counts as empty. TranslateActionExecute relies on both language tests here
// before it dereferences the selections.
void TTranslateFrame::TranslateActionUpdate() {
    translateAction_->setEnabled(!textComboBox_->currentText().trimmed().isEmpty() &&
                                 SelectedSource() != nullptr && SelectedTarget() != nullptr);
}

void TTranslateFrame::TranslateActionExecute() {
    // The method is public and can be called without the action, so the state is brought up to
    // date before it is trusted.
    TranslateActionUpdate();
    if (!translateAction_->isEnabled())
        return;
    BusyCursorGuard busy;
    // The text is kept as typed: TextToTranslate changes only what goes out, while the history and
    // the box show the user's own words.
    const QString typed = textComboBox_->currentText();
    const QString mode = TranslationMode(SelectedSource()->Code, SelectedTarget()->Code);
    QString result;
    // The call fills result before it returns. When it throws, the lines below are skipped, so the
    // old translation and the history stay.
    CoTranslate::Create(message_, channel_)->BabelFish(mode, TextToTranslate(typed), result);
    resultMemo_->setPlainText(TranslationToShow(result));
    AddToTranslationHistory(history_, typed);
    FillHistoryItems();
    textComboBox_->setEditText(typed);
}

// Clearing an editable box also wipes its text, so the text is saved first and put back last.
// Signals are blocked so that the action is not switched off in between, and index -1 keeps an old
// entry from being selected.
void TTranslateFrame::FillHistoryItems() {
    const QString text = textComboBox_->currentText();
    const QSignalBlocker block(textComboBox_);
    textComboBox_->clear();
    textComboBox_->addItems(history_);
    textComboBox_->setCurrentIndex(-1);
    textComboBox_->setEditText(text);
}

// Collapsed, the label stands in for both hidden lists, as in "From English to Spanish:".
// Expanded, it only captions the first list.
void TTranslateFrame::UpdateFromLabel() {
    if (languageExpandButton_->Expanded())
        fromLabel_->setText(QStringLiteral("From:"));
    else
        fromLabel_->setText(QStringLiteral("From %1 to %2:")
                                .arg(fromComboBox_->currentText(), toComboBox_->currentText()));
}

// Hiding the lists changes only the view: their selections still decide the translation.
void TTranslateFrame::LanguageExpandButtonExpand() {
    const bool expanded = languageExpandButton_->Expanded();
    fromComboBox_->setVisible(expanded);
    toLabel_->setVisible(expanded);
    toComboBox_->setVisible(expanded);
    UpdateFromLabel();
}

// Sets everything from the button's state, so it can be called again at any time without harm, as
// the constructor does.
void TTranslateFrame::DisclaimerExpandButtonExpand() {
    const bool expanded = disclaimerExpandButton_->Expanded();
    disclaimerPanel_->setVisible(expanded);
    // The picture moves from the header to the open text and back; the open header is lower.
    disclaimerImage_->setVisible(!expanded);
    disclaimerPanel_->SetImageIndex(expanded ? kDisclaimerImage : -1);
    disclaimerExpandPanel_->setMinimumHeight(expanded ? 19 : 28);
}

// Only the button is flipped here; its signals lead to DisclaimerExpandButtonExpand, which shows
// or hides the text.
void TTranslateFrame::DisclaimerExpandPanelDblClick() {
    disclaimerExpandButton_->SetExpanded(!disclaimerExpandButton_->Expanded());
}

// Returning true ends the double click here. Passed on to the header panel, whose own double click
// is connected to the same toggle, it could flip the state straight back.
bool TTranslateFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == disclaimerLabel_ && event->type() == QEvent::MouseButtonDblClick) {
        DisclaimerExpandPanelDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
