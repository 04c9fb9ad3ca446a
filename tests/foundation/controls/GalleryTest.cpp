// Renders every control in every look and state into PNG files under the build folder
// (gallery/), so that the looks can be inspected by eye; the checks here only make sure each
// picture was produced and is not blank.

#include "ControlsTestSupport.h"

#include "foundation/controls/cxCloseButton.h"
#include "foundation/controls/cxOfficeGizmo.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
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

INSTANTIATE_TEST_SUITE_P(Looks, Gallery, ::testing::ValuesIn(kGalleryLooks), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

} // namespace
