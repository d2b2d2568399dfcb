#pragma once
// A card's picture: the BMP of its card, or, when the file is missing, broken or no plain file of a
// sensible size, a grey square with what the model gives to stand in for it (the card number), so that a
// missing picture never stops the duel or the deck screen (no error box). On a screen of more than
// one device pixel per unit it shows the copy painted at twice the size (<name>@2x.png beside the
// BMP) when there is one, so that the picture stays sharp.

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
        sharp_ = QPixmap();
        sharp_tried_ = false;
        label_ = QString::fromStdString(stand_in);
        update();
    }

    // The device pixels per unit of the picture drawn last (0 before any), for tests.
    qreal shown_ratio() const { return shown_ratio_; }

    // unit7.bmp gives unit7@2x.png; empty for a file of another kind.
    static std::string sharp_path(const std::string& path) {
        constexpr std::string_view bmp = ".bmp";
        if (path.size() <= bmp.size() || path.compare(path.size() - bmp.size(), bmp.size(), bmp) != 0) {
            return {};
        }
        return path.substr(0, path.size() - bmp.size()) + "@2x.png";
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (path_.empty()) {
            return;
        }
        QPainter p(this);
        if (!pixmap_.isNull()) {
            const QPixmap& shown = devicePixelRatioF() > 1.0 ? sharp_or_plain() : pixmap_;
            p.drawPixmap(0, 0, shown);
            shown_ratio_ = shown.devicePixelRatio();
            return;
        }
        p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.drawText(rect(), Qt::AlignCenter, label_);
        shown_ratio_ = 0;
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

    // The sharp copy, read once per picture when first needed; only one of exactly twice the size
    // counts, else the plain picture is shown.
    const QPixmap& sharp_or_plain() {
        if (!sharp_tried_) {
            sharp_tried_ = true;
            const std::string file = sharp_path(path_);
            QPixmap sharp = file.empty() ? QPixmap() : load(file);
            if (!sharp.isNull() && sharp.size() == pixmap_.size() * 2) {
                sharp.setDevicePixelRatio(2.0);
                sharp_ = sharp;
            }
        }
        return sharp_.isNull() ? pixmap_ : sharp_;
    }

    std::function<void()> on_press_;
    std::string path_;
    QPixmap pixmap_;
    QPixmap sharp_;
    bool sharp_tried_ = false;
    qreal shown_ratio_ = 0;
    QString label_;
};

}  // namespace lumare
