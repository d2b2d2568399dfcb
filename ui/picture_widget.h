#pragma once
// A card's picture: the BMP of its card, or, when the file is missing, broken or no plain file of a
// sensible size, a grey square with what the model gives to stand in for it (the card number), so that a
// missing picture never stops the duel or the deck screen (no error box).

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "data/text_file.h"

namespace lumare {

class picture_widget : public QWidget {
  public:
    picture_widget(QWidget* parent, std::function<void()> on_press)
        : QWidget(parent), on_press_(std::move(on_press)) {}

    // `stand_in` is drawn on the grey square when the file cannot be shown.
    void set_picture(const std::string& path, const std::string& stand_in) {
        path_ = path;
        pixmap_ = path.empty() ? QPixmap() : load(path);
        label_ = QString::fromStdString(stand_in);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (path_.empty()) {
            return;
        }
        QPainter p(this);
        if (!pixmap_.isNull()) {
            p.drawPixmap(0, 0, pixmap_);
            return;
        }
        p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.drawText(rect(), Qt::AlignCenter, label_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (on_press_) {
            on_press_();
        }
    }

  private:
    // Read whole first, so that a FIFO or a device in cg/ never blocks the window and a huge file is
    // never read.
    static QPixmap load(const std::string& path) {
        QPixmap pixmap;
        try {
            const std::string bytes = read_regular_file(path, picture_file_limit);
            pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                static_cast<uint>(bytes.size()));
        } catch (const std::exception&) {
            return QPixmap();
        }
        return pixmap;
    }

    std::function<void()> on_press_;
    std::string path_;
    QPixmap pixmap_;
    QString label_;
};

}  // namespace lumare
