#include "tests/gui/WindowFixture.h"

#include "log/RollRecorder.h"
#include "log/Target.h"
#include "sheet/Resource.h"
#include "shell/TarvexApp.h"
#include "shell/qt/FrameWindow.h"

#include <QDir>
#include <QPixmap>

namespace {

// The pictures of the window after a roll for the README, without a target and with one; they
// land in the build folder.
class Screenshot : public WindowFixture {
protected:
    void RollAndSave(const QString& fileName) {
        for (const int id :
             {IDC_DIGIT_3, IDC_HALF_DIE, IDC_USE_HIT_LOCATION, IDC_ROLL, IDC_ROLL_3D6}) {
            Both(Click(id));
        }
        ExpectSameAsTwin("after the roll");
        const QPixmap picture = Window().grab();
        ASSERT_FALSE(picture.isNull());
        const QString file = QDir(QStringLiteral(TARVEX_GUI_OUTPUT_DIR)).filePath(fileName);
        EXPECT_TRUE(picture.save(file, "PNG")) << file.toStdString();
    }
    TargetSetting& Target() const { return m_app->Recorder()->Target(); }
};

TEST_F(Screenshot, AfterRoll) {
    RollAndSave(QStringLiteral("screenshot.png"));
}

// The target's line under the form, with the attack's verdict.
TEST_F(Screenshot, AfterRollAgainstATarget) {
    ASSERT_TRUE(Target().Set(5));
    RollAndSave(QStringLiteral("screenshot-target.png"));
}

}  // namespace
