#include "ui/screen_binder.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <algorithm>
#include <map>
#include <utility>

#include "ui/fixed_window.h"
#include "ui/menu_art.h"
#include "ui/picture_widget.h"
#include "ui/qt_host.h"

namespace lumare {
namespace {

QColor rgb(uint32_t c) {
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

bool same_place(const rect& a, const rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

QString qtext(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The selection frame (outline only) and the flash square (filled, no outline).
class rect_widget : public QWidget {
  public:
    rect_widget(QWidget* parent, bool filled) : QWidget(parent), filled_(filled) {}
    // True when the colour changed (and the widget is drawn again).
    bool set_colour(uint32_t c) {
        if (c == colour_) {
            return false;
        }
        colour_ = c;
        update();
        return true;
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
// is the field's text in the model, every change is reported, and so is leaving the field.
class number_field : public QAbstractSpinBox {
  public:
    number_field(QWidget* parent, control& model, const screen_events& events, std::string* shown)
        : QAbstractSpinBox(parent), model_(model), events_(events), shown_(shown) {
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        setAccelerated(false);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
            model_.text = text.toStdString();
            *shown_ = model_.text;
            events_.number_changed(model_);
        });
        lineEdit()->installEventFilter(this);
    }

    QValidator::State validate(QString& input, int&) const override {
        static const QRegularExpression allowed(QStringLiteral("^[0-9+\\-]*$"));
        if (allowed.match(input).hasMatch()) {
            return QValidator::Acceptable;
        }
        // Not a number, but a text the rules take (they replace it at once).
        const std::string text = input.toStdString();
        return events_.number_takes && events_.number_takes(text) ? QValidator::Intermediate
                                                                  : QValidator::Invalid;
    }
    void fixup(QString&) const override {}

    // The rules changed the field: show their text.
    void show_text(const std::string& text) { lineEdit()->setText(QString::fromStdString(text)); }

    void stepBy(int steps) override {
        control& c = model_;
        const int64_t v = std::clamp<int64_t>(int64_t{events_.number_value(c)} + steps, c.minimum, c.maximum);
        c.value = static_cast<int32_t>(v);
        c.text = std::to_string(v);
        *shown_ = c.text;
        lineEdit()->setText(QString::fromStdString(c.text));
        events_.number_changed(c);
    }

  protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    // A click into the field from elsewhere selects its contents, so that typing replaces the "0"
    // or "-1" there; a click into the field being typed into places the cursor as usual.
    void focusInEvent(QFocusEvent* e) override {
        QAbstractSpinBox::focusInEvent(e);
        select_on_release_ = e->reason() == Qt::MouseFocusReason;
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == lineEdit()) {
            if (e->type() == QEvent::MouseButtonRelease && select_on_release_) {
                select_on_release_ = false;
                if (!lineEdit()->hasSelectedText()) {
                    lineEdit()->selectAll();
                }
            }
        }
        return QAbstractSpinBox::eventFilter(watched, e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QAbstractSpinBox::focusOutEvent(e);
        events_.number_left(model_);
        if (model_.text != *shown_) {
            *shown_ = model_.text;
            lineEdit()->setText(QString::fromStdString(model_.text));
        }
    }

  private:
    control& model_;
    const screen_events& events_;
    std::string* shown_;
    bool select_on_release_ = false;
};

// Presses on a control that takes no clicks of its own: they end a wait where its model says so and
// go no further. With `double_clicks`, the second press of a double click counts too (the window).
class press_filter : public QObject {
  public:
    press_filter(QObject* parent, const control& model, const screen_events& events, bool double_clicks)
        : QObject(parent), model_(model), events_(events), double_clicks_(double_clicks) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress ||
            (double_clicks_ && e->type() == QEvent::MouseButtonDblClick)) {
            if (model_.ends_wait) {
                events_.ends_wait();
            } else if (events_.pressed_elsewhere) {
                events_.pressed_elsewhere();
            }
            return true;
        }
        return false;
    }

  private:
    const control& model_;
    const screen_events& events_;
    bool double_clicks_;
};

// Lists draw every item at the list's fixed height: the rectangle filled, the text at its top left.
class fixed_item_delegate : public QStyledItemDelegate {
  public:
    fixed_item_delegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    void set_height(int height) { height_ = height; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), height_);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        p->setFont(option.font);
        p->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignTop,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }

  private:
    int height_;
};

// A list that shows when it has the keyboard's focus: a dotted frame around the row the arrow keys
// move from (the current one, else the first), also before any key has been pressed.
class focus_list : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    void paintEvent(QPaintEvent* e) override {
        QListWidget::paintEvent(e);
        if (!hasFocus()) {
            return;
        }
        QModelIndex at = currentIndex();
        if (!at.isValid()) {
            at = model()->index(0, 0);
        }
        const QRect row = at.isValid() ? visualRect(at) : viewport()->rect();
        QPainter p(viewport());
        const bool selected = at.isValid() && selectionModel()->isSelected(at);
        p.setPen(
            QPen(selected ? palette().highlightedText().color() : palette().text().color(), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(row.adjusted(0, 0, -1, -1));
    }
    void focusInEvent(QFocusEvent* e) override {
        QListWidget::focusInEvent(e);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QListWidget::focusOutEvent(e);
        viewport()->update();
    }
};

// The windows drawn from a model are the program's frames for assistive tools: a plain QWidget
// window would be told as a "filler".
QAccessibleInterface* window_role(const QString& class_name, QObject* object) {
    auto* window = qobject_cast<QWidget*>(object);
    if (class_name != QStringLiteral("QWidget") || window == nullptr || !window->isWindow() ||
        dynamic_cast<screen_window*>(window) == nullptr) {
        return nullptr;
    }
    return new QAccessibleWidget(window, QAccessible::Window);
}

// Mouse-down and mouse-up of a list both reach its handler, with the row under the pointer selected.
class list_clicks : public QObject {
  public:
    list_clicks(QListWidget* list, std::function<void(int row)> on_click)
        : QObject(list), list_(list), on_click_(std::move(on_click)) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(e);
            on_click_(list_->indexAt(m->position().toPoint()).row());
            return true;
        }
        return false;
    }

  private:
    QListWidget* list_;
    std::function<void(int)> on_click_;
};

// A label that keeps its drawn text: a repaint that only uncovers it (the click prompt pulsing over
// the message) copies a kept picture instead of laying the text out and shaping it again, and so
// does the prompt itself, whose few pulse sizes are kept one picture each. It draws what a
// frameless plain-text QLabel aligned to the top left draws; its background is painted beneath it
// as before.
class text_label : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent*) override {
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        const QFont f = font();
        auto found = std::find_if(kept_.begin(), kept_.end(), [&](const kept& k) {
            return k.picture.size() == pixels && k.text == text() && k.font == f;
        });
        if (found == kept_.end()) {
            // Pictures of another text are of no more use: one of them lends its pixels.
            QPixmap picture;
            for (auto k = kept_.begin(); k != kept_.end();) {
                if (k->text == text() && kept_.size() < kept_pictures) {
                    ++k;
                    continue;
                }
                if (picture.isNull() && k->picture.size() == pixels) {
                    picture = std::move(k->picture);
                }
                k = kept_.erase(k);
            }
            kept k{picture.isNull() ? QPixmap(pixels) : std::move(picture), text(), f};
            k.picture.setDevicePixelRatio(ratio);
            k.picture.fill(Qt::transparent);
            QPainter p(&k.picture);
            p.setFont(f);
            const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0) |
                              Qt::TextExpandTabs | Qt::TextForceLeftToRight;
            style()->drawItemText(&p, contentsRect(), flags, palette(), isEnabled(), text(),
                                  foregroundRole());
            p.end();
            kept_.insert(kept_.begin(), std::move(k));
            found = kept_.begin();
        }
        QPainter(this).drawPixmap(0, 0, found->picture);
    }
    void changeEvent(QEvent* e) override {
        // The font is part of what a picture is kept for; anything else that changes the look
        // (colours, enabled, style) makes every kept picture stale.
        if (e->type() != QEvent::FontChange) {
            kept_.clear();
        }
        QLabel::changeEvent(e);
    }

  private:
    struct kept {
        QPixmap picture;
        QString text;
        QFont font;
    };
    static constexpr std::size_t kept_pictures = 6;  // the prompt's five pulse sizes and one more
    std::vector<kept> kept_;
};

QLabel* make_label(QWidget* parent, const control& c) {
    auto* label = new text_label(parent);
    label->setWordWrap(c.wraps);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    if (c.font_pixels > 0 || c.upright) {
        QFont f = label->font();
        if (c.font_pixels > 0) {
            f.setPixelSize(c.font_pixels);
        }
        if (c.upright) {
            f.setItalic(false);
        }
        label->setFont(f);
    }
    if (c.color != 0 || c.ink != 0) {
        QPalette pal = label->palette();
        if (c.color != 0) {
            label->setAutoFillBackground(true);
            pal.setColor(QPalette::Window, rgb(c.color));
        }
        if (c.ink != 0) {
            pal.setColor(QPalette::WindowText, rgb(c.ink));
        }
        label->setPalette(pal);
    }
    return label;
}

// A caption wider than its button is drawn narrower rather than cut; true when the font changed.
bool fit_caption(QPushButton& button) {
    QFont f = button.font();
    f.setStretch(QFont::Unstretched);
    const int room = button.width() - 4;  // inside the frame on either side
    const int wide = QFontMetrics(f).horizontalAdvance(button.text());
    if (wide > room && room > 0) {
        for (int stretch = std::max(50, room * 100 / wide + 1); stretch >= 50; --stretch) {
            f.setStretch(stretch);
            if (QFontMetrics(f).horizontalAdvance(button.text()) <= room) {
                break;
            }
        }
    }
    if (f == button.font()) {
        return false;
    }
    button.setFont(f);
    return true;
}

}  // namespace

struct screen_binder::entry {
    std::size_t row = 0;
    std::string name;
    control* model = nullptr;
    QWidget* widget = nullptr;
    // What the widget was last given from the model, so that unchanged fields are not rewritten and
    // a refresh never undoes what the player is typing.
    std::string shown_text;
    picture_file shown_picture;
    std::vector<std::string> shown_items;
    std::string shown_name;  // the accessible name last given
    int shown_font = -1;
    rect shown_geometry;
    bool shown_read_only = false;

    list_control& list() const { return static_cast<list_control&>(*model); }
};

screen_binder::screen_binder(QWidget& window, const control& window_model,
                             const std::vector<bound_control>& controls, screen_events events,
                             bool raise_shown_boxes)
    : window_(window),
      window_model_(window_model),
      events_(std::move(events)),
      raise_shown_boxes_(raise_shown_boxes) {
    if (window_model_.ends_wait) {
        window_.installEventFilter(new press_filter(&window_, window_model_, events_, true));
    }
    for (const bound_control& b : controls) {
        control& c = *b.model;
        const std::string_view name = b.name;
        auto e = std::make_unique<entry>();
        e->row = b.row;
        e->name = std::string(name);
        e->model = &c;
        // A table lists a box before what lies in it, each control at its row: entry row - 1.
        sight seen{&c, static_cast<int>(b.parent) - 1};
        QWidget* parent =
            seen.parent < 0 ? &window_ : entries_[static_cast<std::size_t>(seen.parent)]->widget;
        entry* raw = e.get();
        bool takes_presses = false;
        switch (c.kind) {
            case control_kind::box: {
                auto* box = new QGroupBox(parent);
                // Opaque, so that a box shown over others hides what lies beneath.
                box->setAutoFillBackground(true);
                e->widget = box;
                break;
            }
            case control_kind::panel:
                e->widget = new QWidget(parent);
                e->widget->setAutoFillBackground(true);
                break;
            case control_kind::label:
            case control_kind::unset:
            case control_kind::window:
            // Drawn by the windows that lay them out; a screen model has none.
            case control_kind::slider:
            case control_kind::choice:
                e->widget = make_label(parent, c);
                break;
            case control_kind::art: {
                auto* art = new QLabel(parent);
                art->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                art->setPixmap(QPixmap::fromImage(menu_art(qApp->devicePixelRatio())));
                e->widget = art;
                break;
            }
            case control_kind::button: {
                auto* button = new QPushButton(parent);
                button->setFocusPolicy(c.takes_focus ? Qt::StrongFocus : Qt::TabFocus);
                QObject::connect(button, &QPushButton::clicked, &window_,
                                 [this, raw] { events_.pressed(raw->row, *raw->model); });
                e->widget = button;
                takes_presses = true;
                break;
            }
            case control_kind::check: {
                auto* check = new QCheckBox(parent);
                check->setFocusPolicy(c.takes_focus ? Qt::StrongFocus : Qt::TabFocus);
                // The rules say whether it is on: the press is reported, the model shows the result.
                QObject::connect(check, &QCheckBox::clicked, &window_,
                                 [this, raw] { events_.pressed(raw->row, *raw->model); });
                e->widget = check;
                takes_presses = true;
                break;
            }
            case control_kind::edit: {
                auto* edit = new QLineEdit(parent);
                // The one way from the player into the model: what is typed is the field's text.
                QObject::connect(edit, &QLineEdit::textEdited, &window_, [raw](const QString& text) {
                    raw->model->text = text.toStdString();
                    raw->shown_text = raw->model->text;
                });
                e->widget = edit;
                takes_presses = true;
                break;
            }
            case control_kind::number:
                e->widget = new number_field(parent, c, events_, &e->shown_text);
                takes_presses = true;
                break;
            case control_kind::picture:
                e->widget =
                    new picture_widget(parent, [this, raw] { events_.pressed(raw->row, *raw->model); });
                takes_presses = true;
                break;
            case control_kind::frame:
            case control_kind::square:
                e->widget = new rect_widget(parent, c.kind == control_kind::square);
                break;
            case control_kind::list: {
                auto* list = new focus_list(parent);
                list->setItemDelegate(new fixed_item_delegate(e->list().item_height, list));
                list->setUniformItemSizes(true);
                list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                list->viewport()->installEventFilter(new list_clicks(list, [this, raw](int row) {
                    if (row >= 0) {
                        raw->list().selected = row;
                    }
                    events_.pressed(raw->row, *raw->model);
                }));
                connect_list_keys(list, raw);
                e->widget = list;
                takes_presses = true;
                break;
            }
            case control_kind::memo: {
                auto* memo = new QPlainTextEdit(parent);
                memo->setReadOnly(true);
                memo->setFrameShape(QFrame::NoFrame);
                memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                e->widget = memo;
                takes_presses = true;
                break;
            }
        }
        if (c.click_through) {
            e->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        } else if (!takes_presses) {
            e->widget->installEventFilter(new press_filter(e->widget, c, events_, false));
        }
        e->widget->setObjectName(qtext(name));
        entries_.push_back(std::move(e));
        sights_.push_back(seen);
    }
}

screen_binder::~screen_binder() = default;

// The keyboard on a list does what the mouse does: moving the highlight selects the row as a click on
// it would (so that the button beside the list takes that row), and Enter does what that button does.
// The rules' own changes of the row come through sync(), with the signals blocked.
void screen_binder::connect_list_keys(QListWidget* list, entry* raw) {
    QObject::connect(list, &QListWidget::currentRowChanged, &window_, [this, raw](int row) {
        if (row < 0) {
            return;
        }
        raw->list().selected = row;
        events_.pressed(raw->row, *raw->model);
    });
    QObject::connect(list, &QAbstractItemView::activated, &window_, [this, raw](const QModelIndex& index) {
        if (!index.isValid() || !events_.activated) {
            return;
        }
        raw->list().selected = index.row();
        events_.activated(raw->row, *raw->model);
    });
}

void screen_binder::sync() {
    // Runs on every repaint and every 50 ms refresh: a control that did not change costs a few
    // comparisons and touches no widget, so nothing is laid out or drawn again. A control out of
    // sight costs one look at whether it comes into sight (a box comes before what lies in it).
    const bool first = !synced_;
    synced_ = true;
    for (std::size_t i = 0; i < sights_.size(); ++i) {
        sight& seen = sights_[i];
        const control& c = *seen.model;
        if (!first && ((seen.parent >= 0 && sights_[static_cast<std::size_t>(seen.parent)].out_of_sight) ||
                       (!c.visible && !seen.shown_visible))) {
            seen.out_of_sight = true;
            continue;
        }
        seen.out_of_sight = false;
        entry& e = *entries_[i];
        QWidget* w = e.widget;
        int wrote = 0;
        // What the widget shows is compared with what it was given, not read back from the widget:
        // only the binder places and shows these widgets, and a quiet refresh then reads no widget.
        if (first || !same_place(c.geometry, e.shown_geometry)) {
            w->setGeometry(c.geometry.x, c.geometry.y, c.geometry.w, c.geometry.h);
            e.shown_geometry = c.geometry;
            ++wrote;
        }
        if (c.font_size > 0 && c.font_size != e.shown_font) {
            QFont font = w->font();
            font.setPointSize(c.font_size);
            w->setFont(font);
            e.shown_font = c.font_size;
            ++wrote;
        }
        const bool text_changed = first || c.text != e.shown_text;
        if (text_changed) {
            ++wrote;
        }
        switch (c.kind) {
            case control_kind::box:
                if (text_changed) {
                    static_cast<QGroupBox*>(w)->setTitle(screen_text(c.text));
                }
                break;
            case control_kind::panel:
                if (first) {
                    QPalette pal = w->palette();
                    pal.setColor(QPalette::Window, rgb(c.color));
                    w->setPalette(pal);
                }
                break;
            case control_kind::label:
            case control_kind::unset:
            case control_kind::window:
            case control_kind::slider:
            case control_kind::choice:
                if (text_changed) {
                    static_cast<QLabel*>(w)->setText(screen_text(c.text));
                }
                break;
            case control_kind::art:
                break;
            case control_kind::button:
                if (text_changed) {
                    static_cast<QPushButton*>(w)->setText(screen_text(c.text));
                }
                if (wrote > 0) {
                    wrote += fit_caption(*static_cast<QPushButton*>(w)) ? 1 : 0;
                }
                break;
            case control_kind::check: {
                auto* check = static_cast<QCheckBox*>(w);
                if (text_changed) {
                    check->setText(screen_text(c.text));
                }
                if (check->isChecked() != (c.value != 0)) {
                    QSignalBlocker quiet(check);
                    check->setChecked(c.value != 0);
                }
                break;
            }
            case control_kind::edit: {
                auto* edit = static_cast<QLineEdit*>(w);
                if (text_changed) {
                    edit->setText(QString::fromStdString(c.text));
                }
                if (c.read_only != e.shown_read_only) {
                    edit->setReadOnly(c.read_only);
                    e.shown_read_only = c.read_only;
                    ++wrote;
                }
                break;
            }
            case control_kind::number:
                if (text_changed) {
                    static_cast<number_field*>(w)->show_text(c.text);
                }
                break;
            case control_kind::picture:
                if (first || c.picture != e.shown_picture) {
                    static_cast<picture_widget*>(w)->set_picture(c.picture.path, c.picture.stand_in);
                    e.shown_picture = c.picture;
                    ++wrote;
                }
                break;
            case control_kind::frame:
            case control_kind::square:
                wrote += static_cast<rect_widget*>(w)->set_colour(c.color) ? 1 : 0;
                break;
            case control_kind::list: {
                auto* list = static_cast<QListWidget*>(w);
                const list_control& l = e.list();
                if (first || l.items != e.shown_items) {
                    static_cast<fixed_item_delegate*>(list->itemDelegate())->set_height(l.item_height);
                    QSignalBlocker quiet(list);
                    if (list->count() != static_cast<int>(l.items.size())) {
                        list->clear();
                        for (const auto& item : l.items) {
                            list->addItem(QString::fromStdString(item));
                        }
                    } else {
                        for (int i = 0; i < list->count(); ++i) {
                            list->item(i)->setText(QString::fromStdString(l.items[i]));
                        }
                    }
                    e.shown_items = l.items;
                    ++wrote;
                }
                if (list->currentRow() != l.selected) {
                    QSignalBlocker quiet(list);
                    if (l.selected >= 0 && l.selected < list->count()) {
                        list->setCurrentRow(l.selected);
                    } else {
                        list->clearSelection();
                        list->setCurrentRow(-1);
                    }
                    ++wrote;
                }
                break;
            }
            case control_kind::memo:
                if (text_changed) {
                    static_cast<QPlainTextEdit*>(w)->setPlainText(screen_text(c.text));
                }
                break;
        }
        if (text_changed) {
            e.shown_text = c.text;
        }
        if (c.accessible_name != e.shown_name) {
            w->setAccessibleName(qtext(c.accessible_name));
            e.shown_name = c.accessible_name;
        }
        if (first || c.visible != seen.shown_visible) {
            w->setVisible(c.visible);
            seen.shown_visible = c.visible;
            if (raise_shown_boxes_ && c.visible && c.kind == control_kind::box) {
                w->raise();
            }
            ++wrote;
        }
        writes_ += wrote;
    }
}

void screen_binder::sync_window(std::optional<bool> shown) {
    if (window_model_.text != shown_caption_) {
        window_.setWindowTitle(screen_text(window_model_.text));
        shown_caption_ = window_model_.text;
        ++writes_;
    }
    // A shown window learns of a new frame from its show, move and paint events, which fit it
    // again: here only a new outer size asks for that (a hidden window takes the frame another
    // window has seen).
    if (!window_.isVisible() || !fitted_ || !same_place(window_model_.geometry, fitted_geometry_)) {
        fit_outer_size(window_, window_model_.geometry);
        fitted_geometry_ = window_model_.geometry;
        fitted_ = true;
    }
    if (shown && window_.isVisible() != *shown) {
        window_.setVisible(*shown);
        ++writes_;
    }
}

void screen_binder::window_event(QEvent* e) {
    keep_fixed_and_centred(window_, window_model_.geometry, e, centred_, show_place_);
}

QWidget* screen_binder::widget_for(std::size_t row) const {
    return row >= 1 && row <= entries_.size() ? entries_[row - 1]->widget : nullptr;
}

QWidget* screen_binder::widget_for(std::string_view name) const {
    for (const auto& e : entries_) {
        if (e->name == name) {
            return e->widget;
        }
    }
    return nullptr;
}

bool press_focused_button(QWidget& window, const QKeyEvent& e) {
    if (e.key() != Qt::Key_Return && e.key() != Qt::Key_Enter) {
        return false;
    }
    if ((e.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || e.isAutoRepeat()) {
        return false;
    }
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (button == nullptr || button->window() != &window || !button->isVisible() || !button->isEnabled()) {
        return false;
    }
    button->click();
    return true;
}

screen_window::screen_window(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    static const bool told = (QAccessible::installFactory(&window_role), true);
    (void)told;
}

bool screen_window::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    if (binder_) {
        binder_->window_event(e);
    }
    return handled;
}

}  // namespace lumare
