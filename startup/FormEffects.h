#pragma once

#include <QWidget>

// The title band across the top of the main window: a shaded band with a
// caption ("VELMOR TECHNOLOGY", then the open company's name).
class FormEffects : public QWidget {
    Q_OBJECT
public:
    explicit FormEffects(QWidget *parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString &caption);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString caption_;
};
