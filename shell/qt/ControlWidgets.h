#pragma once

#include <QString>

struct ControlTemplate;
class DialogUnits;
class QWidget;

// Makes the widget of one template control: its kind, place, size, styles, focus policy and
// names. Commands are connected by the form.
QWidget* CreateControlWidget(const ControlTemplate& control, QWidget& parent,
                             const DialogUnits& units);

// Shows a caption the way the control's kind shows one: a button's label, a static's text, a
// group box's title. An edit's caption is its text. A static text too long for its place grows
// so that none of it is cut off.
void ShowControlCaption(QWidget& widget, const ControlTemplate& control, const DialogUnits& units,
                        const QString& caption);
