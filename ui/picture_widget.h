#pragma once
// A card's picture: the BMP of its card, or, when the file is missing, an empty grey square with the
// card number, so that a missing picture never stops the duel or the deck screen (no error box).

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>

namespace lumare {

class picture_widget : public QWidget {
  public:
    picture_widget(QWidget* parent, std::function<void()> on_press)
        : QWidget(parent), on_press_(std::move(on_press)) {}

    void set_picture(const std::string& path) {
        path_ = path;
        pixmap_ = path.empty() ? QPixmap() : QPixmap(QString::fromStdString(path));
        label_.clear();
        if (!path.empty() && pixmap_.isNull()) {
            // "unit12.bmp" shows 12; any other name shows its stem.
            const QString stem = QFileInfo(QString::fromStdString(path)).completeBaseName();
            label_ = stem.startsWith(QLatin1String("unit")) ? stem.mid(4) : stem;
        }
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
    std::function<void()> on_press_;
    std::string path_;
    QPixmap pixmap_;
    QString label_;
};

}  // namespace lumare
