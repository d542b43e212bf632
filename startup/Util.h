#pragma once

#include "platform/controls/Form.h"

#include <optional>

class CommandButton;
class Connection;
class RichTextBox;

// The header and footer printed on the pending letters (PendLetter of the master
// database). The letters use the last row; none is ever added here.
struct LetterTexts {
    long rowId = 0;
    QString header;
    QString footer;
};
std::optional<LetterTexts> readLetterTexts(Connection &master);
// Writes both texts into the row; false when it is gone.
bool saveLetterTexts(Connection &master, const LetterTexts &texts);

// The letter header and footer editor. In the letter mode (LetterMode "R") it
// shows the stored texts and saves them on Exit; otherwise it opens empty and
// saves nothing.
class Util : public Form {
    Q_OBJECT
public:
    explicit Util(Connection &master, QWidget *parent = nullptr);

    RichTextBox *headerBox() const { return RichTextBox1; }
    RichTextBox *footerBox() const { return RichTextBox2; }
    CommandButton *clearButton() const { return CmdCancel; }
    CommandButton *exitButton() const { return CmdExit; }

private:
    Connection &master_;

    void exitClick();

    RichTextBox *RichTextBox1 = nullptr;
    RichTextBox *RichTextBox2 = nullptr;
    CommandButton *CmdCancel = nullptr;
    CommandButton *CmdExit = nullptr;
    bool letterMode_ = false;
    std::optional<LetterTexts> letter_;
};

// Opens the editor in the letter mode and returns when it closes.
void showLetterFormat(Connection &master, QWidget *parent = nullptr);
