#pragma once
// The duel screen ("LUMARE DUEL MODE") on Qt: a fixed dialog-style window, shown and hidden from its
// model, whose close box runs the duel's FormClose. Its 50 ms timer runs the duel's refresh.

#include <QTimer>
#include <QWidget>

namespace lumare {

class Tform2;

class duel_window : public QWidget {
  public:
    explicit duel_window(Tform2& form, QWidget* parent = nullptr);

    // Copies the model into the window: caption, outer size, visibility.
    void sync_from_model();

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void fit_outer_size();

    Tform2& form_;
    QTimer timer_;
    bool centred_ = false;
};

}  // namespace lumare
