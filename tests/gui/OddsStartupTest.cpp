// The window starts without Qt Charts; the Odds window loads them when it first opens.
#include "tests/gui/WindowFixture.h"

#include "shell/qt/FrameWindow.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/odds/OddsCompanion.h"

#include <QFile>
#include <QTest>

namespace {

bool ChartsLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no /proc/self/maps";
        return true;
    }
    return maps.readAll().contains("libQt6Charts");
}

class OddsStartup : public WindowFixture {};

TEST_F(OddsStartup, ChartsLoadOnlyWhenTheOddsWindowFirstOpens) {
    SetOddsModuleFile(QStringLiteral(TARVEX_ODDS_MODULE_PATH));
    // The window is up and painted, its menus made.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    OpenEveryMenu();
    Both(Click(IDC_DIGIT_3));
    Both(Click(IDC_ROLL));
    EXPECT_FALSE(ChartsLoaded());

    QTest::keyClick(Window().windowHandle(), Qt::Key_F2);
    QWidget* odds = m_frontEnd->GetViewMenu()->Companion("odds");
    ASSERT_NE(odds, nullptr);
    EXPECT_TRUE(odds->isVisible());
    EXPECT_TRUE(ChartsLoaded());
    int charts = 0;
    for (const QWidget* child : odds->findChildren<QWidget*>()) {
        charts += QByteArray(child->metaObject()->className()) == "QChartView" ? 1 : 0;
    }
    EXPECT_GE(charts, 7);
}

}  // namespace
