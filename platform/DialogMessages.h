#pragma once

#include "platform/MessageLayer.h"

// Makes Qt's message boxes, input box, file and folder dialogs and the calculator
// the message layer's default sink. The application object does it at start.
void installDialogMessages();
