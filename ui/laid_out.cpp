/*
 * Builds widgets from table rows and wires their changes to handlers. The control kind links the
 * two steps: it picks the widget class in make_laid_out, and on_press casts back by it, so both
 * need the same kind for a widget.
 */
#include "ui/laid_out.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <utility>

namespace lumare {
namespace {

QString qtext(std::string_view text) {
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QWidget* make_laid_out(control_kind kind, std::string_view name, std::string_view caption, uint16_t flags,
                       std::string_view accessible_name, int minimum, int maximum, QWidget* parent) {
    QWidget* w = nullptr;
    switch (kind) {
        case control_kind::button:
            w = new QPushButton(qtext(caption), parent);
            break;
        case control_kind::check:
            w = new QCheckBox(qtext(caption), parent);
            break;
        case control_kind::label: {
            auto* label = new QLabel(qtext(caption), parent);
            label->setWordWrap((flags & flag::no_wrap) == 0);
            w = label;
            break;
        }
        case control_kind::slider: {
            auto* slider = new QSlider(Qt::Horizontal, parent);
            // A minimum above 0 moves the slider's initial value, say 0 to 5 for 5..10; on_press
            // can connect only afterwards, so its handler does not hear that change.
            slider->setRange(minimum, maximum);
            w = slider;
            break;
        }
        case control_kind::number: {
            auto* number = new QSpinBox(parent);
            number->setRange(minimum, maximum);
            w = number;
            break;
        }
        case control_kind::edit: {
            auto* edit = new QLineEdit(parent);
            edit->setReadOnly((flags & flag::read_only) != 0);
            w = edit;
            break;
        }
        case control_kind::memo: {
            auto* memo = new QPlainTextEdit(parent);
            memo->setReadOnly((flags & flag::read_only) != 0);
            w = memo;
            break;
        }
        case control_kind::choice:
            w = new QComboBox(parent);
            break;
        default:
            // An unlisted kind still gets a plain widget, so the calls below never meet a null
            // pointer.
            w = new QWidget(parent);
            break;
    }
    w->setObjectName(qtext(name));
    if (!accessible_name.empty()) {
        w->setAccessibleName(qtext(accessible_name));
    }
    // Only hiding is explicit: a child left alone appears with its parent, while showing one
    // without a parent would open it as a window.
    if ((flags & flag::hidden) != 0) {
        w->setVisible(false);
    }
    return w;
}

// The casts are unchecked, so `kind` must match the widget's real class. Each connection ends when
// `w` or `context` is destroyed.
void on_press(QWidget* w, control_kind kind, QObject* context, std::function<void(int value)> handler) {
    auto run = [h = std::move(handler)](int value) { h(value); };
    switch (kind) {
        case control_kind::button:
            QObject::connect(static_cast<QPushButton*>(w), &QPushButton::clicked, context, [run] { run(0); });
            break;
        case control_kind::check:
            // Unlike a click, this also fires when code changes the state, as valueChanged does
            // below.
            QObject::connect(static_cast<QCheckBox*>(w), &QCheckBox::toggled, context,
                             [run](bool on) { run(on); });
            break;
        case control_kind::slider:
            QObject::connect(static_cast<QSlider*>(w), &QSlider::valueChanged, context, run);
            break;
        case control_kind::number:
            QObject::connect(static_cast<QSpinBox*>(w), &QSpinBox::valueChanged, context, run);
            break;
        case control_kind::edit:
            // Typing alone fires this, not setText; the handler gets 0 and must read the text
            // itself.
            QObject::connect(static_cast<QLineEdit*>(w), &QLineEdit::textEdited, context, [run] { run(0); });
            break;
        case control_kind::choice:
            // Fires even when the player picks the current entry again, but not on
            // setCurrentIndex.
            QObject::connect(static_cast<QComboBox*>(w), &QComboBox::activated, context, run);
            break;
        default:
            break;
    }
}

}  // namespace lumare
