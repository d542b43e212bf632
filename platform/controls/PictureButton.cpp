/*
 * Shows the picture as the button's icon, with an icon size of 24 by 24.
 */
#include "PictureButton.h"

PictureButton::PictureButton(QWidget *parent) : CommandButton(parent) {}

void PictureButton::setPicture(const QIcon &picture)
{
    setIcon(picture);
    setIconSize(QSize(24, 24));
}
