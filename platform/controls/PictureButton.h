#pragma once

#include "platform/controls/CommandButton.h"

// A command button that shows a picture, with or without a caption.
class PictureButton : public CommandButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

    QIcon picture() const { return icon(); }
    void setPicture(const QIcon &picture);
};
