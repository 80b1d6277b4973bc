/*
 * Opens the odds window, which so far holds only a fixed line of text, by giving ShowCompanion a
 * function that makes it.
 */
#include "shell/qt/OddsCompanion.h"

#include "shell/qt/ViewMenu.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

std::unique_ptr<QWidget> MakeOddsWindow(ViewMenu& /*menu*/) {
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    // The layout makes the label a child of the window, which deletes it.
    layout->addWidget(new QLabel(QStringLiteral("The odds of the sheet will show here.")));
    window->setWindowTitle(QStringLiteral("Tarvex Odds"));
    window->resize(360, 240);
    return window;
}

}  // namespace

void OpenOddsWindow(ViewMenu& menu, bool /*checked*/) {
    menu.ShowCompanion("odds", MakeOddsWindow);
}
