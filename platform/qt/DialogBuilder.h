#pragma once
// Builds the widgets of a dialog template on a body widget: each control where the
// template puts it, dialog units converted through the body's font, and keeps them in
// step with the controls' state.
#include <QPointer>
#include <QWidget>
#include <map>

#include "platform/Dialog.h"

namespace platform::qt {

struct DialogWidgets {
    QPointer<QWidget> body;
    std::map<int, QPointer<QWidget>> controls;  // addressable controls by id (first one wins)
    int defaultButton = IDOK;
};

// The body widget at the template's size with every control of `dialog` on it. Clicks
// on push buttons are queued for the dialog.
DialogWidgets BuildDialogBody(CDialog& dialog, QWidget* parent);

// Shows a control's current state (text, enabled, visible, progress) on its widget.
void ApplyControlState(QWidget* widget, const ControlState& state);

// The font a template names, at its point size.
QFont TemplateFont(const DialogTemplate& dialogTemplate);

}  // namespace platform::qt
