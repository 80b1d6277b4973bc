#pragma once

#include <QPoint>
#include <QString>

struct ControlTemplate;
class DialogUnits;
class QWidget;

// Makes the widget of one template control: its kind, place, size, styles, focus policy and
// names. Commands are connected by the form. `origin` is the parent's place on the form, in
// pixels: a group box holds the controls it frames.
QWidget* CreateControlWidget(const ControlTemplate& control, QWidget& parent,
                             const DialogUnits& units, QPoint origin = {});

// Shows a caption the way the control's kind shows one: a button's label, a static's text, a
// group box's title. An edit's caption is its text. A static text too long for its place grows
// so that none of it is cut off.
void ShowControlCaption(QWidget& widget, const ControlTemplate& control, const DialogUnits& units,
                        const QString& caption, QPoint origin = {});
