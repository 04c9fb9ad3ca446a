#pragma once

#include <QComboBox>
#include <QPointer>

class QMenu;

// One level of a vehicle chooser: a list of nodes of the vehicle selection tree, each entry a
// text and the node it stands for (the tree owns the nodes). Its text shows in upper case and
// may be typed, but only an entry can be chosen: typing an entry's whole text chooses it, and
// leaving the box with the beginning of one completes it.
//
// The program's own changes (Clear, AddEntry, Choose...) raise no signal; the chooser that owns
// the box runs what follows them itself. A choice by the user raises ValueChanged. A text longer
// than the box shows from its start ("LEFT HAND DRIVE" must not read "HAND DRIVE").
class TVehicleComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TVehicleComboBox(QWidget* parent = nullptr);

    void Clear();
    void AddEntry(const QString& text, void* node);
    int EntryCount() const { return count(); }
    // The node of the chosen entry; null when no entry is chosen.
    void* ChosenNode() const;
    template <class T> T* Chosen() const { return static_cast<T*>(ChosenNode()); }
    void* NodeAt(int index) const;
    bool HasChoice() const { return ChosenNode() != nullptr; }
    // Choose the first entry, no entry, or the entry whose text is `text` (blanks around it and
    // letter case aside); the last answers false when there is none.
    void ChooseFirst();
    void ChooseNone();
    bool ChooseText(const QString& text);
    // The entry whose text is `text` (blanks around it and letter case aside), or -1.
    int FindEntry(const QString& text) const;

    // With the focus the box shows the text cursor over it, without it the arrow.
    void SetFocusCursors(bool focusCursors) { focusCursors_ = focusCursors; }
    // A width in pixels at the program's design font, which grows with the font.
    void SetDesignWidth(int width);
    // The menu of edit commands its text box offers on a right click (the main window's).
    void SetEditPopup(QMenu* popup);

signals:
    // The user chose another entry.
    void ValueChanged();
    // The box received or lost the keyboard focus.
    void FocusChanged(bool focused);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void TextEdited(const QString& text);
    void UpdateCursor();
    // Scrolls the text to its beginning, unless the user is typing in it.
    void ShowFromStart();

    QPointer<QMenu> editPopup_;
    bool programmatic_ = false;
    bool focusCursors_ = false;
    // The user's typing chose the entry: the cursor stays where they type.
    bool typing_ = false;
    int designWidth_ = 0;
};
