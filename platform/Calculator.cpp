/*
 * Keys from the buttons and the keyboard reach one engine, which holds the typed entry as text, a
 * running total and the operator still waiting for its right-hand side. After each key the window
 * shows the engine's display again. An operator key first carries out the waiting one, so sums run
 * strictly left to right: "2+3*4=" gives 20.
 */
#include "Calculator.h"

#include "platform/NumberFormat.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

void CalculatorEngine::press(const QString &keys)
{
    for (const QChar c : keys)
        press(c);
}

void CalculatorEngine::applyPending()
{
    const Decimal value = Decimal::fromText(entry_);
    if (pendingOp_.isNull()) {
        accumulator_ = value;
        return;
    }
    switch (pendingOp_.unicode()) {
    case u'+':
        accumulator_ += value;
        break;
    case u'-':
        accumulator_ -= value;
        break;
    case u'*':
        accumulator_ = (accumulator_ * value).rounded(10, RoundingFor::Working);
        break;
    case u'/':
        if (value.isZero())
            error_ = true;
        else
            accumulator_ = accumulator_.dividedBy(value, 10, RoundingFor::Working);
        break;
    default:
        break;
    }
}

void CalculatorEngine::press(QChar key)
{
    // Tested before the error flag, because clearing is the only way out of an error.
    if (key == u'C' || key == u'c') {
        *this = CalculatorEngine();
        return;
    }
    if (error_)
        return;
    if (key.isDigit() || key == u'.') {
        if (!entering_) {
            entry_ = QStringLiteral("0");
            entering_ = true;
        }
        if (key == u'.') {
            if (!entry_.contains(u'.'))
                entry_ += u'.';
        } else {
            // A lone "0" is replaced, so "0" then "7" gives "7", while "0." is kept and can grow
            // to "0.7".
            entry_ = entry_ == QLatin1String("0") ? QString(key) : entry_ + key;
        }
        return;
    }
    if (key == u'B' || key == u'b') {
        // Only a typed entry can be shortened; a result stays whole.
        if (entering_)
            entry_ = entry_.size() > 1 ? entry_.left(entry_.size() - 1) : QStringLiteral("0");
        return;
    }
    if (key == u'N' || key == u'n') {
        entry_ = (-Decimal::fromText(entry_)).toString();
        return;
    }
    if (key == u'%') {
        // The percentage is of the running total: "200+10%" makes the entry 20, and "=" then gives
        // 220. Marking it as typed makes the next operator take it in.
        entry_ = (accumulator_ * Decimal::fromText(entry_)).dividedBy(Decimal(100), 10, RoundingFor::Working).toString();
        entering_ = true;
        return;
    }
    if (key == u'+' || key == u'-' || key == u'*' || key == u'/' || key == u'=') {
        // An operator straight after another only replaces it: "5+*2=" gives 10. With none waiting
        // the entry is always taken, so a result negated after "=" is carried on.
        if (entering_ || pendingOp_.isNull())
            applyPending();
        entering_ = false;
        pendingOp_ = key == u'=' ? QChar() : key;
        entry_ = accumulator_.toString();
    }
}

QString CalculatorEngine::display() const
{
    return error_ ? QStringLiteral("Cannot divide by zero") : entry_;
}

Calculator::Calculator(QWidget *parent) : QDialog(parent), display_(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Calculator"));
    setObjectName(QStringLiteral("Calculator"));
    display_->setReadOnly(true);
    display_->setAlignment(Qt::AlignRight);
    display_->setText(engine_.display());
    auto *grid = new QGridLayout(this);
    grid->addWidget(display_, 0, 0, 1, 4);
    const char *keys[] = {"C", "B", "%", "/", "7", "8", "9", "*", "4", "5", "6", "-", "1", "2", "3", "+", "N", "0", ".", "="};
    int i = 0;
    for (const char *k : keys) {
        auto *b = new QPushButton(QString::fromLatin1(k), this);
        b->setFocusPolicy(Qt::NoFocus);
        const QChar key = QChar::fromLatin1(k[0]);
        connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
        // Row 0 is the display, so the fifth key, "7" (i = 4), lands in row 2, column 0.
        grid->addWidget(b, 1 + i / 4, i % 4);
        ++i;
    }
}

void Calculator::press(QChar key)
{
    engine_.press(key);
    display_->setText(engine_.display());
}

void Calculator::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        press(u'=');
    else if (event->key() == Qt::Key_Backspace)
        press(u'B');
    else if (event->key() == Qt::Key_Escape)
        close();
    else if (!t.isEmpty())
        press(t[0]);
}

void Calculator::showShared()
{
    // Closing only hides the window, so its total is still there next time. The pointer turns null
    // if the window is deleted, and a new one is then made.
    static QPointer<Calculator> shared;
    if (!shared)
        shared = new Calculator();
    shared->show();
    shared->raise();
    shared->activateWindow();
}
