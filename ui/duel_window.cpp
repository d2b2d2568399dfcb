#include "ui/duel_window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <array>
#include <string>

#include "duel/chat_texts.h"
#include "duel/duel_controls.h"
#include "duel/duel_handlers.h"
#include "duel/tform2.h"
#include "ui/fixed_window.h"
#include "ui/qt_host.h"

namespace lumare {

duel_window::duel_window(Tform2& form, QWidget* parent)
    : screen_window(parent,
                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      form_(form) {
    apply_form_look(*this, 13, true);
    setWindowTitle(screen_text(form_.screen.window.text));

    duel_screen& s = form_.screen;
    // The duel's handlers are the screen's own, shared with every front end; the window adds the
    // settings, which are its own: open at any time, also while the duel waits for a click, since
    // they change nothing of the duel.
    handlers_ = duel_handlers(form_);
    const auto open_the_settings = [this] {
        if (open_settings) {
            open_settings();
        }
    };
    handlers_[index_of(duel_control::settings_b)] = {open_the_settings, true};
    auto field_of = [&s](const control& c) {
        for (int i = 1; i <= 5; ++i) {
            if (&s.num[i] == &c) {
                return i;
            }
        }
        return 0;
    };

    screen_events events;
    events.pressed = [this](std::size_t row, control&) {
        const std::function<void()>& h = handlers_[row].run;
        if (!h) {
            return;
        }
        if (handlers_[row].at_any_time) {
            if (!form_.closed) {
                h();
                if (row != index_of(duel_control::settings_b)) {
                    after_event();
                }
            }
        } else {
            act(h);
        }
    };
    events.ends_wait = [this] {
        if (pass_reward()) {
            return;
        }
        form_.click();
        after_event();
    };
    // Only the message area ends a wait, but a click anywhere on the window looks away from the
    // reward card.
    events.pressed_elsewhere = [this] { pass_reward(); };
    events.number_changed = [this, field_of](control& c) { form_.num_changed(field_of(c)); };
    events.number_left = [this, field_of](control& c) { form_.num_exit(field_of(c)); };
    events.number_value = [this, field_of](const control& c) { return form_.num_value(field_of(c)); };
    // A text of the chat of another kind reaches the rules too, which refuse it with a word.
    events.number_takes = [](std::string_view text) {
        return read_pasted_warrior_number(text).has_value() || pasted_text_kind(text) != chat_text_kind::none;
    };
    binder_ = std::make_unique<screen_binder>(*this, s.window, bound_controls(duel_controls, s),
                                              std::move(events), false);
    sync_from_model();
    // The caption stays the technique's name alone: the key is told beside it.
    for (int i = 1; i <= technique_count; ++i) {
        if (QWidget* w = widget_for(index_of(technique_control(i))); w != nullptr && technique_row(i) > 0) {
            const QString hint = QStringLiteral("キー %1").arg(technique_key(technique_row(i)));
            w->setToolTip(hint);
            w->setAccessibleDescription(hint);
        }
    }

    // The refresh runs from the screen's creation, shown or not; it also wakes a waiting operation.
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &duel_window::refresh);
    timer_.start();
    // Keys go to the focused widget first; the application's filter sees them before any widget.
    QApplication::instance()->installEventFilter(this);
    // A focused button that hides (the OK of the IDs, BATTLE PHASE, a technique) hands the focus
    // on along the Tab chain, perhaps to an entry field, where Space and Enter would type instead
    // of going on at the next "▽": the window itself keeps the focus instead.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old != nullptr && now != nullptr && now != this && old->window() == this &&
            now->window() == this && !old->isVisible()) {
            setFocus(Qt::OtherFocusReason);
        }
    });
}

duel_window::~duel_window() {
    // The widgets go first, while the binder they point into is still there: destroying a shown
    // window takes the focus from its focused field, whose focus-out handler reads its model.
    timer_.stop();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void duel_window::act(const std::function<void()>& handler) {
    if (form_.busy > 0 || form_.closed) {
        return;
    }
    handler();
    after_event();
}

void duel_window::after_event() {
    if (!form_.closed) {
        form_.platform.repaint();
    }
}

void duel_window::refresh() {
    form_.Timer1Timer();
    // A text the clipboard watch took goes on as Enter would, once no operation waits.
    if (watched_pending_ && form_.busy == 0 && !form_.closed) {
        watched_pending_ = false;
        enter_entry();
    }
    sync_from_model();
}

void duel_window::sync_from_model() {
    binder_->sync();
    // Once closed, the screen stays closed while the program ends.
    binder_->sync_window(form_.screen.window.visible && !form_.closed);
}

bool duel_window::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::InputMethod && e->type() != QEvent::FocusIn) {
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr || w->window() != this) {
        return false;
    }
    if (e->type() == QEvent::FocusIn) {
        if (w == this) {
            return false;
        }
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason) {
            // The player chose this control with the keys: Space and Enter are for it now.
            keyed_focus_ = w;
        } else if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) {
            // The window came back (from the chat, a message box): a chosen control stays chosen.
            // A button the activation hands the focus to, unchosen, would seem to wait for Space
            // and Enter, which go on at "▽": the window keeps the focus instead.
            if (w != keyed_focus_ && qobject_cast<QAbstractButton*>(w) != nullptr) {
                setFocus(Qt::OtherFocusReason);
            }
        } else {
            keyed_focus_ = nullptr;
        }
        return false;
    }
    if (e->type() == QEvent::InputMethod) {
        // A composition is under way while the input method shows text not yet committed.
        composing_ = !static_cast<QInputMethodEvent*>(e)->preeditString().isEmpty();
        return false;
    }
    return key_pressed(*static_cast<QKeyEvent*>(e));
}

bool duel_window::offer_clipboard(const QString& text) {
    if (form_.closed || !form_.clipboard_watched(text.toStdString())) {
        return false;
    }
    after_event();
    // The player copied exactly the awaited text: completing the entry decides nothing more.
    watched_pending_ = true;
    return true;
}

bool duel_window::pass_reward() {
    const duel_screen& s = form_.screen;
    if (!passes_reward_ || form_.closed || form_.busy > 0 || !s.end_box.visible || !s.end_b.visible ||
        !s.window.visible) {
        return false;
    }
    Tform2* f = &form_;
    act([f] { f->end_bClick(); });
    return true;
}

void duel_window::changeEvent(QEvent* e) {
    screen_window::changeEvent(e);
    // Another window taken up (the chat, for the next duel): the player has looked away.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() &&
        QApplication::activeModalWidget() == nullptr) {
        pass_reward();
    }
}

bool duel_window::enter_entry() {
    const duel_screen& s = form_.screen;
    Tform2* f = &form_;
    if (s.waza_box.visible && s.ba_b.visible &&
        (s.battle_num_l.read_only || form_.battle_entry_takes(s.battle_num_l.text))) {
        act([f] { f->ba_bClick(); });
        return true;
    }
    if (!s.INPUT_box.visible) {
        return false;
    }
    if (s.number_box.visible && s.Button1.visible) {
        act([f] { f->Button1Click(); });
        return true;
    }
    if (s.input_b.visible && s.kensyou_l2.visible && !s.kensyou_l2.text.empty()) {
        act([f] { f->input_bClick(); });
        return true;
    }
    return false;
}

bool duel_window::press_technique_row(int row) {
    const duel_screen& s = form_.screen;
    if (form_.st.duel_phase != phase_own_action || !s.waza_box.visible || !s.waza_box2.visible) {
        return false;
    }
    for (int i = 1; i <= technique_count; ++i) {
        if (technique_row(i) == row && s.m[i].visible) {
            Tform2* f = &form_;
            act([f, i] { f->mClick(i); });
            return true;
        }
    }
    return false;
}

bool duel_window::typing() const {
    if (composing_) {
        return true;
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != this) {
        return false;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        return !edit->isReadOnly();
    }
    return qobject_cast<QAbstractSpinBox*>(focus) != nullptr;
}

QAbstractButton* duel_window::chosen_button() const {
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (button == nullptr || button != keyed_focus_ || button->window() != this || !button->isVisible() ||
        !button->isEnabled()) {
        return nullptr;
    }
    return button;
}

bool duel_window::key_pressed(const QKeyEvent& e) {
    if ((e.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || composing_ || form_.closed) {
        return false;
    }
    const int key = e.key();
    if (key == Qt::Key_Escape) {
        // Esc takes the keys back from a control (or an entry field) to the duel; it never
        // abandons the duel, which only the close box does.
        if (QApplication::focusWidget() != this) {
            setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && form_.st.click_state != click_code::awaited && !e.isAutoRepeat() &&
        chosen_button() == nullptr && enter_entry()) {
        return true;
    }
    if (typing()) {
        return false;
    }
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        form_.st.click_state == click_code::awaited && chosen_button() == nullptr) {
        // Held down, the key repeats: only the press itself goes on, one "▽" at a time.
        if (!e.isAutoRepeat()) {
            form_.click();
            after_event();
        }
        return true;
    }
    if (press_focused_button(*this, e)) {
        return true;
    }
    if (key >= Qt::Key_A && key < Qt::Key_A + 12 && !e.isAutoRepeat() &&
        press_technique_row(key - Qt::Key_A + 1)) {
        return true;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_6 && !e.isAutoRepeat()) {
        const int slot = key - Qt::Key_0;
        Tform2* f = &form_;
        if (slot <= 3 && form_.st.duel_phase == phase_pick_attacker) {
            act([f, slot] { f->my_cgMouseDown(slot); });
            return true;
        }
        // An enemy before the own fighter is chosen too: the picture's handler says what comes first.
        if (slot >= 4 &&
            (form_.st.duel_phase == phase_pick_target || form_.st.duel_phase == phase_pick_attacker)) {
            act([f, slot] { f->e_cgMouseDown(slot); });
            return true;
        }
    }
    return false;
}

void duel_window::closeEvent(QCloseEvent* e) {
    // The close box abandons the duel: FormClose returns the drawn cards, may take a penalty card,
    // and ends the program. In the middle of a duel the player says so first; "no" keeps the duel.
    if (!form_.closed && !form_.close_confirmed()) {
        e->ignore();
        return;
    }
    e->accept();
    if (!form_.closed) {
        form_.FormClose();
    }
}

void duel_window::keyPressEvent(QKeyEvent* e) {
    // Esc never abandons a duel: only the close box does (an Esc that the filter left, while the
    // input method composes, ends here unused).
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    screen_window::keyPressEvent(e);
}

}  // namespace lumare
