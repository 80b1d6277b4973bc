/*
 * Puts the sheet's options and the announced results where screen readers find them. The options
 * in force become one sentence, set as tooltip and accessible description on the widget the
 * constructor is given. Other texts go out as notices, and an announced one also stays as the
 * status widget's accessible text.
 */
#include "shell/qt/ScreenReader.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "shell/qt/Accessibility.h"
#include "shell/qt/QtText.h"
#include "view/TarvexView.h"

#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

struct KnockBackOption {
    int id;
    std::int32_t CTarvexView::*field;
};
// Joins a check box to its flag by control id; a box without a row here is left out of the
// sentence even when checked.
constexpr KnockBackOption kOptions[] = {
    {IDC_KB_DOUBLE, &CTarvexView::m_bDoubleKnockback},
    {IDC_KB_MARTIAL_ARTS, &CTarvexView::m_bMartialArts},
    {IDC_KB_IN_AIR, &CTarvexView::m_bInAir},
    {IDC_KB_CLINGING, &CTarvexView::m_bClinging},
    {IDC_KB_ROLLED_WITH_PUNCH, &CTarvexView::m_bRolledWithPunch},
    {IDC_KB_UNDERWATER, &CTarvexView::m_bUnderwater},
};

}  // namespace

QString KnockBackOptionsText(const CTarvexView& view) {
    // Top to bottom, as the dialog lays them out.
    std::vector<const ControlTemplate*> boxes;
    for (const ControlTemplate& control : KnockBackTemplate().controls) {
        if (control.kind == ControlKind::CheckBox) {
            boxes.push_back(&control);
        }
    }
    // Stable, so boxes on one line keep their template order: y values 30, 10, 10 give the two at
    // 10 as they stood, then the 30.
    std::stable_sort(
        boxes.begin(), boxes.end(),
        [](const ControlTemplate* a, const ControlTemplate* b) { return a->y < b->y; });
    QStringList inForce;
    for (const ControlTemplate* box : boxes) {
        const auto option =
            std::find_if(std::begin(kOptions), std::end(kOptions),
                         [box](const KnockBackOption& o) { return o.id == box->id; });
        if (option != std::end(kOptions) && view.*(option->field) != 0) {
            inForce << ToQString(box->caption).trimmed();
        }
    }
    return QStringLiteral("Knock back options in force: ") +
           (inForce.isEmpty() ? QStringLiteral("none") : inForce.join(QStringLiteral(", ")));
}

ScreenReaderNotes::ScreenReaderNotes(QWidget& window, QWidget* kbOptions)
    : m_status(new QWidget), m_kbOptions(kbOptions) {
    // Told what it is before the toolkit makes its accessible interface.
    SetAccessibleText(*m_status, AccessibleText::Status, QString());
    m_status->setParent(&window);
    m_status->setObjectName(QStringLiteral("RollSummary"));
    m_status->setFocusPolicy(Qt::NoFocus);
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown, so that readers take it for a live part of the window, but one pixel behind the
    // menu bar, where nobody sees it.
    m_status->setGeometry(0, 0, 1, 1);
    m_status->lower();

    m_notice = MakeNotice(*m_status, QStringLiteral("RollNotice"));
}

ScreenReaderNotes::~ScreenReaderNotes() {
    // The window, as parent, may have deleted the widget already; the pointer is then null and the
    // delete does nothing.
    delete m_status.data();
}

void ScreenReaderNotes::Update(const CTarvexView& view) {
    const QString options = KnockBackOptionsText(view);
    // Runs after every sheet change, so an unchanged sentence stops here and the widget's
    // description is not set again.
    if (!m_kbOptions || options == m_shownOptions) {
        return;
    }
    m_shownOptions = options;
    m_kbOptions->setToolTip(options);
    m_kbOptions->setAccessibleDescription(options);
}

// Leaves the status text alone, so what was last announced can still be read there.
void ScreenReaderNotes::Tell(const QString& text) {
    if (m_notice && !text.isEmpty()) {
        Notify(*m_notice, text);
    }
}

void ScreenReaderNotes::Announce(const QString& summary) {
    if (m_status) {
        SetAccessibleText(*m_status, AccessibleText::Status, summary);
    }
    if (m_notice) {
        Notify(*m_notice, summary);
    }
}
