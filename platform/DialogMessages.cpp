#include "DialogMessages.h"

#include "platform/Calculator.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The buttons of a style, in their order on the box, with the answer of each.
std::vector<std::pair<QMessageBox::StandardButton, int>> buttonsOf(int style)
{
    switch (style & 7) {
    case Msg::OkCancel:
        return {{QMessageBox::Ok, Msg::Ok}, {QMessageBox::Cancel, Msg::Cancel}};
    case Msg::AbortRetryIgnore:
        return {{QMessageBox::Abort, Msg::Abort}, {QMessageBox::Retry, Msg::Retry}, {QMessageBox::Ignore, Msg::Ignore}};
    case Msg::YesNoCancel:
        return {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}, {QMessageBox::Cancel, Msg::Cancel}};
    case Msg::YesNo:
        return {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}};
    case Msg::RetryCancel:
        return {{QMessageBox::Retry, Msg::Retry}, {QMessageBox::Cancel, Msg::Cancel}};
    default:
        return {{QMessageBox::Ok, Msg::Ok}};
    }
}

class DialogSink : public MessageSink {
public:
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(prompt);
        switch (style & 112) {
        case Msg::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case Msg::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Msg::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case Msg::Information:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        const auto buttons = buttonsOf(style);
        std::vector<QPushButton *> pushButtons;
        for (const auto &b : buttons)
            pushButtons.push_back(box.addButton(b.first));
        const size_t defaultIndex = std::min<size_t>(size_t((style >> 8) & 3), buttons.size() - 1);
        box.setDefaultButton(pushButtons[defaultIndex]);
        box.exec();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == pushButtons[i])
                return buttons[i].second;
        // Closed without a button: the Cancel answer where there is one.
        for (const auto &b : buttons)
            if (b.second == Msg::Cancel || b.second == Msg::No)
                return b.second;
        return buttons.front().second;
    }

    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                                   defaultText, &ok);
        return ok ? text : QString();
    }

    QString openFileName(const QString &caption, const QString &folder, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
    }

    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, folder, filter);
    }

    QString folderName(const QString &caption, const QString &folder) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
    }

    void calculator() override
    {
        Calculator::showShared();
    }

    std::optional<unsigned> color(unsigned initialRgb) override
    {
        const QColor picked = QColorDialog::getColor(QColor::fromRgb(initialRgb), QApplication::activeWindow());
        if (!picked.isValid())
            return std::nullopt;
        return unsigned(picked.rgb() & 0xffffffu);
    }
};

}  // namespace

void installDialogMessages()
{
    setDefaultMessageSink(std::make_shared<DialogSink>());
}
