#pragma once

// The "Summary" sheet of a product's details: its manufacturer's card, its picture and the links
// to its installation instructions, its web page and its application notes; and the dialog that
// shows the notes.

#include "shell/pagebase/ovPageServices.h"

#include <QDialog>
#include <QLabel>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class TcxImageList;
class TcxOfficeGizmo;
class TManufacturerCard;
class TPictureBox;
class ovProduct10;

// A link-style label with a 16-pixel image over the blanks its text begins with.
class TImageLinkLabel : public QLabel {
    Q_OBJECT
public:
    TImageLinkLabel(const QString& text, int imageIndex, QWidget* parent);
    void SetImages(TcxImageList* images);
    void SetLinkColor(const QColor& color);

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TcxImageList* images_ = nullptr;
    int imageIndex_;
};

// The modal "Notes" dialog: the header "Application Notes" over the text, and "Close".
class TNotesForm : public QDialog {
    Q_OBJECT
public:
    TNotesForm(const QString& notes, QWidget* parent);
    QPlainTextEdit* NotesMemo() const { return notesMemo_; }
    QPushButton* CloseButton() const { return closeButton_; }

private:
    TcxOfficeGizmo* header_;
    QPlainTextEdit* notesMemo_;
    QPushButton* closeButton_;
};

class TProductSummaryFrame : public QWidget {
    Q_OBJECT
public:
    // Both panels are this high while the card is hidden.
    static constexpr int kPictureOnlyHeight = 129;

    TProductSummaryFrame(const TPageServices& services, QWidget* parent);

    // Fills the sheet from the full record; the record must live while the sheet shows it. The
    // product's picture is looked up (and fetched when there is no usable copy); a picture that
    // cannot be had is left out.
    void ShowProduct(ovProduct10& product);
    // Forgets the record.
    void Clear();
    // The name label takes the font's family; the links take the link colour.
    void ApplyLookAndFeel(const QFont& mainFont, const QColor& linkColor);

    void InstructionsLabelClick();
    void DetailsLabelClick();
    void NotesLabelClick();
    void WebsiteLabelClick(const QString& website);
    void EmailLabelClick(const QString& email);

    TManufacturerCard* Card() const { return card_; }
    QWidget* BorderPanel() const { return borderPanel_; }
    TPictureBox* Image() const { return image_; }
    TImageLinkLabel* InstructionsLabel() const { return instructionsLabel_; }
    TImageLinkLabel* DetailsLabel() const { return detailsLabel_; }
    TImageLinkLabel* NotesLabel() const { return notesLabel_; }

    // Runs instead of the notes dialog's modal loop (tests).
    std::function<void(TNotesForm& form)> OnNotesShown;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout();
    int LinkStep() const;

    const TPageServices& services_;
    ovProduct10* product_ = nullptr;
    TManufacturerCard* card_;
    QWidget* borderPanel_;
    TPictureBox* image_;
    TImageLinkLabel* instructionsLabel_;
    TImageLinkLabel* detailsLabel_;
    TImageLinkLabel* notesLabel_;
    int panelsHeight_ = kPictureOnlyHeight;
};
