// The speech module on its real engines: what it says without one, and a roll in the window
// spoken by flite into the sound server.
#include "sheet/Resource.h"
#include "shell/TarvexApp.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/MessageBoxes.h"
#include "shell/qt/QtFrontEnd.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/speech/SpeechBackend.h"
#include "shell/qt/speech/SpokenResults.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/sound/PulseEvents.h"

namespace {

constexpr int kStreamTimeoutMs = 10000;
const QString kModule = QStringLiteral(TARVEX_TEST_SPEECH_MODULE);

TEST(SpeechModule, SaysWhyWhenThereIsNoEngine) {
    struct Row {
        const char* name;
        QString path;
        QStringList engines;
        QString reasonStart;
    };
    const std::vector<Row> rows{
        {"no module", QString(), kSpeechEngines, QStringLiteral("The speech module")},
        {"no such file", QStringLiteral("/nonexistent/tarvex_speech_backend.so"), kSpeechEngines,
         QStringLiteral("The speech module does not load")},
        {"no such engine",
         kModule,
         {QStringLiteral("no-such-engine")},
         QStringLiteral("No speech engine is installed (looked for: no-such-engine)")},
    };
    for (const Row& row : rows) {
        QString whyNot;
        EXPECT_EQ(LoadSpeechBackend(row.path, row.engines, whyNot), nullptr) << row.name;
        EXPECT_TRUE(whyNot.startsWith(row.reasonStart)) << row.name << ": " << whyNot.toStdString();
    }
}

TEST(SpeechModule, FliteStartsWithoutAService) {
    QString whyNot;
    const auto backend = LoadSpeechBackend(kModule, {QStringLiteral("flite")}, whyNot);
    ASSERT_NE(backend, nullptr) << whyNot.toStdString();
    EXPECT_EQ(backend->Engine(), QStringLiteral("flite"));
}

// "Speak Results" on, a roll in the window is heard on the server.
TEST(SpeechStream, ARollSpokenByFliteOpensAPlaybackStream) {
    PulseEvents events;
    TARVEX_START_OR_SKIP(events);
    // The roll's own sound goes nowhere, so that the stream seen is the speech.
    DesktopMessageBoxes boxes;
    QtFrontEnd platform(boxes, [](const QString&) {});
    platform.SetSpeechLoader([](QString& whyNot) {
        return LoadSpeechBackend(kModule, {QStringLiteral("flite")}, whyNot);
    });
    CTarvexApp app(platform);
    ASSERT_TRUE(app.InitInstance());
    QAction* speak = platform.GetViewMenu()->Action("ID_VIEW_SPEAK_RESULTS");
    ASSERT_NE(speak, nullptr);
    speak->trigger();
    ASSERT_TRUE(speak->isChecked()) << speak->toolTip().toStdString();
    auto* roll = platform.Window()->findChild<QAbstractButton*>(QStringLiteral("IDC_ROLL"));
    ASSERT_NE(roll, nullptr);
    QTest::mouseClick(roll, Qt::LeftButton);
    EXPECT_GE(events.WaitForNewStream(kStreamTimeoutMs), 0);
    // Rolls in quick succession each cut off the speech before; the engine copes, and its end
    // with the window, while it still speaks, is clean.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(roll, Qt::LeftButton);
        QTest::qWait(30);
    }
}

}  // namespace
