// Renders every control in every look and state into PNG files under the build folder
// (gallery/), so that the looks can be inspected by eye; the checks here only make sure each
// picture was produced and is not blank.

#include "ControlsTestSupport.h"

#include "foundation/controls/ImageEx.h"
#include "foundation/controls/cxCloseButton.h"
#include "foundation/controls/cxDesktopAlert.h"
#include "foundation/controls/cxExpandButton.h"
#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/controls/cxThumbnailStrip.h"

#include <QTemporaryDir>
#include <QVBoxLayout>

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>

namespace {

enum class State { Normal, Hot, Pressed, Disabled, Down, Focused };
const std::pair<State, const char*> kStates[] = {
    {State::Normal, "normal"},     {State::Hot, "hot"},   {State::Pressed, "pressed"},
    {State::Disabled, "disabled"}, {State::Down, "down"}, {State::Focused, "paint focused"},
};

void ApplyState(QWidget* control, State state) {
    switch (state) {
    case State::Normal:
        break;
    case State::Hot:
        SendEnter(control);
        break;
    case State::Pressed:
        SendEnter(control);
        SendPress(control);
        break;
    case State::Disabled:
        control->setEnabled(false);
        break;
    case State::Down:
        if (auto* gizmo = qobject_cast<TcxCustomOfficeGizmo*>(control))
            gizmo->SetDown(true);
        break;
    case State::Focused:
        if (auto* gizmo = qobject_cast<TcxCustomOfficeGizmo*>(control))
            gizmo->SetPaintFocused(true);
        break;
    }
}

// A page with one row per variant and one column per state, over a hatched background so that
// transparent controls show what lies behind them.
class GalleryPage {
public:
    GalleryPage() {
        page_.setAutoFillBackground(true);
        QPalette palette = page_.palette();
        palette.setBrush(QPalette::Window, QBrush(QColor(226, 222, 214), Qt::Dense6Pattern));
        page_.setPalette(palette);
        layout_ = new QGridLayout(&page_);
        layout_->setSpacing(6);
        int column = 1;
        for (const auto& [state, name] : kStates)
            layout_->addWidget(new QLabel(QString::fromLatin1(name)), 0, column++);
    }

    void AddRow(const QString& title, const std::function<QWidget*(QWidget*)>& make,
                bool withStates = true) {
        const int row = layout_->rowCount();
        layout_->addWidget(new QLabel(title), row, 0);
        int column = 1;
        for (const auto& [state, name] : kStates) {
            if (!withStates && state != State::Normal)
                break;
            QWidget* control = make(&page_);
            layout_->addWidget(control, row, column++);
            controls_.push_back({control, state});
        }
    }

    QString Save(const QString& name) {
        page_.adjustSize();
        page_.show();
        for (auto& [control, state] : controls_)
            ApplyState(control, state);
        const QString path = SaveShot(&page_, name);
        page_.hide();
        return path;
    }

private:
    QWidget page_;
    QGridLayout* layout_;
    std::vector<std::pair<QWidget*, State>> controls_;
};

class Gallery : public ::testing::TestWithParam<GalleryLook> {
protected:
    void SetUp() override {
        TestApplication();
        ApplyLook(GetParam());
        glyphs16_ = MakeGlyphList(16, 4);
        glyphs24_ = MakeGlyphList(24, 2);
    }
    void TearDown() override { ResetLook(); }

    void ExpectPicture(const QString& path) {
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_GT(image.width(), 100);
    }

    std::unique_ptr<TcxImageList> glyphs16_;
    std::unique_ptr<TcxImageList> glyphs24_;
};

TEST_P(Gallery, OfficeGizmoKinds) {
    GalleryPage page;
    struct Variant {
        const char* title;
        TcxGizmoKind kind;
        bool transparent;
        TcxImageAlignment imageAlignment;
        TAlignment alignment;
    };
    const Variant variants[] = {
        {"panel", gkPanel, false, iaLeft, taLeftJustify},
        {"header", gkHeader, false, iaLeft, taLeftJustify},
        {"button", gkButton, false, iaLeft, taCenter},
        {"button transparent", gkButton, true, iaLeft, taCenter},
        {"button image top", gkButton, true, iaTop, taCenter},
        {"h-gradient", gkHGradient, false, iaRight, taLeftJustify},
        {"v-gradient", gkVGradient, false, iaLeft, taLeftJustify},
        {"splitter", gkSplitter, false, iaLeft, taLeftJustify},
    };
    for (const Variant& v : variants) {
        page.AddRow(QString::fromLatin1(v.title), [&](QWidget* parent) {
            auto* gizmo = new TcxOfficeGizmo(parent);
            gizmo->SetKind(v.kind);
            gizmo->SetTransparent(v.transparent);
            gizmo->SetImageAlignment(v.imageAlignment);
            gizmo->SetAlignment(v.alignment);
            gizmo->SetShowCaption(v.kind != gkSplitter);
            gizmo->SetCaption(QStringLiteral("Caption"));
            gizmo->SetImages(v.imageAlignment == iaTop ? glyphs16_.get() : glyphs16_.get());
            gizmo->SetImageIndex(v.kind == gkSplitter ? -1 : 1);
            gizmo->SetImageOffset(v.kind == gkButton ? 2 : 8);
            gizmo->SetCaptionOffset(v.kind == gkButton ? 4 : 8);
            gizmo->setFixedSize(120, v.imageAlignment == iaTop ? 44 : v.kind == gkHeader ? 36 : 26);
            return gizmo;
        });
    }
    ExpectPicture(page.Save(QStringLiteral("gizmo-%1").arg(GetParam().name)));
}

TEST_P(Gallery, CloseButtons) {
    GalleryPage page;
    for (const int size : {16, 18, 24}) {
        for (const bool transparent : {false, true}) {
            page.AddRow(QStringLiteral("%1 px%2").arg(size).arg(transparent ? " transparent" : ""),
                        [&](QWidget* parent) {
                            auto* button = new TcxCloseButton(parent);
                            button->SetTransparent(transparent);
                            button->setFixedSize(size, size);
                            return button;
                        });
        }
    }
    ExpectPicture(page.Save(QStringLiteral("close-%1").arg(GetParam().name)));
}

TEST_P(Gallery, FlowPanels) {
    QWidget page;
    page.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&page);
    auto add = [&](const QString& title, const QString& caption, bool image, bool enabled,
                   TcxBorders borders) {
        auto* panel = new TcxFlowPanel(&page);
        panel->SetAlign(alTop);
        panel->SetTitle(title);
        panel->SetCaption(caption);
        panel->SetImages(glyphs24_.get());
        panel->SetImageIndex(image ? 0 : -1);
        panel->SetImageOffset(16);
        panel->SetBorders(borders);
        panel->setEnabled(enabled);
        layout->addWidget(panel);
    };
    const QString text = QStringLiteral(
        "Choose the vehicle's make, model and year first. The list of body types and trim levels "
        "follows from them, and the installation notes of the chosen vehicle appear below.");
    add("Vehicle selection", text, true, true, bBottom);
    add("", text, false, true, cxBordersAll);
    add("A title much longer than the panel is wide, so that it must end with an ellipsis at "
        "a word boundary",
        "Short caption.", true, true, bTop);
    add("Disabled", text, true, false, bTop | bBottom);
    layout->addStretch();
    page.setFixedWidth(420);
    page.adjustSize();
    page.show();
    ExpectPicture(SaveShot(&page, QStringLiteral("flow-%1").arg(GetParam().name)));
}

TEST_P(Gallery, ExpandButtons) {
    QWidget page;
    page.setAutoFillBackground(true);
    page.resize(220, 40);
    auto* header = new TcxOfficeGizmo(&page);
    header->SetKind(gkVGradient);
    header->SetShowCaption(true);
    header->SetCaption(QStringLiteral("Section"));
    header->SetCaptionOffset(24);
    header->setGeometry(0, 0, 220, 26);
    auto* expanded = new TcxExpandButton(header);
    expanded->move(8, 8);
    auto* collapsed = new TcxExpandButton(&page);
    collapsed->move(120, 30);
    collapsed->SetExpanded(false);
    auto* disabled = new TcxExpandButton(&page);
    disabled->move(150, 30);
    disabled->setEnabled(false);
    page.show();
    ExpectPicture(SaveShot(&page, QStringLiteral("expand-%1").arg(GetParam().name)));
}

TEST_P(Gallery, ThumbnailStrips) {
    QTemporaryDir dir;
    QStringList files;
    const QSize sizes[] = {{120, 80}, {80, 80}, {60, 100}, {160, 90}, {100, 100}};
    for (int i = 0; i < 5; ++i) {
        QImage image(sizes[i], QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 60, 160, 220));
        QPainter painter(&image);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i + 1));
        painter.end();
        files << dir.filePath(QString("p%1.png").arg(i));
        image.save(files.last());
    }
    auto arrows = MakeGlyphList(16, 4);
    QWidget page;
    page.setAutoFillBackground(true);
    page.resize(420, 330);
    auto* horizontal = new TcxThumbnailStrip(&page);
    horizontal->SetImages(arrows.get());
    horizontal->setGeometry(0, 0, 420, 97);
    horizontal->SetFiles(files);
    horizontal->SetItemIndex(1);
    auto* vertical = new TcxThumbnailStrip(&page);
    vertical->SetImages(arrows.get());
    vertical->setGeometry(0, 105, 97, 225);
    vertical->SetFiles(files);
    auto* plain = new TcxThumbnailStrip(&page);
    plain->SetImages(arrows.get());
    plain->SetGradient(false);
    plain->setGeometry(110, 105, 310, 97);
    page.show();
    horizontal->ScrollTo(30);
    ExpectPicture(SaveShot(&page, QStringLiteral("thumbnails-%1").arg(GetParam().name)));
}

TEST_P(Gallery, ImageControls) {
    auto watermarks = MakeGlyphList(48, 2);
    QWidget page;
    page.setAutoFillBackground(true);
    page.resize(420, 170);
    int x = 4;
    for (const bool transparent : {false, true}) {
        for (const bool enabled : {true, false}) {
            auto* image = new TImageEx(&page);
            image->SetImages(glyphs24_.get());
            image->SetImageIndex(1);
            image->SetCenter(true);
            image->SetTransparent(transparent);
            image->SetColor(QColor(250, 250, 210));
            image->setEnabled(enabled);
            image->setGeometry(x, 4, 40, 40);
            x += 48;
        }
    }
    auto* box = new TScrollBoxEx(&page);
    box->setGeometry(4, 50, 200, 116);
    box->SetImages(watermarks.get());
    box->SetImageIndex(0);
    auto* content = new QLabel(QStringLiteral("Content of the box\nscrolls over the watermark"));
    content->setFixedSize(320, 260);
    content->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    box->setWidget(content);
    auto* transparent = new TScrollBoxEx(&page);
    transparent->setGeometry(214, 50, 200, 116);
    transparent->SetImages(watermarks.get());
    transparent->SetImageIndex(1);
    transparent->SetImageAlignment(iaTopRight);
    transparent->SetTransparent(true);
    page.show();
    box->verticalScrollBar()->setValue(40);
    ExpectPicture(SaveShot(&page, QStringLiteral("images-%1").arg(GetParam().name)));
}

TEST_P(Gallery, DesktopAlertWindow) {
    auto icons = MakeGlyphList(32, 2);
    auto buttonImages = MakeGlyphList(16, 3);
    TcxDesktopAlert alert;
    alert.SetImages(icons.get());
    alert.SetButtonImages(buttonImages.get());
    for (int i = 0; i < 3; ++i)
        alert.AddButton()->SetImageIndex(i);
    TcxDAAlert* item = alert.AddAlert();
    item->SetImageIndex(0);
    item->SetButtons(0b011);
    item->SetOptionsButton(true);
    QObject::connect(item, &TcxDAAlert::OnClick, [] {});
    alert.ShowAlert(0, QStringLiteral("Updates are available"),
                    QStringLiteral("A new version of the program can be downloaded. Click here to "
                                   "read what has changed and to start the download now; the "
                                   "program asks before anything is installed."));
    TcxAlertForm* window = alert.AlertWindow();
    ASSERT_TRUE(window);
    ExpectPicture(SaveShot(window, QStringLiteral("alert-%1").arg(GetParam().name)));
    SendEnter(window->CaptionLabel());
    ExpectPicture(SaveShot(window, QStringLiteral("alert-hover-%1").arg(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(Looks, Gallery, ::testing::ValuesIn(kGalleryLooks), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

} // namespace
