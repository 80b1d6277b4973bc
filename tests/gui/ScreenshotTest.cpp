#include "tests/gui/WindowFixture.h"

#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"

#include <QDir>
#include <QPixmap>

namespace {

// The picture of the window after a roll, for the README; it lands in the build folder.
TEST_F(WindowFixture, ScreenshotAfterRoll) {
    for (const int id : {IDC_DIGIT_3, IDC_HALF_DIE, IDC_USE_HIT_LOCATION, IDC_ROLL, IDC_ROLL_3D6}) {
        Both(Click(id));
    }
    ExpectSameAsTwin("after the roll");
    const QPixmap picture = Window().grab();
    ASSERT_FALSE(picture.isNull());
    const QString file =
        QDir(QStringLiteral(TARVEX_GUI_OUTPUT_DIR)).filePath(QStringLiteral("screenshot.png"));
    EXPECT_TRUE(picture.save(file, "PNG")) << file.toStdString();
}

}  // namespace
