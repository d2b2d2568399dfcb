#include "ui/duel_window.h"

#include <QCloseEvent>
#include <map>
#include <string>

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
    // The own fighters choose the attacker, the opponent's (slots 4..6) the target.
    for (int r = 1; r <= 3; ++r) {
        handlers["my_cg" + std::to_string(r)] = [f, r] { f->my_cgMouseDown(r); };
        handlers["e_cg" + std::to_string(r)] = [f, r] { f->e_cgMouseDown(r + 3); };
    }
    auto field_of = [&s](const control& c) {
        for (int i = 1; i <= 5; ++i) {
            if (&s.num[i] == &c) {
                return i;
            }
        }
        return 0;
    };

    screen_events events;
    events.pressed = [this, handlers = std::move(handlers)](std::string_view name, control&) {
        if (auto h = handlers.find(name); h != handlers.end()) {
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
    binder_ = std::make_unique<screen_binder>(
        *this, s.window, [&s](const control_visit& visit) { s.for_each_control(visit); }, std::move(events),
        false);
    sync_from_model();

    // The refresh runs from the screen's creation, shown or not; it also wakes a waiting operation.
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &duel_window::refresh);
    timer_.start();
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

void duel_window::closeEvent(QCloseEvent* e) {
    // The close box abandons the duel: FormClose returns the drawn cards, may take a penalty card,
    // and ends the program.
    e->accept();
    if (!form_.closed) {
        form_.FormClose();
    }
}

}  // namespace lumare
