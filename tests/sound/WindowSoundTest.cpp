#include "sheet/Resource.h"
#include "shell/TarvexApp.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtFrontEnd.h"
#include "shell/qt/sound/SoundPlayer.h"
#include "tests/support/NoMessageBoxes.h"
#include "tests/support/RowName.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/sound/TestSounds.h"

namespace {

constexpr int kDecodeTimeoutMs = 5000;

// A user's broken BOOM.wav in the working directory: the rolls that switch between the two
// sounds (the way a broken file once froze the window for good) give the alert for it, and the
// window takes the next key at once.
class WindowWithBrokenSound : public ::testing::TestWithParam<WaveVariant> {};

TEST_P(WindowWithBrokenSound, ShowsTheAlertAndTakesTheNextKey) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(
        WriteFile(QDir(work.path()).filePath(QStringLiteral("BOOM.wav")), GetParam().bytes));
    SoundPlayer sounds;
    sounds.SetSearchDirs({work.path(), QStringLiteral(TARVEX_TEST_SOUNDS_DIR)});
    QSignalSpy alerted(&sounds, &SoundPlayer::alerted);
    QSignalSpy started(&sounds, &SoundPlayer::started);
    NoMessageBoxes boxes;
    QtFrontEnd frontEnd(boxes, [&sounds](const QString& fileName) { sounds.Play(fileName); });
    CTarvexApp app(frontEnd);
    ASSERT_TRUE(app.InitInstance());
    FrameWindow* window = frontEnd.Window();
    ASSERT_NE(window, nullptr);
    auto* explosion = window->findChild<QAbstractButton*>(QStringLiteral("IDC_EXPLOSION"));
    auto* dice = window->findChild<QLineEdit*>(QStringLiteral("IDC_DICE"));
    ASSERT_NE(explosion, nullptr);
    ASSERT_NE(dice, nullptr);
    const auto key = [window](Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), code, modifiers);
    };

    key(Qt::Key_5);
    key(Qt::Key_R, Qt::ControlModifier);
    QTest::mouseClick(explosion, Qt::LeftButton);
    key(Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(alerted.count(), 1);
    EXPECT_EQ(alerted.at(0).at(0).toString(), QStringLiteral("BOOM.wav"));
    QTest::mouseClick(explosion, Qt::LeftButton);
    // The first roll's click may have started while the keys were handled, before the broken
    // sound cut it off.
    const qsizetype startedBefore = started.count();
    key(Qt::Key_R, Qt::ControlModifier);
    const QString before = dice->text();
    key(Qt::Key_7);
    EXPECT_EQ(dice->text(), before + QStringLiteral("7"));
    EXPECT_EQ(alerted.count(), 1);
    // The last roll's click plays as ever.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() > startedBefore; }, kDecodeTimeoutMs));
    EXPECT_EQ(started.count(), startedBefore + 1);
    EXPECT_TRUE(started.last().at(0).toString().endsWith(QStringLiteral("click.wav")));
}

INSTANTIATE_TEST_SUITE_P(Corpus, WindowWithBrokenSound, ::testing::ValuesIn(BrokenWaves()),
                         RowName<WaveVariant>);

}  // namespace
