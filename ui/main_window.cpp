#include "ui/main_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QtMath>
#include <map>

#include "menu/tform1.h"
#include "ui/fixed_window.h"
#include "ui/menu_art.h"
#include "ui/picture_widget.h"
#include "ui/qt_host.h"

namespace lumare {
namespace {

enum class kind { box, panel, label, button, edit, memo, list, picture };

const QColor light_grey(0xA0, 0xA0, 0xA0);

QColor rgb(uint32_t c) {
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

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

}  // namespace

struct main_window::entry {
    std::string name;
    kind k = kind::label;
    control* model = nullptr;
    list_control* list = nullptr;
    QWidget* widget = nullptr;
    // What the widget was last given from the model, so that unchanged fields are not rewritten.
    std::string shown_text;
    std::string shown_picture;
    std::vector<std::string> shown_items;
    bool first = true;
};

main_window::main_window(TForm1& form, QWidget* parent)
    // A program window (in the task bar), not a dialog; its size stays fixed (fit_outer_size), so it
    // offers no maximize button.
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      form_(form) {
    apply_form_look(*this, 9, false);
    build();
    sync_controls();
    setWindowTitle(screen_text(form_.screen.window.text));
    fit_outer_size(*this, form_.screen.window.geometry);
}

main_window::~main_window() {
    // The widgets go first, while the entries their handlers point into are still there.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void main_window::build() {
    main_screen& s = form_.screen;
    const std::map<std::string_view, list_control*> lists = {{"card_list", &s.card_list},
                                                             {"dekki_list", &s.dekki_list},
                                                             {"icon_list", &s.icon_list},
                                                             {"icon_list2", &s.icon_list2}};
    using handler = void (TForm1::*)();
    const std::map<std::string_view, handler> buttons = {
        {"Button1", &TForm1::Button1Click},   {"Button2", &TForm1::Button2Click},
        {"Button6", &TForm1::Button6Click},   {"Button13", &TForm1::Button13Click},
        {"Button4", &TForm1::Button4Click},   {"Button3", &TForm1::Button3Click},
        {"Button14", &TForm1::Button14Click}, {"Button8", &TForm1::Button8Click},
        {"Button7", &TForm1::Button7Click},   {"Button9", &TForm1::Button9Click},
        {"Button17", &TForm1::Button17Click}, {"Button19", &TForm1::Button19Click},
        {"Button18", &TForm1::Button18Click}, {"Button21", &TForm1::Button12Click},
    };
    const std::map<std::string_view, handler> list_handlers = {
        {"card_list", &TForm1::card_listMouseDown},
        {"dekki_list", &TForm1::dekki_listMouseDown},
        {"icon_list", &TForm1::icon_listMouseDown},
        {"icon_list2", &TForm1::icon_list2MouseDown},
    };
    std::map<std::string, QWidget*> by_name;

    s.for_each_control([&](std::string_view name, std::string_view parent_name, control& c) {
        auto e = std::make_unique<entry>();
        e->name = std::string(name);
        e->model = &c;
        QWidget* parent = this;
        if (!parent_name.empty()) {
            parent = by_name.at(std::string(parent_name));
        }
        if (name.find("_box") != std::string_view::npos) {
            e->k = kind::box;
            // A shown box covers the others, the information texts and the picture.
            auto* box = new QGroupBox(parent);
            box->setAutoFillBackground(true);
            e->widget = box;
        } else if (name == "info_panel") {
            e->k = kind::panel;
            auto* panel = new QWidget(parent);
            panel->setAutoFillBackground(true);
            e->widget = panel;
        } else if (auto b = buttons.find(name); b != buttons.end()) {
            e->k = kind::button;
            auto* button = new QPushButton(parent);
            const handler h = b->second;
            connect(button, &QPushButton::clicked, this, [this, h] { forward(h); });
            e->widget = button;
        } else if (name == "duel_text" || name == "rank_l") {
            e->k = kind::edit;
            auto* edit = new QLineEdit(parent);
            entry* raw = e.get();
            // The one way from the player into the model: what is typed is the field's text.
            connect(edit, &QLineEdit::textEdited, this, [raw](const QString& text) {
                raw->model->text = text.toStdString();
                raw->shown_text = raw->model->text;
            });
            e->widget = edit;
        } else if (name == "Memo1") {
            e->k = kind::memo;
            auto* memo = new QPlainTextEdit(parent);
            memo->setReadOnly(true);
            memo->setFrameShape(QFrame::NoFrame);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            e->widget = memo;
        } else if (auto l = lists.find(name); l != lists.end()) {
            e->k = kind::list;
            e->list = l->second;
            auto* list = new QListWidget(parent);
            list->setItemDelegate(new fixed_item_delegate(e->list->item_height, list));
            list->setUniformItemSizes(true);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list_control* model = e->list;
            const handler h = list_handlers.at(name);
            list->viewport()->installEventFilter(new list_clicks(list, [this, model, h](int row) {
                if (row >= 0) {
                    model->selected = row;
                }
                forward(h);
            }));
            e->widget = list;
        } else if (name == "pic" || name == "dekki_cg" || name == "icon_cg") {
            e->k = kind::picture;
            if (name == "pic") {
                auto* picture = new QLabel(parent);
                picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                picture->setPixmap(menu_picture());
                e->widget = picture;
            } else {
                e->widget = new picture_widget(parent, {});
            }
        } else {
            e->k = kind::label;
            auto* label = new QLabel(parent);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setTextFormat(Qt::PlainText);
            if (name == "Label12" || name == "Label15" || name == "Label16" || name == "Label3" ||
                name == "Label17") {
                QPalette pal = label->palette();
                pal.setColor(QPalette::WindowText, light_grey);
                label->setPalette(pal);
            }
            e->widget = label;
        }
        e->widget->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        by_name[e->name] = e->widget;
        entries_.push_back(std::move(e));
    });
}

void main_window::forward(void (TForm1::*handler)()) {
    // A handler that waits (a message box, the duel's first prompts) must not be entered twice.
    if (in_handler_) {
        return;
    }
    in_handler_ = true;
    (form_.*handler)();
    in_handler_ = false;
    form_.platform.repaint();
}

void main_window::sync_from_model() {
    sync_controls();
    const QString caption = screen_text(form_.screen.window.text);
    if (windowTitle() != caption) {
        setWindowTitle(caption);
    }
    fit_outer_size(*this, form_.screen.window.geometry);
    if (isVisible() != form_.screen.window.visible) {
        setVisible(form_.screen.window.visible);
    }
}

void main_window::sync_controls() {
    for (auto& ep : entries_) {
        entry& e = *ep;
        const control& c = *e.model;
        QWidget* w = e.widget;
        const QRect place(c.geometry.x, c.geometry.y, c.geometry.w, c.geometry.h);
        if (w->geometry() != place) {
            w->setGeometry(place);
        }
        if (e.first || (c.font_size > 0 && w->font().pointSize() != c.font_size)) {
            if (c.font_size > 0) {
                QFont f = w->font();
                f.setPointSize(c.font_size);
                w->setFont(f);
            }
        }
        const bool text_changed = e.first || c.text != e.shown_text;
        switch (e.k) {
            case kind::box:
                if (text_changed) {
                    static_cast<QGroupBox*>(w)->setTitle(screen_text(c.text));
                }
                break;
            case kind::panel:
                if (e.first) {
                    QPalette pal = w->palette();
                    pal.setColor(QPalette::Window, rgb(c.color));
                    w->setPalette(pal);
                }
                break;
            case kind::label:
                if (text_changed) {
                    static_cast<QLabel*>(w)->setText(screen_text(c.text));
                }
                if (e.first && c.color != 0) {
                    w->setAutoFillBackground(true);
                    QPalette pal = w->palette();
                    pal.setColor(QPalette::Window, rgb(c.color));
                    w->setPalette(pal);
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
                edit->setReadOnly(c.read_only);
                break;
            }
            case kind::memo:
                if (text_changed) {
                    static_cast<QPlainTextEdit*>(w)->setPlainText(screen_text(c.text));
                }
                break;
            case kind::list: {
                auto* list = static_cast<QListWidget*>(w);
                const list_control& l = *e.list;
                if (e.first || l.items != e.shown_items) {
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
                }
                if (list->currentRow() != l.selected) {
                    QSignalBlocker quiet(list);
                    if (l.selected >= 0 && l.selected < list->count()) {
                        list->setCurrentRow(l.selected);
                    } else {
                        list->clearSelection();
                        list->setCurrentRow(-1);
                    }
                }
                break;
            }
            case kind::picture:
                if (e.name != "pic" && (e.first || c.picture != e.shown_picture)) {
                    static_cast<picture_widget*>(w)->set_picture(c.picture);
                    e.shown_picture = c.picture;
                }
                break;
        }
        e.shown_text = c.text;
        if (w->isHidden() == c.visible || e.first) {
            w->setVisible(c.visible);
            if (c.visible && e.k == kind::box) {
                w->raise();
            }
        }
        e.first = false;
    }
}

bool main_window::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    keep_fixed_and_centred(*this, form_.screen.window.geometry, e, centred_);
    return handled;
}

void main_window::closeEvent(QCloseEvent* e) {
    // Nothing is saved on closing; closing the main window ends the program.
    e->accept();
}

QWidget* main_window::widget_for(std::string_view name) const {
    for (const auto& e : entries_) {
        if (e->name == name) {
            return e->widget;
        }
    }
    return nullptr;
}

QPixmap main_window::menu_picture() {
    return QPixmap::fromImage(menu_art());
}

}  // namespace lumare
