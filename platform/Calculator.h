#pragma once

#include "platform/Decimal.h"

#include <QDialog>
#include <optional>

class QLineEdit;

// A pocket calculator's working: keys in, the display out. Exact decimals, so
// 0.1 + 0.2 shows 0.3; division keeps ten places.
class CalculatorEngine {
public:
    // Digits, ".", "+", "-", "*", "/", "=", "C" (clear), "B" (backspace), "%" and
    // "N" (change sign). Unknown keys are ignored.
    void press(QChar key);
    void press(const QString &keys);
    QString display() const;

private:
    void applyPending();
    QString entry_ = QStringLiteral("0");
    Decimal accumulator_;
    QChar pendingOp_;
    bool entering_ = false;
    bool error_ = false;
};

// The calculator window that F9 brings up: one for the whole run, not modal.
class Calculator : public QDialog {
    Q_OBJECT
public:
    explicit Calculator(QWidget *parent = nullptr);
    static void showShared();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void press(QChar key);
    CalculatorEngine engine_;
    QLineEdit *display_;
};
