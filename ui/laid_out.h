#pragma once
// The widgets of the windows whose layouts place their controls (the settings dialog, the replay
// bar): each made from its row of the window's table by its kind, and its press or change handed to
// the handler kept by the same row.

#include <QWidget>
#include <functional>

#include "screen/control_table.h"

namespace lumare {

// The widget of a row's kind under `parent`, named after the row, with its caption (a button's, a
// switch's or a label's own text; the others' captions are the labels their layouts put beside them),
// its accessible name, its range, whether it is read only and whether it shows at the start.
QWidget* make_laid_out(control_kind kind, std::string_view name, std::string_view caption, uint16_t flags,
                       std::string_view accessible_name, int minimum, int maximum, QWidget* parent);

template <class Row>
QWidget* make_laid_out(const Row& row, QWidget* parent) {
    return make_laid_out(row.kind, row.name, row.caption, row.flags, row.accessible_name, row.minimum,
                         row.maximum, parent);
}

// Runs `handler` when the player presses the widget or changes what it holds: a button's click, a
// switch's toggle (`value` 1 when on), a slider's or a number's new value, an entry's typing, a
// choice taken (`value` its index).
void on_press(QWidget* w, control_kind kind, QObject* context, std::function<void(int value)> handler);

}  // namespace lumare
