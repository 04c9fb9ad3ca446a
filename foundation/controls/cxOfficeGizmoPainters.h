#pragma once

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/controls/cxOfficeGizmoLayout.h"

#include <QImage>

// The bold caption font of header panels: the menu font's family replaced by Arial, one and a
// half times its size, at least 12 points.
QFont OfficeGizmoHeaderFont();

// The common painter of the four looks: background, border and content, with the colours as
// virtual operations that each look overrides where it differs.
class TcxOGCustomStandardPainter : public TcxOGCustomPainter {
public:
    using TcxOGCustomPainter::TcxOGCustomPainter;

    void Paint() override;

    virtual QColor BorderColor();
    virtual QColor BackgroundColor1();
    virtual QColor BackgroundColor2();
    virtual QColor TextColor();
    virtual void DrawBackground(const QRect& rect);
    virtual void DrawContent(const QRect& rect);
    virtual void DrawBorder(const QRect& rect);

protected:
    TcxCanvas& Canvas() const { return *info_->Canvas(); }
    bool IsButton() const { return info_->Kind() == gkButton; }
    void DrawSplitterGrip(const QRect& rect);
    void DrawCaption(const QRect& rect, const TcxOGContentParams& p,
                     const TcxOGContentLayout& layout, const QString& caption);
    QFont CaptionFont() const;
};

class TcxOGStandardPainter : public TcxOGCustomStandardPainter {
public:
    using TcxOGCustomStandardPainter::TcxOGCustomStandardPainter;
    TcxResolvedLook Look() const override { return TcxResolvedLook::Standard; }

    void DrawBackground(const QRect& rect) override;
    void DrawContent(const QRect& rect) override;
    void DrawBorder(const QRect& rect) override;

private:
    bool VisualStylesUsable() const;
    QImage turned_; // the rebar background drawn upside down, reused between paints
};

class TcxOGOffice10Painter : public TcxOGCustomStandardPainter {
public:
    using TcxOGCustomStandardPainter::TcxOGCustomStandardPainter;
    TcxResolvedLook Look() const override { return TcxResolvedLook::Office10; }

    QColor BorderColor() override;
    QColor BackgroundColor1() override;
    QColor BackgroundColor2() override;
    QColor TextColor() override;
};

class TcxOGOffice11Painter : public TcxOGCustomStandardPainter {
public:
    using TcxOGCustomStandardPainter::TcxOGCustomStandardPainter;
    TcxResolvedLook Look() const override { return TcxResolvedLook::Office11; }

    QColor BorderColor() override;
    QColor BackgroundColor1() override;
    QColor BackgroundColor2() override;
    QColor TextColor() override;
    void DrawBackground(const QRect& rect) override;
    void DrawContent(const QRect& rect) override;

private:
    // The pair of background colours of the kind and state.
    std::pair<QColor, QColor> Colors() const;
};

class TcxOGSkinPainter : public TcxOGCustomStandardPainter {
public:
    using TcxOGCustomStandardPainter::TcxOGCustomStandardPainter;
    TcxResolvedLook Look() const override { return TcxResolvedLook::Skin; }

    QColor BorderColor() override;
    void DrawBackground(const QRect& rect) override;
    void DrawContent(const QRect& rect) override;
    void DrawBorder(const QRect& rect) override;
};

// The global switch of the Office 2003 painter: while on, it paints with the scheme's own colours
// even where visual styles are unavailable. Off unless switched on.
bool ForceOffice11Colors();
void SetForceOffice11Colors(bool force);

std::unique_ptr<TcxOGCustomPainter> CreateOfficeGizmoPainter(TcxResolvedLook look,
                                                             TcxCustomOfficeGizmo* control,
                                                             TcxOGPainterParentInfo* info);
