#pragma once

#include "platform/controls/ControlBase.h"

#include <QProgressBar>

// The progress bar of the long runs: a range and a value.
class ProgressBar : public QProgressBar, public ControlBase {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);
};
