#include "ui/duel_window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <map>
#include <string>

#include "duel/chat_texts.h"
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
    Tform2* f = &form_;
    std::map<std::string, std::function<void()>, std::less<>> handlers = {
        {"Button1", [f] { f->Button1Click(); }}, {"input_b", [f] { f->input_bClick(); }},
        {"ba_b", [f] { f->ba_bClick(); }},       {"pass_b", [f] { f->pass_bClick(); }},
        {"end_b", [f] { f->end_bClick(); }},     {"music_l", [f] { f->music_lClick(); }},
        {"Button3", [f] { f->Button3Click(); }},
    };
    for (int i = 1; i <= technique_count; ++i) {
        handlers["m" + std::to_string(i)] = [f, i] { f->mClick(i); };
    }
    // The ways out of a duel that cannot go on, and into the next one.
    handlers["menu_b"] = [f] { f->menu_bClick(); };
    handlers["bn_menu_b"] = [f] { f->menu_bClick(); };
    handlers["again_b"] = [f] { f->again_bClick(); };
    // The own fighters choose the attacker, the opponent's (slots 4..6) the target.
    for (int r = 1; r <= 3; ++r) {
        handlers["my_cg" + std::to_string(r)] = [f, r] { f->my_cgMouseDown(r); };
        handlers["e_cg" + std::to_string(r)] = [f, r] { f->e_cgMouseDown(r + 3); };
    }
    // Copying, pasting and the オート switch change no step of the duel: they work also while an
    // operation waits.
    std::map<std::string, std::function<void()>, std::less<>> any_time = {
        {"auto_c", [f] { f->auto_cClick(); }},           {"num_copy_b", [f] { f->num_copy_bClick(); }},
        {"id_copy_b", [f] { f->id_copy_bClick(); }},     {"bn_copy_b", [f] { f->bn_copy_bClick(); }},
        {"num_paste_b", [f] { f->num_paste_bClick(); }}, {"id_paste_b", [f] { f->id_paste_bClick(); }},
        {"bn_paste_b", [f] { f->bn_paste_bClick(); }},
    };
    auto field_of = [&s](const control& c) {
        for (int i = 1; i <= 5; ++i) {
            if (&s.num[i] == &c) {
                return i;
            }
        }
        return 0;
    };

    screen_events events;
    events.pressed = [this, handlers = std::move(handlers), any_time = std::move(any_time)](
                         std::string_view name, control&) {
        if (name == "settings_b") {
            // Open at any time, also while the duel waits for a click: it changes nothing of the duel.
            if (open_settings && !form_.closed) {
                open_settings();
            }
            return;
        }
        if (auto h = any_time.find(name); h != any_time.end()) {
            if (!form_.closed) {
                h->second();
                after_event();
            }
        } else if (auto h = handlers.find(name); h != handlers.end()) {
            act(h->second);
        }
    };
    events.ends_wait = [this] {
        form_.click();
        after_event();
    };
    events.number_changed = [this, field_of](control& c) { form_.num_changed(field_of(c)); };
    events.number_left = [this, field_of](control& c) { form_.num_exit(field_of(c)); };
    events.number_value = [this, field_of](const control& c) { return form_.num_value(field_of(c)); };
    events.number_takes = [](std::string_view text) { return read_pasted_warrior_number(text).has_value(); };
    binder_ = std::make_unique<screen_binder>(
        *this, s.window, [&s](const control_visit& visit) { s.for_each_control(visit); }, std::move(events),
        false);
    sync_from_model();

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
    if (typing()) {
        return false;
    }
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        form_.st.click_state == 0 && chosen_button() == nullptr) {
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
    if (key >= Qt::Key_1 && key <= Qt::Key_6 && !e.isAutoRepeat()) {
        const int slot = key - Qt::Key_0;
        Tform2* f = &form_;
        if (slot <= 3 && form_.st.duel_phase == phase_pick_attacker) {
            act([f, slot] { f->my_cgMouseDown(slot); });
            return true;
        }
        if (slot >= 4 && form_.st.duel_phase == phase_pick_target) {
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
