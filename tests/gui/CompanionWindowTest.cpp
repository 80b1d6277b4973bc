// The companion windows as a screen reader reads them: real windows named by their titles, no
// empty label, one focused object at a time.
#include "tests/gui/WindowFixture.h"

#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/OddsCompanion.h"
#include "shell/qt/ViewMenu.h"

#include <QAccessible>
#include <QAction>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <string>
#include <vector>

namespace {

struct CompanionCase {
    const char* name;
    const char* action;     // the View menu item that opens it
    const char* companion;  // the name the View menu keeps it under
    const char* title;
    const char* focus;  // the object name of a widget inside that can take the focus
};

class CompanionWindow : public WindowFixture, public ::testing::WithParamInterface<CompanionCase> {
protected:
    void SetUp() override {
        SetOddsModuleFile(QStringLiteral(TARVEX_ODDS_MODULE_PATH));
        WindowFixture::SetUp();
    }
};

// `root` and every interface below it, depth first.
void Walk(QAccessibleInterface* root, std::vector<QAccessibleInterface*>& all) {
    all.push_back(root);
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* child = root->child(i)) {
            Walk(child, all);
        }
    }
}

TEST_P(CompanionWindow, IsANamedWindowWithoutEmptyLabelsAndOneFocus) {
    const CompanionCase& c = GetParam();
    Both(Click(IDC_KILLING_DAMAGE));
    Both(Click(IDC_ROLL));
    m_frontEnd->GetViewMenu()->Action(c.action)->trigger();
    QWidget* window = m_frontEnd->GetViewMenu()->Companion(c.companion);
    ASSERT_NE(window, nullptr);
    QTest::qWait(1);
    auto* focus = window->findChild<QWidget*>(QString::fromLatin1(c.focus));
    ASSERT_NE(focus, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    focus->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(focus->hasFocus());

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->role(), QAccessible::Window);
    EXPECT_EQ(root->text(QAccessible::Name), QString::fromLatin1(c.title));

    std::vector<QAccessibleInterface*> all;
    Walk(root, all);
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(focus);
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->state().focused);
    // Only the focused widget says so, or the current cell inside it.
    const auto inFocus = [focused](QAccessibleInterface* object) {
        for (; object != nullptr; object = object->parent()) {
            if (object->object() == focused->object()) {
                return true;
            }
        }
        return false;
    };
    for (QAccessibleInterface* object : all) {
        const QString what =
            QString::number(object->role()) + u' ' + object->text(QAccessible::Name);
        if (object->role() == QAccessible::StaticText) {
            EXPECT_FALSE(object->text(QAccessible::Name).isEmpty())
                << "an empty label in " << c.title;
        }
        if (object->state().focused) {
            EXPECT_TRUE(inFocus(object))
                << "focused besides " << c.focus << ": " << what.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Companions, CompanionWindow,
    ::testing::Values(CompanionCase{"Odds", "ID_VIEW_ODDS", "odds", "Tarvex Odds", "odds_dcv"},
                      CompanionCase{"SessionLog", "ID_VIEW_SESSION_LOG", "session-log",
                                    "Tarvex Session Log", "SessionLogTable"}),
    [](const ::testing::TestParamInfo<CompanionCase>& row) { return std::string(row.param.name); });

}  // namespace
