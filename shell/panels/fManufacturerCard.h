#pragma once

// The manufacturer's card of the manufacturers page and of a product's summary: the name over
// the address, region, phone and fax, web site and e-mail lines, with a fixed picture beside
// them. A line that has nothing to show takes no place, and the card is as high as its lines.

#include "model/ovManufacturers.h"

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

// The sizes the card is laid out by. The defaults are those of the card at the program's
// smallest font: 16-pixel lines, the first address line 41 pixels from the top and 8 pixels
// below the last line, so that a card with all six lines is 145 pixels high.
struct TovCardMetrics {
    int LineHeight = 16;
    int FirstLineTop = 41;
    int BottomMargin = 8;
    // The least height: the name panel's height + the picture's height + 48; 0 for none.
    int MinimumHeight = 0;
};

// Where each line of a manufacturer's card stands and which lines show.
struct TovCardGeometry {
    int Address1Top = 0;
    int Address2Top = 0;
    int RegionTop = 0;
    int PhoneTop = 0;
    int FaxTop = 0;
    int WebsiteTop = 0;
    int EmailTop = 0;
    bool Address2Visible = false;
    bool RegionVisible = false;
    bool PhoneVisible = false;
    bool FaxVisible = false;
    bool WebsiteVisible = false;
    bool EmailVisible = false;
    int Height = 0;
};

// The texts of the card's lines.
QString CardRegionText(const TovManufacturer& manufacturer);
QString CardPhoneText(const TovManufacturer& manufacturer);
QString CardFaxText(const TovManufacturer& manufacturer);

// The line positions and the height: the first address line at the top; the second below it
// when there is one; the region below the last address line (hidden when it would read only
// ","); the phone below the region and the fax on the phone's line; the web site below the phone
// line when phone or fax shows, else below the region; the e-mail below the web site, or in its
// place when there is none. The height counts the lines that take a place and is at least the
// minimum.
TovCardGeometry LayoutManufacturerCard(const TovManufacturer& manufacturer,
                                       const TovCardMetrics& metrics);

class TManufacturerCard : public QFrame {
    Q_OBJECT
public:
    explicit TManufacturerCard(QWidget* parent = nullptr);

    // Fills the labels from the manufacturer and lays the card out; the card keeps a copy.
    void ShowManufacturer(const TovManufacturer& manufacturer);
    // The card's height as the last ShowManufacturer laid it out.
    int CardHeight() const { return geometry_.Height; }
    // The metrics at the card's current font.
    TovCardMetrics Metrics() const;

    // The colour of the web site and e-mail labels.
    void SetLinkColor(const QColor& color);

    QWidget* ManufacturerPanel() const { return manufacturerPanel_; }
    QLabel* ManufacturerLabel() const { return manufacturerLabel_; }
    QLabel* ManuImage() const { return manuImage_; }
    QLabel* Address1Label() const { return address1Label_; }
    QLabel* Address2Label() const { return address2Label_; }
    QLabel* RegionLabel() const { return regionLabel_; }
    QLabel* PhoneLabel() const { return phoneLabel_; }
    QLabel* FaxLabel() const { return faxLabel_; }
    QLabel* WebsiteLabel() const { return websiteLabel_; }
    QLabel* EmailLabel() const { return emailLabel_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // A click on the web site or the e-mail label, with the label's text.
    void WebsiteClicked(const QString& website);
    void EmailClicked(const QString& email);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Relayout();
    QLabel* NewLine(const char* name);

    QWidget* manufacturerPanel_;
    QLabel* manufacturerLabel_;
    QLabel* manuImage_;
    QLabel* address1Label_;
    QLabel* address2Label_;
    QLabel* regionLabel_;
    QLabel* phoneLabel_;
    QLabel* faxLabel_;
    QLabel* websiteLabel_;
    QLabel* emailLabel_;
    TovManufacturer manufacturer_;
    TovCardGeometry geometry_;
    bool shown_ = false;
};
