/*
 * Builds the date box on QLineEdit's input mask, whose blank character is the prompt character.
 */
#include "MaskedDateBox.h"

MaskedDateBox::MaskedDateBox(QWidget *parent) : EditBox(parent)
{
    setPromptChar(u'_');
}

void MaskedDateBox::setPromptChar(QChar c)
{
    // Read before the mask changes and without prompts, so the old prompt character does not
    // return as typed text.
    const QString typed = QLineEdit::text();
    promptChar_ = c;
    setInputMask(QStringLiteral("99/99/9999;") + c);
    QLineEdit::setText(typed);
}

QString MaskedDateBox::emptyText() const
{
    return QStringLiteral("%1%1/%1%1/%1%1%1%1").arg(promptChar_);
}

void MaskedDateBox::setText(const QString &text)
{
    if (text == emptyText() || text.trimmed().isEmpty())
        QLineEdit::setText(QString());
    else
        QLineEdit::setText(text);
}
