/*
 * Lets the user choose which manufacturers are displayed and in what order, and whether universal
 * products are shown. The stored ranks and checks fill a list widget, the buttons and check boxes
 * change only that list, and SaveOptions writes the row numbers back and has the host refresh two
 * product pages. Three flags tie this together: filling_ silences item changes made by code,
 * modified_ records edits to the list, and defaulted_ tells whether the list stands at its
 * defaults.
 */
#include "shell/fProductOptions.h"

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/kpfSettings.h"
#include "model/dmApplication.h"
#include "model/ovManufacturerRank.h"
#include "model/ovManufacturers.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/cxImageList.h"
#include "shell/ovOptionsHost.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kUpImage = 79;
constexpr int kDownImage = 80;
constexpr int kDefaultsImage = 58;
constexpr int kButtonSize = 38;
// Holds the opposite of defaulted_: true once the user has arranged or checked the list by hand.
const QString kRanked = QStringLiteral("Ranked");
// Appended to a manufacturer's ID to name its check state: for ID 12 the rank is stored under "12"
// and the check under "12chk".
const QString kChecked = QStringLiteral("chk");

QString RankKey() {
    return QLatin1Char('\\') + SettingsKey() + QStringLiteral("Rank\\");
}

// Makes a button that shows only a picture, so the hint also serves as its accessible name.
// Without an image list the button stays blank but keeps its hint.
QToolButton* RankButton(QWidget* parent, const QString& name, const QString& hint,
                        TcxImageList* images, int image) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    if (images)
        button->setIcon(QIcon(images->Pixmap(image, true)));
    button->setIconSize(QSize(32, 32));
    button->setMinimumSize(kButtonSize, kButtonSize);
    // Strong focus lets the button take the focus by a click as well as by Tab.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

// Turns the yes-or-no answer of RankedBefore into -1, 0 or 1 by asking it both ways round. 0 means
// that neither comes before the other.
int CompareRanks(int rankA, const QString& nameA, int rankB, const QString& nameB) {
    const TovRankedName a{rankA, nameA}, b{rankB, nameB};
    if (RankedBefore(a, b))
        return -1;
    return RankedBefore(b, a) ? 1 : 0;
}

// The settings are loaded after the controls exist. Loading leaves modified_ false, because
// filling_ keeps the new items from counting as edits.
TProductOptionsFrame::TProductOptionsFrame(IovOptionsHost& host, QWidget* parent)
    : TOptionsBaseFrame(parent), host_(host) {
    setObjectName(QStringLiteral("ProductOptionsFrame"));
    CreateControls();
    modified_ = false;
    LoadSettings();
    // Where manufacturers cannot be ranked only the check box for universal products remains, and
    // the caption is changed to speak of that alone. The hidden list has been filled all the same.
    if (!TApplicationData::CanRankManufacturers()) {
        manufacturerPanel_->setVisible(false);
        productPanel_->SetCaption(
            QStringLiteral("By default, universal products (products matched to all vehicles) are "
                           "not displayed inthe software. Use the controls below to override this "
                           "default and display universal products in the program."));
    }
    // Needed for an empty list too, where no row gets selected and so no signal has set the
    // buttons.
    UpdateButtons();
}

void TProductOptionsFrame::CreateControls() {
    productPanel_ = new TcxFlowPanel(this);
    productPanel_->setObjectName(QStringLiteral("ProductPanel"));
    productPanel_->SetTitle(QStringLiteral("Product Options"));
    productPanel_->SetCaption(
        QStringLiteral("Use the controls below to check a box for each manufacturer you would "
                       "like to display in the software. To change the order in which products "
                       "are displayed, highlight each manufacturer and then click the up or down "
                       "arrows to arrange the list."));
    productPanel_->SetImages(host_.GetImages48());
    productPanel_->SetImageIndex(45);
    productPanel_->SetShowBorder(false);
    productPanel_->SetTransparent(true);

    universalCheckBox_ = new QCheckBox(
        QStringLiteral("Display universally matched products within the software"), this);
    universalCheckBox_->setObjectName(QStringLiteral("UniversalCheckBox"));

    manufacturerPanel_ = new QWidget(this);
    manufacturerPanel_->setObjectName(QStringLiteral("ManufacturerPanel"));
    auto* listLabel = new QLabel(QStringLiteral("Manufacturer:"), manufacturerPanel_);
    manufacturerList_ = new QListWidget(manufacturerPanel_);
    manufacturerList_->setObjectName(QStringLiteral("ManufacturerList"));
    listLabel->setBuddy(manufacturerList_);
    auto* rankLabel = new QLabel(QStringLiteral("Adjust Rank"), manufacturerPanel_);
    TcxImageList* images = host_.GetImages32();
    upButton_ = RankButton(manufacturerPanel_, QStringLiteral("UpButton"),
                           QStringLiteral("Move Up"), images, kUpImage);
    downButton_ = RankButton(manufacturerPanel_, QStringLiteral("DownButton"),
                             QStringLiteral("Move Down"), images, kDownImage);
    defaultsButton_ = RankButton(manufacturerPanel_, QStringLiteral("DefaultsButton"),
                                 QStringLiteral("Restore Defaults"), images, kDefaultsImage);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(rankLabel);
    buttons->addWidget(upButton_, 0, Qt::AlignHCenter);
    buttons->addWidget(downButton_, 0, Qt::AlignHCenter);
    buttons->addWidget(defaultsButton_, 0, Qt::AlignHCenter);
    buttons->addStretch(1);
    auto* grid = new QGridLayout(manufacturerPanel_);
    grid->setContentsMargins(64, 0, 8, 0);
    grid->setHorizontalSpacing(10);
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(manufacturerList_, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->setColumnStretch(0, 1);

    auto* boxRow = new QHBoxLayout;
    // The same side margins as the ranking's grid, so the check box lines up with the list below
    // it.
    boxRow->setContentsMargins(64, 0, 8, 0);
    boxRow->addWidget(universalCheckBox_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(productPanel_);
    // The check box stands above the ranking, 12 pixels over it.
    column->addLayout(boxRow);
    column->addSpacing(12);
    column->addWidget(manufacturerPanel_, 1);
    column->addStretch(0);

    connect(upButton_, &QToolButton::clicked, this, &TProductOptionsFrame::UpButtonClick);
    connect(downButton_, &QToolButton::clicked, this, &TProductOptionsFrame::DownButtonClick);
    connect(defaultsButton_, &QToolButton::clicked, this,
            &TProductOptionsFrame::DefaultsButtonClick);
    // Setting up an item also raises itemChanged. Without the filling_ test, merely opening the
    // page would mark it modified and no longer at its defaults.
    connect(manufacturerList_, &QListWidget::itemChanged, this, [this] {
        if (!filling_)
            ListChanged();
    });
    // Not held back by filling_: UpdateButtons changes no flag, and the arrows must follow every
    // change of the current row.
    connect(manufacturerList_, &QListWidget::currentRowChanged, this,
            &TProductOptionsFrame::UpdateButtons);
}

void TProductOptionsFrame::LoadSettings() {
    TApplicationData& data = host_.ApplicationData();
    // With no stored value the list counts as default. This is set before the list is filled,
    // since selecting the first row there runs UpdateButtons, which reads it.
    defaulted_ = !data.GetRankSettings().ReadBool(kRanked, false);
    FillManufacturerList();
    universalCheckBox_->setChecked(data.GetShowUniversalProducts());
}

void TProductOptionsFrame::FillManufacturerList() {
    TApplicationData& data = host_.ApplicationData();
    TovManufacturerList& manufacturers = data.GetManufacturers();
    // The list belongs to the application data and is shared, so it is loaded only once and marked
    // as loaded for later users.
    if (!manufacturers.Loaded()) {
        manufacturers.LoadVisible();
        manufacturers.SetLoaded(true);
    }
    TkpfSettings& ranks = data.GetRankSettings();
    // Pairs a manufacturer with its stored rank for the sort. The pointer is borrowed from the
    // shared list and not kept beyond this method.
    struct Entry {
        const TovManufacturer* Manufacturer;
        int Rank;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < manufacturers.GetCount(); ++i) {
        const TovManufacturer* m = manufacturers.GetItems(i);
        // The ranks are read once here rather than in each comparison of the sort. A manufacturer
        // without a stored rank gets -1.
        entries.push_back({m, ranks.ReadInteger(QString::number(m->ManufacturerID), -1)});
    }
    // Stable, so manufacturers that compare as equal keep the order of the shared list.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return CompareRanks(a.Rank, a.Manufacturer->Manufacturer, b.Rank,
                            b.Manufacturer->Manufacturer) < 0;
    });
    filling_ = true;
    manufacturerList_->clear();
    for (const Entry& entry : entries) {
        const QString id = QString::number(entry.Manufacturer->ManufacturerID);
        auto* item = new QListWidgetItem(entry.Manufacturer->Manufacturer, manufacturerList_);
        // The ID travels with the item when it is moved; saving and ListedIds rely on it, not on
        // the name.
        item->setData(Qt::UserRole, entry.Manufacturer->ManufacturerID);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A manufacturer without a stored check counts as checked, so one that is new to the list
        // starts out displayed.
        item->setCheckState(ranks.ReadBool(id + kChecked, true) ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    if (manufacturerList_->count() > 0)
        manufacturerList_->setCurrentRow(0);
}

// Gives the IDs from the top row down, of checked and unchecked manufacturers alike.
QList<int> TProductOptionsFrame::ListedIds() const {
    QList<int> ids;
    for (int i = 0; i < manufacturerList_->count(); ++i)
        ids << manufacturerList_->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

// Records an edit by hand, be it a check or a move. Either one takes the list off its defaults and
// so enables Restore Defaults.
void TProductOptionsFrame::ListChanged() {
    modified_ = true;
    defaulted_ = false;
    UpdateButtons();
}

// With three rows, row 0 allows only Down, row 1 both, and row 2 only Up. With no current row the
// index is -1 and both arrows are off.
void TProductOptionsFrame::UpdateButtons() {
    const int row = manufacturerList_->currentRow();
    upButton_->setEnabled(row > 0);
    downButton_->setEnabled(row >= 0 && row < manufacturerList_->count() - 1);
    defaultsButton_->setEnabled(!defaulted_);
}

// Moves the current row by one place, up for -1 and down for 1. A move past either end, or with no
// row selected, is ignored: in a list of three, row 2 with step 1 gives 3 and returns.
void TProductOptionsFrame::MoveSelected(int step) {
    const int row = manufacturerList_->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= manufacturerList_->count())
        return;
    // Taking the item hands it to this method until insertItem gives it back to the list. The
    // target needs no correction for the gap: moving A down in A, B, C leaves B, C, and inserting
    // at 1 gives B, A, C.
    QListWidgetItem* item = manufacturerList_->takeItem(row);
    manufacturerList_->insertItem(to, item);
    // Taking the row out made another one current; selecting the moved item again lets repeated
    // clicks carry it further.
    manufacturerList_->setCurrentRow(to);
    // Called by hand, since moving a row raises no itemChanged.
    ListChanged();
}

void TProductOptionsFrame::UpButtonClick() {
    MoveSelected(-1);
}

void TProductOptionsFrame::DownButtonClick() {
    MoveSelected(1);
}

// Sorts the list by name in any letter case and checks every manufacturer. Nothing is stored until
// SaveOptions, so Cancel still brings back the old ranking.
void TProductOptionsFrame::DefaultsButtonClick() {
    filling_ = true;
    // Items taken from the list have no owner until addItem returns them to it, so each one taken
    // must be added again.
    std::vector<QListWidgetItem*> items;
    while (manufacturerList_->count() > 0)
        items.push_back(manufacturerList_->takeItem(0));
    std::stable_sort(items.begin(), items.end(), [](QListWidgetItem* a, QListWidgetItem* b) {
        return a->text().compare(b->text(), Qt::CaseInsensitive) < 0;
    });
    for (QListWidgetItem* item : items) {
        item->setCheckState(Qt::Checked);
        manufacturerList_->addItem(item);
    }
    filling_ = false;
    if (manufacturerList_->count() > 0)
        manufacturerList_->setCurrentRow(0);
    // ListChanged would clear defaulted_, so the flags are set here: the page has something to
    // save, yet the list is at its defaults.
    defaulted_ = true;
    modified_ = true;
    UpdateButtons();
}

void TProductOptionsFrame::SaveRanks() {
    // The old order goes and the new one comes in one change of the registry file.
    TRegistry registry;
    TRegistryBatch batch(registry);
    if (!registry.OpenKey(RankKey(), true))
        return;
    DeleteRegistryValues(registry);
    // The row number becomes the rank, counted from 0. Manufacturer 12 in the third row with its
    // box cleared is stored as "12" = 2 and "12chk" = false.
    for (int i = 0; i < manufacturerList_->count(); ++i) {
        const QListWidgetItem* item = manufacturerList_->item(i);
        const QString id = QString::number(item->data(Qt::UserRole).toInt());
        registry.WriteInteger(id, i);
        registry.WriteBool(id + kChecked, item->checkState() == Qt::Checked);
    }
    batch.Apply();
    // The cache must not write the old values back.
    host_.ApplicationData().GetRankSettings().Clear(false);
}

// Stores the ranking first, then the two switches, and refreshes the pages last so that they find
// the new values in place.
bool TProductOptionsFrame::SaveOptions() {
    TApplicationData& data = host_.ApplicationData();
    SaveRanks();
    // Must follow SaveRanks, which removes the old values and clears this cache; written earlier,
    // the flag would be lost.
    data.GetRankSettings().WriteBool(kRanked, !defaulted_);
    data.GetSettings().WriteBool(QStringLiteral("UniversalProducts"),
                                 universalCheckBox_->isChecked());
    RefreshProductPages();
    return true;
}

void TProductOptionsFrame::RefreshProductPages() {
    host_.RefreshOpenPage(QStringLiteral("TInfoPage"));
    host_.RefreshOpenPage(QStringLiteral("TProductsPage"));
}

// Edits to the list are remembered, so moving a row up and down again still counts as modified.
// The check box is compared with the stored setting, so ticking and clearing it again does not.
bool TProductOptionsFrame::IsModified() {
    return modified_ ||
           universalCheckBox_->isChecked() != host_.ApplicationData().GetShowUniversalProducts();
}
