/*
 * Turns a dialog template into Qt widgets. Each control kind gets a matching widget on a body
 * widget, placed and sized by converting dialog units through the body's font, and then the
 * control's current state is applied. Push buttons post command messages to the dialog instead of
 * acting on the click. ApplyControlState writes text, enabled, visible and progress onto a widget,
 * both here at build time and later from the Qt backend's ControlChanged.
 */
#include "platform/qt/DialogBuilder.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/ControlWidgets.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/Text.h"
#include "platform/qt/WindowFrame.h"

namespace platform::qt {
namespace {

Qt::Alignment TextAlignment(ControlKind kind) {
    switch (kind) {
    // Centre and right text keep top alignment, and every other kind aligns left and top.
    case ControlKind::TextCentre: return Qt::AlignHCenter | Qt::AlignTop;
    case ControlKind::TextRight: return Qt::AlignRight | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

QWidget* MakeControl(CDialog& dialog, const ControlTemplate& layout, QWidget* body) {
    switch (layout.kind) {
    case ControlKind::TextLeft:
    case ControlKind::TextCentre:
    case ControlKind::TextRight: {
        auto* label = new CStaticText(body);
        // Plain text format, so control text is never read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(TextAlignment(layout.kind));
        return label;
    }
    case ControlKind::GroupBox: {
        auto* group = new QGroupBox(body);
        // kCentred only centres the group title.
        if (layout.style & kCentred) group->setAlignment(Qt::AlignHCenter);
        return group;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(body);
        edit->setReadOnly((layout.style & kReadOnly) != 0);
        // The edit has no border unless the template asks for one.
        edit->setFrame((layout.style & kBorder) != 0);
        if (layout.style & kCentred) edit->setAlignment(Qt::AlignCenter);
        return edit;
    }
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(body);
        button->setDefault(layout.kind == ControlKind::DefaultPushButton);
        // The dialog pointer and control id are copied into the lambda, so the connection does not
        // depend on the template outliving it.
        CDialog* target = &dialog;
        int id = layout.id;
        QObject::connect(button, &QPushButton::clicked, [target, id] {
            // Through the queue, so the click is handled by the dialog's loop in order.
            PostInput(target, kCommandMessage, static_cast<uintptr_t>(id), 0);
        });
        return button;
    }
    case ControlKind::ProgressBar:
    case ControlKind::SmoothProgressBar:
        return new CProgressBar(layout.kind == ControlKind::SmoothProgressBar, body);
    case ControlKind::Icon: {
        auto* icon = new QLabel(body);
        // The program icon at 32x32 pixels, whatever the control's size.
        icon->setPixmap(ProgramIcon(kProgramIconId).pixmap(32, 32));
        return icon;
    }
    }
    // An unknown kind still gets a plain widget, so the geometry and state steps below always have
    // a widget.
    return new QWidget(body);
}

}  // namespace

QFont TemplateFont(const DialogTemplate& dialogTemplate) {
    QFont font(ToQString(dialogTemplate.fontFace));
    // A point size of zero or less keeps QFont's default size.
    if (dialogTemplate.pointSize > 0) font.setPointSize(dialogTemplate.pointSize);
    return font;
}

void ApplyControlState(QWidget* widget, const ControlState& state) {
    QString text = ToQString(state.text);
    // An icon keeps its picture: a label's text would replace it.
    if (state.layout.kind == ControlKind::Icon) {}
    else if (auto* label = dynamic_cast<QLabel*>(widget)) label->setText(ToDisplayText(state.text));
    else if (auto* group = dynamic_cast<QGroupBox*>(widget)) group->setTitle(text);
    else if (auto* edit = dynamic_cast<QLineEdit*>(widget)) edit->setText(text);
    else if (auto* button = dynamic_cast<QPushButton*>(widget)) button->setText(text);
    else if (auto* bar = dynamic_cast<CProgressBar*>(widget)) bar->SetState(state.rangeLow, state.rangeHigh, state.position);
    widget->setEnabled(state.enabled);
    // Hidden explicitly, so the control stays hidden when its window is shown.
    widget->setVisible(state.visible);
}

DialogWidgets BuildDialogBody(CDialog& dialog, QWidget* parent) {
    DialogWidgets widgets;
    const DialogTemplate& layout = dialog.Template();
    auto* body = new QWidget(parent);
    body->setFont(TemplateFont(layout));
    // Every position and size below follows the template font through these base units.
    DialogBaseUnits units = BaseUnits(body->font());
    // The body is fixed at the template size converted to pixels.
    body->setFixedSize(DialogSize(units, layout.width, layout.height));
    widgets.body = body;
    for (const ControlTemplate& control : layout.controls) {
        QWidget* widget = MakeControl(dialog, control, body);
        widget->setGeometry(DialogRect(units, control.x, control.y, control.width, control.height));
        // Frames lie behind the controls they group.
        if (control.kind == ControlKind::GroupBox) widget->lower();
        if (control.kind == ControlKind::DefaultPushButton) widgets.defaultButton = control.id;
        // Only the first widget with a given id is addressable, and controls without an id are
        // never addressable.
        if (control.id != kNoControlId && !widgets.controls.count(control.id)) widgets.controls[control.id] = widget;
        // Relies on dialog.Control returning a state for every id in the template, kNoControlId
        // included.
        ControlState state = *dialog.Control(control.id);
        if (control.id == kNoControlId) {
            // Unaddressed controls keep their template state for good.
            state.layout = control;
            state.text = control.text;
            state.enabled = (control.style & kDisabled) == 0;
            // Enabled is the default unless kDisabled is set, while visible holds only when
            // kVisible is set.
            state.visible = (control.style & kVisible) != 0;
        }
        ApplyControlState(widget, state);
    }
    return widgets;
}

}  // namespace platform::qt
