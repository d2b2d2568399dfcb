// lumare_gen_pictures <card.dat> <cg folder> [contact sheet.png [scale]]
//
// Paints the card pictures the game shows: cg/unit<n>.bmp for every card number that has a name
// (card.dat as the game loads it, with the built-in rows written over 71..123), the dead fighter's
// place char-1.bmp and the two fusion fighters god.bmp and hades.bmp. Every picture is 64 x 64,
// 24-bit BMP, and tells the card's element (background colours), its rarity (frame and badge) and
// its name (bottom line) at a glance; the emblem in the middle is a symmetric figure grown from the
// card number, so that every card looks different and the same card looks the same on every build.
// Each is written a second time at twice the size, as <name>@2x.png beside it, for screens of twice
// the density; the BMPs stay as the rules name them.
// With a third argument it also writes a PNG sheet of some of the pictures (all of them when
// LUMARE_SHEET_ALL is set), enlarged `scale` times (3 unless given), for looking at them.

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/sjis.h"
#include "data/tables.h"
#include "data/text_file.h"

namespace lumare {
namespace {

namespace fs = std::filesystem;

constexpr int side = 64;
constexpr int loaded_cards = 255;  // card.dat holds 0..254; 255 is never loaded

// The colours of one element: background top and bottom, the figure's body and its light parts.
struct palette {
    QColor top, bottom, body, light, ink;
};

// Element = card number mod 5: 無, 光, 闇, 火, 水.
const std::array<palette, 5> element_palettes{{
    {QColor(250, 250, 250), QColor(196, 198, 204), QColor(112, 116, 128), QColor(236, 238, 244),
     QColor(40, 40, 48)},
    {QColor(255, 246, 170), QColor(236, 184, 40), QColor(176, 112, 8), QColor(255, 255, 220),
     QColor(96, 56, 0)},
    {QColor(112, 64, 150), QColor(36, 14, 60), QColor(196, 150, 240), QColor(250, 228, 255),
     QColor(20, 4, 36)},
    {QColor(255, 170, 90), QColor(208, 40, 20), QColor(120, 10, 4), QColor(255, 230, 120), QColor(80, 0, 0)},
    {QColor(150, 206, 255), QColor(24, 88, 200), QColor(8, 40, 112), QColor(210, 250, 255),
     QColor(0, 24, 72)},
}};
const std::array<const char*, 5> element_glyphs{"無", "光", "闇", "火", "水"};

// The frame says the rarity: its colours, its width and how many gems sit on it.
struct frame_style {
    QColor outer, inner;
    int width;
    int gems;
    bool dashed;
};

frame_style frame_for(int32_t rarity) {
    switch (rarity) {
        case 0:
            return {QColor(150, 150, 150), QColor(230, 230, 230), 1, 0, false};  // 楽
        case 1:
            return {QColor(90, 90, 90), QColor(250, 250, 250), 2, 0, false};  // 普
        case 2:
            return {QColor(120, 70, 30), QColor(214, 150, 90), 2, 0, false};  // 中
        case 3:
            return {QColor(96, 104, 120), QColor(220, 226, 238), 3, 0, false};  // 上
        case 4:
            return {QColor(150, 100, 0), QColor(255, 214, 64), 3, 0, false};  // 激
        case 5:
            return {QColor(150, 20, 20), QColor(255, 214, 64), 3, 2, false};  // 極
        case 6:
            return {QColor(60, 40, 160), QColor(120, 240, 255), 3, 2, false};  // 幻
        case 7:
            return {QColor(170, 120, 0), QColor(255, 255, 200), 4, 4, false};  // 神
        case 8:
            return {QColor(0, 0, 0), QColor(255, 255, 255), 3, 4, false};  // 無
        case 9:
            return {QColor(120, 90, 170), QColor(236, 224, 255), 3, 4, true};  // ファントム
        case 11:
            return {QColor(40, 0, 0), QColor(220, 30, 60), 3, 2, false};  // 魔
        case 12:
            return {QColor(0, 90, 90), QColor(120, 230, 200), 2, 0, true};  // 未
        default:
            return {QColor(150, 0, 120), QColor(255, 140, 230), 2, 0, true};  // ？
    }
}

// SplitMix64: the figure of a card depends on nothing but its number.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

class dice {
  public:
    explicit dice(uint64_t seed) : state_(mix(seed)) {}
    uint32_t below(uint32_t n) {
        state_ = mix(state_);
        return static_cast<uint32_t>(state_ % n);
    }

  private:
    uint64_t state_;
};

QString font_family;

QFont pixel_font(int pixels, bool bold = false) {
    QFont f(font_family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Draws `text` centred in `box`, squeezed sideways when it is wider than the box.
void draw_fitted(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& ink,
                 const QColor& halo) {
    QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double sx = w > box.width() ? box.width() / w : 1.0;
    p.save();
    p.setFont(font);
    p.translate(box.center().x(), box.top());
    p.scale(sx, 1.0);
    const QRectF local(-w / 2 - 1, 0, w + 2, box.height());
    if (halo.alpha() > 0) {
        p.setPen(halo);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx != 0 || dy != 0) {
                    p.drawText(local.translated(dx / sx, dy), Qt::AlignCenter, text);
                }
            }
        }
    }
    p.setPen(ink);
    p.drawText(local, Qt::AlignCenter, text);
    p.restore();
}

void draw_background(QPainter& p, const palette& pal, uint64_t seed) {
    QLinearGradient g(0, 0, 0, side);
    g.setColorAt(0, pal.top);
    g.setColorAt(1, pal.bottom);
    p.fillRect(QRect(0, 0, side, side), g);

    // A faint backdrop shape behind the figure, one of a few, so that neighbours differ at once.
    dice d(seed ^ 0xB4C0);
    QColor glow = pal.light;
    glow.setAlpha(110);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    const QPointF c(32, 34);
    switch (d.below(4)) {
        case 0:
            p.drawEllipse(c, 19, 19);
            break;
        case 1: {
            QPolygonF diamond{
                {c.x(), c.y() - 21}, {c.x() + 21, c.y()}, {c.x(), c.y() + 21}, {c.x() - 21, c.y()}};
            p.drawPolygon(diamond);
            break;
        }
        case 2: {
            QPolygonF hex;
            for (int i = 0; i < 6; ++i) {
                const double a = M_PI / 3 * i + M_PI / 6;
                hex << QPointF(c.x() + 20 * std::cos(a), c.y() + 20 * std::sin(a));
            }
            p.drawPolygon(hex);
            break;
        }
        default: {
            QPolygonF star;
            for (int i = 0; i < 16; ++i) {
                const double a = M_PI / 8 * i;
                const double r = i % 2 == 0 ? 22 : 14;
                star << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            }
            p.drawPolygon(star);
            break;
        }
    }
}

// A left-right symmetric figure of 9 x 9 cells, 4 pixels each, grown from the card number: denser in
// the middle, held together around its spine, with light cells for eyes and sometimes a jewel or a belt.
void draw_figure(QPainter& p, const palette& pal, uint64_t seed) {
    constexpr int cols = 9, rows = 9, half = 5, cell = 4;
    dice d(seed);
    std::array<std::array<int, cols>, rows> grid{};
    // A figure too thin to read at this size is grown again from the next numbers of the same dice.
    for (int attempt = 0, mass = 0; attempt < 8 && mass < 16; ++attempt) {
        grid = {};
        const int spread = 6 + static_cast<int>(d.below(6));  // lean or broad
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < half; ++x) {
                const int dist = (4 - x) * spread / 4 + std::abs(y - 4) * 7;
                const int chance = 90 - dist * 3;
                grid[y][x] = static_cast<int>(d.below(100)) < chance ? 1 : 0;
            }
        }
        // The spine is always there; whatever does not touch it is dropped, so the figure is one piece.
        for (int y = 1; y < rows - 1; ++y) {
            grid[y][4] = 1;
        }
        std::array<std::array<bool, half>, rows> kept{};
        std::vector<std::pair<int, int>> todo{{4, 4}};
        kept[4][4] = true;
        while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && ny < rows && nx < half && grid[ny][nx] == 1 && !kept[ny][nx]) {
                    kept[ny][nx] = true;
                    todo.push_back({nx, ny});
                }
            }
        }
        mass = 0;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < half; ++x) {
                grid[y][x] = kept[y][x] ? 1 : 0;
                mass += grid[y][x];
            }
        }
    }
    // Eyes in the upper half, where the body is; sometimes a jewel on the spine or a belt.
    const int eye_y = 2 + static_cast<int>(d.below(2));
    const int eye_x = 2 + static_cast<int>(d.below(2));
    for (int x = eye_x; x < half; ++x) {
        grid[eye_y][x] = 1;
    }
    grid[eye_y][eye_x + 1 < 4 ? eye_x + 1 : eye_x] = 2;
    switch (d.below(3)) {
        case 0:
            grid[5][4] = 2;
            break;
        case 1:
            for (int x = 0; x < half; ++x) {
                if (grid[6][x] == 1) {
                    grid[6][x] = 3;
                }
            }
            break;
        default:
            break;
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = half; x < cols; ++x) {
            grid[y][x] = grid[y][cols - 1 - x];
        }
    }

    const int left = (side - cols * cell) / 2;
    const int top = 12;
    const QColor shade = pal.body.darker(135);
    // Outline first: every filled cell one pixel bigger in the ink colour.
    p.setPen(Qt::NoPen);
    p.setBrush(pal.ink);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            if (grid[y][x] != 0) {
                p.drawRect(left + x * cell - 1, top + y * cell - 1, cell + 2, cell + 2);
            }
        }
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            if (grid[y][x] == 0) {
                continue;
            }
            const QColor c = grid[y][x] == 2   ? pal.light
                             : grid[y][x] == 3 ? pal.ink
                             : x < 4           ? pal.body
                                               : shade;
            p.setBrush(c);
            p.drawRect(left + x * cell, top + y * cell, cell, cell);
        }
    }
    // A one-pixel highlight on the upper left of each body cell gives the figure some depth.
    QColor gleam = pal.light;
    gleam.setAlpha(120);
    p.setBrush(gleam);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < 4; ++x) {
            if (grid[y][x] == 1 && (y == 0 || grid[y - 1][x] == 0)) {
                p.drawRect(left + x * cell, top + y * cell, cell, 1);
            }
        }
    }
}

void draw_gem(QPainter& p, QPointF c, const QColor& colour) {
    QPolygonF g{{c.x(), c.y() - 3}, {c.x() + 3, c.y()}, {c.x(), c.y() + 3}, {c.x() - 3, c.y()}};
    p.setPen(QPen(QColor(30, 20, 0), 1));
    p.setBrush(colour);
    p.drawPolygon(g);
}

void draw_frame(QPainter& p, const frame_style& f) {
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < f.width; ++i) {
        const QColor c = i == 0 ? f.outer : (i == f.width - 1 && f.width > 2 ? f.outer : f.inner);
        QPen pen(c, 1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        if (f.dashed && i == f.width / 2) {
            pen.setDashPattern({3, 2});
        }
        p.setPen(pen);
        p.drawRect(QRectF(i + 0.5, i + 0.5, side - 1 - 2 * i, side - 1 - 2 * i));
    }
    const std::array<QPointF, 4> corners{QPointF(3.5, 60.5), QPointF(60.5, 60.5), QPointF(3.5, 3.5),
                                         QPointF(60.5, 3.5)};
    for (int i = 0; i < f.gems; ++i) {
        draw_gem(p, corners[i], f.inner);
    }
}

// The rarity label in a small tab at the top left; "ファントム" is squeezed into the same tab.
void draw_badge(QPainter& p, const frame_style& f, int32_t rarity) {
    const QString label = QString::fromUtf8(rarity_label(rarity).data(), rarity_label(rarity).size());
    const double w = label.size() > 1 ? 26 : 14;
    const QRectF tab(1, 1, w, 14);
    p.setPen(QPen(f.outer, 1));
    p.setBrush(f.inner);
    p.drawRoundedRect(tab.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    const QColor ink = f.inner.lightness() > 150 ? QColor(20, 16, 24) : QColor(255, 255, 255);
    draw_fitted(p, tab.adjusted(1, 0, -1, 0), label, pixel_font(12, true), ink, QColor(0, 0, 0, 0));
}

// The element as its kanji in a disc at the top right.
void draw_element(QPainter& p, const palette& pal, int element) {
    const QRectF disc(side - 16, 1, 15, 15);
    p.setPen(QPen(pal.ink, 1));
    p.setBrush(pal.light);
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    draw_fitted(p, disc.adjusted(1, 1, -1, -1), QString::fromUtf8(element_glyphs[element]),
                pixel_font(11, true), pal.ink, QColor(0, 0, 0, 0));
}

void draw_name(QPainter& p, const QString& name) {
    const QRectF strip(2, side - 16, side - 4, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRect(strip);
    // Long names first get a smaller size, then are squeezed sideways.
    int pixels = 12;
    while (pixels > 10 && QFontMetricsF(pixel_font(pixels)).horizontalAdvance(name) > strip.width() - 2) {
        --pixels;
    }
    draw_fitted(p, strip.adjusted(1, 0, -1, 0), name, pixel_font(pixels), QColor(255, 255, 255),
                QColor(0, 0, 0, 0));
}

// Pixels per unit of the pictures being painted: 1 for the BMPs the rules name, 2 for the sharp
// copies that a screen of twice the density shows. The painting is the same in units either way.
int pixel_ratio = 1;

QImage blank() {
    QImage img(side * pixel_ratio, side * pixel_ratio, QImage::Format_RGB32);
    img.setDevicePixelRatio(pixel_ratio);
    img.fill(Qt::white);
    return img;
}

QImage card_picture(int number, const tcard& card) {
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const int element = number % 5;
    const palette& pal = element_palettes[element];
    const frame_style f = frame_for(card.rarity);
    const uint64_t seed = static_cast<uint64_t>(number) * 2654435761u + 17;
    draw_background(p, pal, seed);
    draw_figure(p, pal, seed);
    draw_frame(p, f);
    draw_badge(p, f, card.rarity);
    draw_element(p, pal, element);
    draw_name(p, QString::fromUtf8(card.name.data(), static_cast<qsizetype>(card.name.size())));
    return img;
}

// The place of a dead fighter: a grey gravestone on a dim field.
QImage dead_picture() {
    QImage img = blank();
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, side);
    g.setColorAt(0, QColor(70, 70, 78));
    g.setColorAt(1, QColor(24, 24, 28));
    p.fillRect(QRect(0, 0, side, side), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(48, 56, 40));
    p.drawRect(0, 50, side, 14);
    QPainterPath stone;
    stone.moveTo(16, 52);
    stone.lineTo(16, 24);
    stone.arcTo(QRectF(16, 8, 32, 32), 180, -180);
    stone.lineTo(48, 52);
    stone.closeSubpath();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(20, 20, 24), 1.5));
    p.setBrush(QColor(150, 152, 160));
    p.drawPath(stone);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(60, 60, 66), 2));
    p.drawLine(32, 16, 32, 30);
    p.drawLine(26, 21, 38, 21);
    draw_fitted(p, QRectF(17, 32, 30, 16), QString::fromUtf8("死亡"), pixel_font(13, true),
                QColor(40, 40, 46), QColor(0, 0, 0, 0));
    p.setPen(QPen(QColor(110, 110, 120), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, side - 1, side - 1);
    return img;
}

// The two fusion fighters: rays and a crowned figure for ゴッド, flames and horns for ハデス.
QImage fusion_picture(bool god) {
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF c(32, 30);
    QRadialGradient g(c, 44);
    if (god) {
        g.setColorAt(0, QColor(255, 255, 235));
        g.setColorAt(0.5, QColor(255, 220, 90));
        g.setColorAt(1, QColor(200, 130, 10));
    } else {
        g.setColorAt(0, QColor(150, 20, 60));
        g.setColorAt(0.55, QColor(60, 0, 50));
        g.setColorAt(1, QColor(8, 0, 12));
    }
    p.fillRect(QRect(0, 0, side, side), g);

    // Rays (god) or tongues of flame (hades) around the figure.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        const double a = M_PI / 6 * i;
        QPolygonF ray;
        if (god) {
            p.setBrush(QColor(255, 255, 255, 120));
            ray << c << QPointF(c.x() + 46 * std::cos(a - 0.12), c.y() + 46 * std::sin(a - 0.12))
                << QPointF(c.x() + 46 * std::cos(a + 0.12), c.y() + 46 * std::sin(a + 0.12));
        } else {
            p.setBrush(i % 2 == 0 ? QColor(255, 90, 0, 150) : QColor(255, 200, 40, 120));
            const double r = i % 2 == 0 ? 30 : 24;
            ray << QPointF(c.x() + 12 * std::cos(a - 0.35), c.y() + 12 * std::sin(a - 0.35))
                << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a))
                << QPointF(c.x() + 12 * std::cos(a + 0.35), c.y() + 12 * std::sin(a + 0.35));
        }
        p.drawPolygon(ray);
    }

    const QColor body = god ? QColor(255, 250, 230) : QColor(30, 10, 30);
    const QColor edge = god ? QColor(150, 100, 0) : QColor(255, 80, 40);
    p.setPen(QPen(edge, 1.2));
    p.setBrush(body);
    // Shoulders and robe.
    QPainterPath robe;
    robe.moveTo(14, 50);
    robe.cubicTo(16, 36, 22, 34, 32, 34);
    robe.cubicTo(42, 34, 48, 36, 50, 50);
    robe.closeSubpath();
    p.drawPath(robe);
    p.drawEllipse(QPointF(32, 27), 7.5, 8);
    if (god) {
        // Halo and crown.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 200), 2));
        p.drawEllipse(QPointF(32, 15), 9, 3);
        p.setPen(QPen(edge, 1));
        p.setBrush(QColor(255, 200, 40));
        QPolygonF crown{{25, 21}, {26, 15}, {29, 19}, {32, 13}, {35, 19}, {38, 15}, {39, 21}};
        p.drawPolygon(crown);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 70, 0));
        p.drawEllipse(QPointF(29, 28), 1.2, 1.2);
        p.drawEllipse(QPointF(35, 28), 1.2, 1.2);
    } else {
        // Horns and burning eyes.
        p.setBrush(QColor(200, 190, 170));
        p.setPen(QPen(QColor(60, 0, 0), 1));
        QPolygonF horn_l{{26, 22}, {18, 12}, {22, 11}, {29, 20}};
        QPolygonF horn_r{{38, 22}, {46, 12}, {42, 11}, {35, 20}};
        p.drawPolygon(horn_l);
        p.drawPolygon(horn_r);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 220, 40));
        p.drawEllipse(QPointF(29, 27), 1.6, 1.4);
        p.drawEllipse(QPointF(35, 27), 1.6, 1.4);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    const frame_style f = god ? frame_for(7) : frame_for(11);
    draw_frame(p, {f.outer, f.inner, 4, 4, false});
    draw_fitted(p, QRectF(2, side - 16, side - 4, 14), QString::fromUtf8(god ? "ゴッド" : "ハデス"),
                pixel_font(12, true), god ? QColor(90, 50, 0) : QColor(255, 230, 200),
                god ? QColor(255, 255, 230) : QColor(40, 0, 0));
    return img;
}

// 24-bit BMP written by hand: a fixed header (no resolution), rows bottom-up, BGR, no padding at 64 wide.
void write_bmp(const fs::path& file, const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const uint32_t row = static_cast<uint32_t>((img.width() * 3 + 3) & ~3);
    const uint32_t pixels = row * static_cast<uint32_t>(img.height());
    std::string out;
    auto u16 = [&out](uint32_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out += "BM";
    u32(54 + pixels);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<uint32_t>(img.width()));
    u32(static_cast<uint32_t>(img.height()));
    u16(1);
    u16(24);
    u32(0);
    u32(pixels);
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    for (int y = img.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        std::size_t start = out.size();
        for (int x = 0; x < img.width(); ++x) {
            out.push_back(static_cast<char>(qBlue(line[x])));
            out.push_back(static_cast<char>(qGreen(line[x])));
            out.push_back(static_cast<char>(qRed(line[x])));
        }
        out.resize(start + row, '\0');
    }
    const fs::path tmp = fs::path(file).concat(".tmp");
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!f) {
            throw std::runtime_error("cannot write " + tmp.string());
        }
    }
    fs::rename(tmp, file);
}

// The sharp copy beside a BMP: unit7.bmp gives unit7@2x.png.
void write_sharp(const fs::path& bmp, const QImage& image) {
    fs::path file = bmp;
    file.replace_extension();
    file += "@2x.png";
    const fs::path tmp = fs::path(file).concat(".tmp");
    if (!image.save(QString::fromStdString(tmp.string()), "PNG")) {
        throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, file);
}

// card.dat as the game reads it, then the program's own rows.
std::array<tcard, card_count> read_cards(const fs::path& card_dat) {
    std::array<tcard, card_count> cards{};
    text_reader in(card_dat);
    for (int n = 0; n < loaded_cards; ++n) {
        cards[n].name = sjis_to_utf8(in.read_text());
        cards[n].hp = in.read_int();
        cards[n].mp = in.read_int();
        cards[n].rarity = in.read_int();
    }
    write_builtin_rows(cards);
    return cards;
}

void pick_font() {
    const QStringList families = QFontDatabase::families();
    for (const char* wanted : {"IPAPGothic", "IPA Pゴシック", "IPAGothic"}) {
        if (families.contains(QString::fromUtf8(wanted))) {
            font_family = QString::fromUtf8(wanted);
            return;
        }
    }
    std::fprintf(stderr, "lumare_gen_pictures: IPA P Gothic not found, using the default font\n");
    font_family = QFont().family();
}

int run(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lumare_gen_pictures <card.dat> <cg folder> [sheet.png [scale]]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A build has no session of its own; Qt's note about the missing runtime folder is only noise there.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (!msg.startsWith(QStringLiteral("QStandardPaths:"))) {
            std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "warning: " : "",
                         msg.toLocal8Bit().constData());
        }
    });
    QGuiApplication app(argc, argv);
    pick_font();

    const auto cards = read_cards(argv[1]);
    const fs::path out = argv[2];
    fs::create_directories(out);
    std::vector<QImage> sheet;
    int written = 0;
    for (int n = 0; n < card_count; ++n) {
        if (cards[n].name.empty()) {
            continue;
        }
        const QImage img = card_picture(n, cards[n]);
        const fs::path bmp = out / ("unit" + std::to_string(n) + ".bmp");
        write_bmp(bmp, img);
        pixel_ratio = 2;
        write_sharp(bmp, card_picture(n, cards[n]));
        pixel_ratio = 1;
        ++written;
        if (std::getenv("LUMARE_SHEET_ALL") != nullptr || n % 11 == 0 || n < 5 || (n >= 83 && n <= 87) ||
            n == 107) {
            sheet.push_back(img);
        }
    }
    const QImage dead = dead_picture();
    const QImage god = fusion_picture(true);
    const QImage hades = fusion_picture(false);
    write_bmp(out / "char-1.bmp", dead);
    write_bmp(out / "god.bmp", god);
    write_bmp(out / "hades.bmp", hades);
    pixel_ratio = 2;
    write_sharp(out / "char-1.bmp", dead_picture());
    write_sharp(out / "god.bmp", fusion_picture(true));
    write_sharp(out / "hades.bmp", fusion_picture(false));
    pixel_ratio = 1;
    std::printf("lumare_gen_pictures: %d card pictures and 3 others in %s, each also at twice the size\n",
                written, out.string().c_str());

    if (argc > 3) {
        sheet.insert(sheet.begin(), {dead, god, hades});
        const int scale = argc > 4 ? std::clamp(std::atoi(argv[4]), 1, 8) : 3;
        constexpr int per_row = 8, gap = 4;
        const int rows = (static_cast<int>(sheet.size()) + per_row - 1) / per_row;
        QImage big(per_row * (side * scale + gap) + gap, rows * (side * scale + gap) + gap,
                   QImage::Format_RGB32);
        big.fill(QColor(60, 60, 60));
        QPainter p(&big);
        for (std::size_t i = 0; i < sheet.size(); ++i) {
            const int x = gap + static_cast<int>(i % per_row) * (side * scale + gap);
            const int y = gap + static_cast<int>(i / per_row) * (side * scale + gap);
            p.drawImage(QRect(x, y, side * scale, side * scale), sheet[i]);
        }
        p.end();
        big.save(QString::fromStdString(argv[3]), "PNG");
    }
    return 0;
}

}  // namespace
}  // namespace lumare

int main(int argc, char** argv) {
    try {
        return lumare::run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumare_gen_pictures: %s\n", e.what());
        return 1;
    }
}
