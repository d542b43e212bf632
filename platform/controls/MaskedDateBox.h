#pragma once

#include "platform/controls/EditBox.h"

// The masked date box: a date typed as dd/mm/yyyy into the mask "##/##/####". The
// slashes stand in the box, the digits fill the places in turn, and every place not
// typed shows the prompt character: "__/__/____" when nothing is typed, or with a
// blank prompt (the lookups' date boxes) "  /  /    ". A typed text is kept as
// typed; completing and checking it is the window's business.
class MaskedDateBox : public EditBox {
    Q_OBJECT
public:
    explicit MaskedDateBox(QWidget *parent = nullptr);

    QChar promptChar() const { return promptChar_; }
    void setPromptChar(QChar c);
    // The text of a box with nothing typed: "__/__/____" or "  /  /    ".
    QString emptyText() const;
    bool isBlank() const { return text() == emptyText(); }

    // The box's text with its prompt characters, as the windows read and compare it
    // (hides QLineEdit::text, which drops them).
    QString text() const { return displayText(); }
    // The empty text, or a date as dd/mm/yyyy; anything else is masked as typed.
    void setText(const QString &text);
    void clear() { setText(emptyText()); }

private:
    QChar promptChar_ = u'_';
};
