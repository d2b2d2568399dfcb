// On a screen of twice the density (QT_SCALE_FACTOR=2) the card pictures and the menu's picture are
// drawn from their copies at twice the size, and a picture without one still shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <filesystem>
#include <string>

#include "ui/menu_art.h"
#include "ui/picture_widget.h"

namespace lumare {
namespace {

// Starts one QApplication at a scale factor of two, then checks the picture files on disk, the
// widget that chooses between them, the menu's drawn picture and the rule that names the sharp
// copies. Tests that touch pixmaps, images or widgets call this function first, because Qt needs
// the application object before them. All of them share the one instance.
QApplication& application() {
    // QApplication keeps references to argc and argv for its whole life, so they are static and
    // not locals.
    static int argc = 1;
    static char name[] = "picture_ratio_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Qt reads the factor while the application is constructed; set any later, the ratio would
        // stay at 1.
        qputenv("QT_SCALE_FACTOR", "2");
        return new QApplication(argc, argv);
    }();
    return *app;
}

const std::string cg = std::string(LUMARE_RUNTIME_DIR) + "/cg/";

TEST(SharpPictures, TheBuildPaintsEveryPictureAtTwiceTheSize) {
    QApplication& app = application();
    (void)app;
    for (const char* name : {"unit12", "unit0", "char-1", "god", "hades"}) {
        const QPixmap plain(QString::fromStdString(cg + name + ".bmp"));
        const QPixmap sharp(QString::fromStdString(cg + name + "@2x.png"));
        ASSERT_FALSE(plain.isNull()) << name;
        ASSERT_FALSE(sharp.isNull()) << name;
        EXPECT_EQ(plain.size(), QSize(64, 64)) << name;
        EXPECT_EQ(sharp.size(), QSize(128, 128)) << name;
    }
}

TEST(SharpPictures, ChosenAtRatioTwo) {
    QApplication& app = application();
    (void)app;
    QWidget window;
    auto* picture = new picture_widget(&window, nullptr);
    picture->setGeometry(0, 0, 64, 64);
    window.resize(80, 80);
    window.show();
    ASSERT_EQ(picture->devicePixelRatioF(), 2.0);
    picture->set_picture(cg + "unit12.bmp", "12");
    // Painting happens only on demand, and grab() forces it at once, so shown_ratio() is read
    // after the new picture was drawn.
    picture->grab();
    EXPECT_EQ(picture->shown_ratio(), 2.0);

    // A BMP without its sharp copy is shown as it is.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lumare_picture_ratio";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(cg + "unit12.bmp", dir / "unit12.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    picture->set_picture((dir / "unit12.bmp").string(), "12");
    picture->grab();
    EXPECT_EQ(picture->shown_ratio(), 1.0);
    std::filesystem::remove_all(dir);
}

TEST(SharpPictures, TheMenuPictureIsPaintedAtTheScreensRatio) {
    QApplication& app = application();
    EXPECT_EQ(app.devicePixelRatio(), 2.0);
    const QImage art = menu_art(app.devicePixelRatio());
    EXPECT_EQ(art.size(), QSize(2 * menu_art_width, 2 * menu_art_height));
    // The image carries its ratio: twice the width in pixels divided by 2 gives the layout width
    // again.
    EXPECT_EQ(art.deviceIndependentSize().toSize(), QSize(menu_art_width, menu_art_height));
}

TEST(SharpPictures, SharpPathsOnlyForBmps) {
    EXPECT_EQ(picture_widget::sharp_path("/x/cg/unit7.bmp"), "/x/cg/unit7@2x.png");
    EXPECT_EQ(picture_widget::sharp_path("/x/cg/unit7.png"), "");
    // The extension alone has no file name before it, so it gets no sharp path either.
    EXPECT_EQ(picture_widget::sharp_path(".bmp"), "");
}

}  // namespace
}  // namespace lumare
