#include "ui/duel_window.h"

#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "duel/tform2.h"
#include "ui/fixed_window.h"
#include "ui/picture_widget.h"
#include "ui/qt_host.h"

namespace lumare {
namespace {

enum class kind { box, label, panel, button, edit, number, picture, frame, square };

QColor rgb(uint32_t c) {
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

QString qtext(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The selection frame (outline only) and the flash square (filled, no outline).
class rect_widget : public QWidget {
  public:
    rect_widget(QWidget* parent, bool filled) : QWidget(parent), filled_(filled) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void set_colour(uint32_t c) {
        if (c != colour_) {
            colour_ = c;
            update();
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (filled_) {
            p.fillRect(rect(), rgb(colour_));
        } else {
            QPen pen(rgb(colour_));
            pen.setWidth(2);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

  private:
    bool filled_;
    uint32_t colour_ = 0;
};

// A number field with up and down buttons. It takes digits and signs only; what the player types
// is the field's text in the model, every change reaches num_changed, leaving it reaches num_exit.
class number_field : public QAbstractSpinBox {
  public:
    number_field(QWidget* parent, Tform2& form, int field, std::string* shown)
        : QAbstractSpinBox(parent), form_(form), field_(field), shown_(shown) {
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        setAccelerated(false);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
            control& c = form_.screen.num[field_];
            c.text = text.toStdString();
            *shown_ = c.text;
            form_.num_changed(field_);
        });
    }

    QValidator::State validate(QString& input, int&) const override {
        static const QRegularExpression allowed(QStringLiteral("^[0-9+\\-]*$"));
        return allowed.match(input).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
    }
    void fixup(QString&) const override {}

    // The rules changed the field: show their text.
    void show_text(const std::string& text) { lineEdit()->setText(QString::fromStdString(text)); }

    void stepBy(int steps) override {
        control& c = form_.screen.num[field_];
        const int64_t v = std::clamp<int64_t>(int64_t{form_.num_value(field_)} + steps, c.minimum, c.maximum);
        c.value = static_cast<int32_t>(v);
        c.text = std::to_string(v);
        *shown_ = c.text;
        lineEdit()->setText(QString::fromStdString(c.text));
        form_.num_changed(field_);
    }

  protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    void focusOutEvent(QFocusEvent* e) override {
        QAbstractSpinBox::focusOutEvent(e);
        form_.num_exit(field_);
        const control& c = form_.screen.num[field_];
        if (c.text != *shown_) {
            *shown_ = c.text;
            lineEdit()->setText(QString::fromStdString(c.text));
        }
    }

  private:
    Tform2& form_;
    int field_;
    std::string* shown_;
};

// Clicks on a box's background: the boxes that take part in the click wait call the click
// handler; the others only keep the click from reaching the window behind them.
class box_clicks : public QObject {
  public:
    box_clicks(QObject* parent, std::function<void()> on_click)
        : QObject(parent), on_click_(std::move(on_click)) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) {
            if (on_click_) {
                on_click_();
            }
            return true;
        }
        return false;
    }

  private:
    std::function<void()> on_click_;
};

int trailing_number(std::string_view name) {
    std::size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') {
        --i;
    }
    return i == name.size() ? 0 : std::stoi(std::string(name.substr(i)));
}

}  // namespace

struct duel_window::entry {
    std::string name;
    kind k = kind::label;
    control* model = nullptr;
    QWidget* widget = nullptr;
    // What the widget was last given from the model, so that unchanged fields are not rewritten and
    // a refresh never undoes what the player is typing.
    std::string shown_text;
    std::string shown_picture;
    uint32_t shown_colour = 0;
    int shown_font = -1;
    bool first = true;
};

duel_window::duel_window(Tform2& form, QWidget* parent)
    : QWidget(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      form_(form) {
    apply_form_look(*this, 13, true);
    setWindowTitle(screen_text(form_.screen.window.text));
    build();
    sync_from_model();

    // The refresh runs from the screen's creation, shown or not; it also wakes a waiting operation.
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, [this] {
        form_.Timer1Timer();
        sync_from_model();
    });
    timer_.start();
}

duel_window::~duel_window() {
    // The widgets go first, while the entries they point into are still there: destroying a shown
    // window takes the focus from its focused field, whose focus-out handler reads its entry.
    timer_.stop();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void duel_window::build() {
    duel_screen& s = form_.screen;
    Tform2* f = &form_;
    using handler = std::function<void()>;
    std::map<std::string, handler> buttons = {
        {"Button1", [f] { f->Button1Click(); }}, {"input_b", [f] { f->input_bClick(); }},
        {"ba_b", [f] { f->ba_bClick(); }},       {"pass_b", [f] { f->pass_bClick(); }},
        {"end_b", [f] { f->end_bClick(); }},     {"music_l", [f] { f->music_lClick(); }},
        {"Button3", [f] { f->Button3Click(); }},
    };
    for (int i = 1; i <= technique_count; ++i) {
        buttons["m" + std::to_string(i)] = [f, i] { f->mClick(i); };
    }
    const std::set<std::string_view> edits = {"num_l2", "kensyou_l", "kensyou_l2", "battle_num_l"};
    const std::set<std::string_view> clicking_boxes = {"my_box", "enemy_box", "INPUT_box", "waza_box",
                                                       "end_box"};
    std::map<std::string, QWidget*> by_name;

    s.for_each_control([&](std::string_view name, std::string_view parent_name, control& c) {
        auto e = std::make_unique<entry>();
        e->name = std::string(name);
        e->model = &c;
        QWidget* parent = parent_name.empty() ? this : by_name.at(std::string(parent_name));
        if (name.ends_with("_box") || name == "waza_box2" || name == "GroupBox1") {
            e->k = kind::box;
            auto* box = new QGroupBox(parent);
            // Opaque, so that a box shown over others (NUMBER over the ID fields, ENDING over the
            // fighters) hides what lies beneath.
            box->setAutoFillBackground(true);
            const bool clicks = clicking_boxes.count(name) > 0;
            box->installEventFilter(new box_clicks(box, clicks ? handler([this] {
                                                       form_.click();
                                                       after_event();
                                                   })
                                                               : handler()));
            e->widget = box;
        } else if (auto b = buttons.find(e->name); b != buttons.end()) {
            e->k = kind::button;
            auto* button = new QPushButton(parent);
            button->setFocusPolicy(Qt::StrongFocus);
            handler h = b->second;
            connect(button, &QPushButton::clicked, this, [this, h] { act(h); });
            e->widget = button;
        } else if (edits.count(name) > 0) {
            e->k = kind::edit;
            auto* edit = new QLineEdit(parent);
            entry* raw = e.get();
            // The one way from the player into the model: what is typed is the field's text.
            connect(edit, &QLineEdit::textEdited, this, [raw](const QString& text) {
                raw->model->text = text.toStdString();
                raw->shown_text = raw->model->text;
            });
            e->widget = edit;
        } else if (name.starts_with("num") && name.size() == 4) {
            e->k = kind::number;
            e->widget = new number_field(parent, form_, trailing_number(name), &e->shown_text);
        } else if (name.starts_with("my_cg") || name.starts_with("e_cg") || name == "end_cg") {
            e->k = kind::picture;
            const int n = trailing_number(name);
            handler press;
            if (name.starts_with("my_cg")) {
                press = [this, n] { act([this, n] { form_.my_cgMouseDown(n); }); };
            } else if (name.starts_with("e_cg")) {
                press = [this, n] { act([this, n] { form_.e_cgMouseDown(n + 3); }); };
            }
            e->widget = new picture_widget(parent, press);
        } else if (name == "squea_l" || name == "squea_l2") {
            e->k = kind::frame;
            e->widget = new rect_widget(parent, false);
        } else if (name == "red_l" || name == "red_l2") {
            e->k = kind::square;
            e->widget = new rect_widget(parent, true);
        } else {
            e->k = kind::label;
            auto* label = new QLabel(parent);
            label->setWordWrap(name != "click_l" && !name.starts_with("mark_l"));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setTextFormat(Qt::PlainText);
            QPalette pal = label->palette();
            if (name.starts_with("my_l") || name.starts_with("e_l")) {
                // Five lines in 65 pixels: a smaller face, and a long name is cut rather than wrapped.
                e->k = kind::panel;
                label->setWordWrap(false);
                QFont pf = label->font();
                pf.setPixelSize(11);
                label->setFont(pf);
                label->setAutoFillBackground(true);
                pal.setColor(QPalette::Window, QColor(0xE4, 0xE4, 0xE4));
            } else if (name.starts_with("icon_l")) {
                label->setAutoFillBackground(true);
                pal.setColor(QPalette::Window, QColor(0xE8, 0xE8, 0xE8));
                pal.setColor(QPalette::WindowText, QColor(0xAD, 0x52, 0xAB));
            } else if (name.starts_with("mark_l")) {
                pal.setColor(QPalette::WindowText, Qt::white);
                label->setAttribute(Qt::WA_TransparentForMouseEvents);
                label->setFont([&] {
                    QFont mf = label->font();
                    mf.setItalic(false);
                    return mf;
                }());
            } else if (name == "click_l") {
                pal.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
                QFont pf = label->font();
                pf.setItalic(false);
                label->setFont(pf);
            }
            label->setPalette(pal);
            e->widget = label;
        }
        e->widget->setObjectName(qtext(name));
        by_name[e->name] = e->widget;
        entries_.push_back(std::move(e));
    });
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

void duel_window::mousePressEvent(QMouseEvent* e) {
    // The window's background, the message area and the prompt: the click that ends a wait.
    e->accept();
    form_.click();
    after_event();
}

void duel_window::sync_from_model() {
    for (auto& ep : entries_) {
        entry& e = *ep;
        const control& c = *e.model;
        QWidget* w = e.widget;
        const QRect place(c.geometry.x, c.geometry.y, c.geometry.w, c.geometry.h);
        if (w->geometry() != place) {
            w->setGeometry(place);
        }
        if (c.font_size > 0 && c.font_size != e.shown_font) {
            QFont font = w->font();
            font.setPointSize(c.font_size);
            w->setFont(font);
            e.shown_font = c.font_size;
        }
        const bool text_changed = e.first || c.text != e.shown_text;
        switch (e.k) {
            case kind::box:
                if (text_changed) {
                    static_cast<QGroupBox*>(w)->setTitle(screen_text(c.text));
                }
                break;
            case kind::label:
            case kind::panel:
                if (text_changed) {
                    static_cast<QLabel*>(w)->setText(screen_text(c.text));
                }
                break;
            case kind::button:
                if (text_changed) {
                    static_cast<QPushButton*>(w)->setText(screen_text(c.text));
                }
                break;
            case kind::edit: {
                auto* edit = static_cast<QLineEdit*>(w);
                if (text_changed) {
                    edit->setText(QString::fromStdString(c.text));
                }
                if (edit->isReadOnly() != c.read_only) {
                    edit->setReadOnly(c.read_only);
                }
                break;
            }
            case kind::number: {
                auto* field = static_cast<number_field*>(w);
                if (text_changed) {
                    field->show_text(c.text);
                }
                break;
            }
            case kind::picture:
                if (e.first || c.picture != e.shown_picture) {
                    static_cast<picture_widget*>(w)->set_picture(c.picture);
                    e.shown_picture = c.picture;
                }
                break;
            case kind::frame:
            case kind::square:
                static_cast<rect_widget*>(w)->set_colour(c.color);
                break;
        }
        e.shown_text = c.text;
        if (e.first || w->isVisibleTo(this) != c.visible) {
            w->setVisible(c.visible);
        }
        e.first = false;
    }

    const QString caption = screen_text(form_.screen.window.text);
    if (windowTitle() != caption) {
        setWindowTitle(caption);
    }
    fit_outer_size(*this, form_.screen.window.geometry);
    // Once closed, the screen stays closed while the program ends.
    const bool shown = form_.screen.window.visible && !form_.closed;
    if (isVisible() != shown) {
        setVisible(shown);
    }
}

bool duel_window::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    keep_fixed_and_centred(*this, form_.screen.window.geometry, e, centred_);
    return handled;
}

void duel_window::closeEvent(QCloseEvent* e) {
    // The close box abandons the duel: FormClose returns the drawn cards, may take a penalty card,
    // and ends the program.
    e->accept();
    if (!form_.closed) {
        form_.FormClose();
    }
}

QWidget* duel_window::widget_for(std::string_view name) const {
    for (const auto& e : entries_) {
        if (e->name == name) {
            return e->widget;
        }
    }
    return nullptr;
}

}  // namespace lumare
