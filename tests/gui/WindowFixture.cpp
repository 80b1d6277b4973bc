/*
 * Drives the program's window with synthetic mouse, key and menu input, and a twin sheet without
 * Qt widgets started from the same seed, then compares the two. A UserAction describes one input;
 * Both gives it to the window and then to the twin, and ExpectSameAsTwin checks controls, view
 * fields, sounds and message boxes. SetUp builds the twin and then the window, whose settings
 * folder, sounds and speech engine belong to the test. RecordingSpeech logs the speech calls and
 * can block the engine at a chosen one. The remaining helpers drive modal windows, collect
 * accessible names as a widget appears and check that captions fit.
 */
#include "tests/gui/WindowFixture.h"

#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "sheet/Text.h"
#include "shell/MainFrame.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/Settings.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/sessionlog/SessionLogWindow.h"
#include "shell/qt/speech/SpeechBackend.h"
#include "view/TarvexView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

namespace {

// How long an action may take to open its modal window, and how often the test looks for it.
constexpr int kModalOpensWithinMs = 5000;
// At this interval the limit above allows about 500 looks before the test fails.
constexpr int kModalPollMs = 10;

std::string Utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

UserAction Click(int id) {
    return {UserAction::Kind::Click, id};
}
UserAction Menu(int command) {
    return {UserAction::Kind::Menu, command};
}
// Carries the same key twice: Qt's code for the window and the virtual-key code for the twin. The
// two must agree, as Qt::Key_R with ControlModifier goes with 'R' and keymod::Control, or the two
// sides get different input.
UserAction Key(Qt::Key key, Qt::KeyboardModifiers modifiers, int virtualKey,
               std::uint8_t virtualModifiers) {
    return {UserAction::Kind::Key, 0, key, modifiers, virtualKey, virtualModifiers};
}

// The widget of a control has this name as its object name, which is how Control finds it. The
// length is passed along with the characters, and an id the template lacks gives an empty string.
QString ControlName(int id, const DialogTemplate& dialogTemplate) {
    const FormModel model(dialogTemplate);
    const ControlTemplate* control = model.FindControl(id);
    return control ? QString::fromLatin1(control->name.data(),
                                         static_cast<qsizetype>(control->name.size()))
                   : QString();
}

namespace {

// Keeps nothing itself: every call goes as one line into the shared record, so Say("Hit") adds
// "say Hit" and Stop adds "stop". Both count as calls for HoldAt, and both can block.
class RecordingSpeechBackend final : public SpeechBackend {
public:
    explicit RecordingSpeechBackend(std::shared_ptr<RecordingSpeech> record)
        : m_record(std::move(record)) {}
    QString Engine() const override { return QStringLiteral("recording"); }
    void Say(const QString& text) override { m_record->Record(QStringLiteral("say ") + text); }
    void Stop() override { m_record->Record(QStringLiteral("stop")); }

private:
    std::shared_ptr<RecordingSpeech> m_record;
};

}  // namespace

// Returns a copy made under the lock, so a test can look through it while the engine goes on
// adding calls.
QStringList RecordingSpeech::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// Loading the engine is call 0, before anything is recorded. HoldAt(0) therefore blocks the load
// itself.
void RecordingSpeech::Started() {
    std::unique_lock lock(m_mutex);
    HoldIfAt(0, lock);
}

// The call is stored before the hold is considered, so a test sees the call that blocks. With
// HoldAt(2), the second call makes the size 2, appears in Calls() and then waits.
void RecordingSpeech::Record(const QString& call) {
    std::unique_lock lock(m_mutex);
    m_calls << call;
    HoldIfAt(static_cast<int>(m_calls.size()), lock);
}

// Must be set before the call in question arrives: the number is compared only as a call comes in,
// and the count of calls only grows.
void RecordingSpeech::HoldAt(int call) {
    std::lock_guard lock(m_mutex);
    m_holdAt = call;
}

// True only while a call is blocked, so a test can wait for this before it acts on a busy engine.
bool RecordingSpeech::Holding() const {
    std::lock_guard lock(m_mutex);
    return m_holding;
}

// The flag stays set, so a release that comes before the hold is not lost, and a later call at the
// held number passes straight through.
void RecordingSpeech::Release() {
    std::lock_guard lock(m_mutex);
    m_releasedAll = true;
    m_released.notify_all();
}

// The caller passes its own lock because the wait gives up the mutex while it blocks. Without
// that, Calls, Holding and Release would block too, and nothing could end the hold. The predicate
// also covers spurious wakeups.
void RecordingSpeech::HoldIfAt(int call, std::unique_lock<std::mutex>& lock) {
    if (call != m_holdAt) {
        return;
    }
    m_holding = true;
    m_released.wait(lock, [this] { return m_releasedAll; });
    m_holding = false;
}

// A fatal failure here, or in StartWindow, keeps the test body from running, so tests may take the
// window and the twin as present.
void WindowFixture::SetUp() {
    m_twin = std::make_unique<Twin>(kSeed);
    ASSERT_TRUE(m_twin->sheet.Started());
    // The window starts last, so that its view is the main window between actions.
    StartWindow();
}

QString WindowFixture::SettingsFile() const {
    return m_config.filePath(QStringLiteral("tarvex/tarvex.conf"));
}

// Closes the window first, then drops the application before the front end it was built on. The
// settings folder stays, so the new window starts with what the old one left there. The twin is
// not restarted and keeps its state.
void WindowFixture::Restart() {
    Window().close();
    m_app.reset();
    m_frontEnd.reset();
    StartWindow();
}

// The front end must have its settings file and speech loader before InitInstance runs. An ASSERT
// that fails here leaves only this function, so a test calling Restart goes on unless it checks
// for fatal failures itself.
void WindowFixture::StartWindow() {
    m_frontEnd = std::make_unique<SeededQtFrontEnd>(
        kSeed, Boxes(), [this](const QString& fileName) { m_sounds << fileName; });
    // Where the program looks, never the user's own.
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    m_frontEnd->SetSettingsFile(Settings::DefaultFile());
    // The loader holds its own share of the record, and so does each backend it makes, so the
    // record outlives the fixture if an engine is still running.
    m_frontEnd->SetSpeechLoader(
        [speech = m_speech](QString& whyNot) -> std::unique_ptr<SpeechBackend> {
            // Comes before the check for a missing engine, so a test can hold a load that is going
            // to fail as well as one that succeeds.
            speech->Started();
            // A text in this field makes the load fail, with that text as the reason.
            if (!speech->missing.isEmpty()) {
                whyNot = speech->missing;
                return nullptr;
            }
            return std::make_unique<RecordingSpeechBackend>(speech);
        },
        m_speechBounds);
    m_app = std::make_unique<CTarvexApp>(*m_frontEnd);
    ASSERT_TRUE(m_app->InitInstance());
    ASSERT_NE(m_frontEnd->Window(), nullptr);
    m_frontEnd->Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frontEnd->Window()));
}

// The front end goes while an engine may still be held, so its destruction must not wait for that
// engine without a limit: the release comes only afterwards.
void WindowFixture::TearDown() {
    m_twin.reset();
    m_app.reset();
    m_frontEnd.reset();
    // A speech engine left holding ends now, on its own thread.
    m_speech->Release();
}

FrameWindow& WindowFixture::Window() const {
    return *m_frontEnd->Window();
}

// The key goes to the main window, as a user would press it. The result is null when there is no
// such companion or it has another type, so callers check it. Prompts are replaced only when some
// are given.
SessionLogWindow* WindowFixture::OpenSessionLog(SessionLogPrompts* prompts) const {
    QTest::keyClick(Window().windowHandle(), Qt::Key_F3);
    auto* log =
        dynamic_cast<SessionLogWindow*>(m_frontEnd->GetViewMenu()->Companion("session-log"));
    if (log != nullptr && prompts != nullptr) {
        log->SetPrompts(prompts);
    }
    return log;
}

// A missing control is a non-fatal failure and gives null, so a caller that uses the widget
// directly has to check it first.
QWidget* WindowFixture::Control(int id) const {
    QWidget* widget = Window().findChild<QWidget*>(ControlName(id));
    EXPECT_NE(widget, nullptr) << "no control " << id;
    return widget;
}

void WindowFixture::OpenEveryMenu() const {
    // What a drop-down sends as it opens, without the popup windows, which would take the focus
    // and the activation from the window under test.
    for (QAction* title : Window().menuBar()->actions()) {
        if (title->menu() != nullptr) {
            Q_EMIT title->menu()->aboutToShow();
        }
    }
}

// The menus are opened first, so whatever they update as they open is done before the action is
// found and triggered.
QAction* WindowFixture::MenuAction(int command) const {
    OpenEveryMenu();
    const std::string_view name = FindResourceName(command, "ID_");
    for (QAction* action : Window().findChildren<QAction*>()) {
        // Actions without an object name have an empty one. Without this test a command with no
        // resource name would match the first of them.
        if (!name.empty() &&
            action->objectName() ==
                QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))) {
            return action;
        }
    }
    ADD_FAILURE() << "no menu item for command " << command;
    return nullptr;
}

// Gives UTF-8, the form ExpectSameAsTwin converts the twin's text to. A widget of another kind,
// such as a list, gives an empty string; lists are read with ShownRows.
std::string WindowFixture::ShownText(int id) const {
    QWidget* widget = Control(id);
    if (const auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return Utf8(edit->text());
    }
    if (const auto* label = qobject_cast<QLabel*>(widget)) {
        return Utf8(label->text());
    }
    if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // A caption wrapped onto several lines reads as one.
        return Utf8(QString(button->text()).replace(u'\n', u' '));
    }
    if (const auto* group = qobject_cast<QGroupBox*>(widget)) {
        return Utf8(group->title());
    }
    return {};
}

std::vector<std::string> WindowFixture::ShownRows(int id) const {
    std::vector<std::string> rows;
    if (const auto* list = qobject_cast<QListWidget*>(Control(id))) {
        for (int i = 0; i < list->count(); ++i) {
            rows.push_back(Utf8(list->item(i)->text()));
        }
    }
    return rows;
}

// The scope makes the window's view the main window while the action runs, as OnTwin does for the
// twin's view. Both views live in one process, so each action has to name its own.
void WindowFixture::OnWindow(const UserAction& action) {
    const MainWndScope mainWnd(m_app->View());
    switch (action.kind) {
        case UserAction::Kind::Click:
            QTest::mouseClick(Control(action.id), Qt::LeftButton);
            break;
        case UserAction::Kind::Key:
            // Sent to the native window's handle and not to a widget, so Qt tries shortcuts first
            // and then the widget with the focus, as with a real key press.
            QTest::keyClick(Window().windowHandle(), action.key, action.modifiers);
            break;
        case UserAction::Kind::Menu:
            // MenuAction has already reported a missing item. Triggering a disabled action does
            // nothing, as for a user.
            if (QAction* item = MenuAction(action.id)) {
                item->trigger();
            }
            break;
    }
}

void WindowFixture::OnTwin(const UserAction& action) {
    const MainWndScope mainWnd(&TwinView());
    switch (action.kind) {
        case UserAction::Kind::Click:
            TwinForm().Click(action.id);
            break;
        case UserAction::Kind::Key:
            // A key the table lacks reaches the form, as it reaches the focused control.
            if (!m_twin->sheet.Frame().TranslateAccelerator(action.virtualKey,
                                                            action.virtualModifiers)) {
                TwinForm().PressKey(action.virtualKey, action.virtualModifiers);
            }
            break;
        case UserAction::Kind::Menu:
            m_twin->sheet.Frame().OnCmdMsg(action.id);
            break;
    }
}

// Sounds and messages pile up on each side and are compared as whole lists, so an action given to
// one side alone can make every later comparison fail.
void WindowFixture::Both(const UserAction& action) {
    OnWindow(action);
    OnTwin(action);
}

// The window holds Unicode and the twin CP1252, so the twin's strings are converted to UTF-8
// before each comparison. The traces put the caller's step and the control's name into any failure
// message.
void WindowFixture::ExpectSameAsTwin(const std::string& when) {
    SCOPED_TRACE(when);
    for (const ControlTemplate& control : TarvexFormTemplate().controls) {
        // Controls without a positive id cannot be told apart by id, so they are left out.
        if (control.id <= 0) {
            continue;
        }
        SCOPED_TRACE(std::string(control.name));
        QWidget* widget = Control(control.id);
        if (!widget) {
            continue;
        }
        EXPECT_EQ(widget->isEnabled(), TwinForm().IsEnabled(control.id));
        // A list is compared row by row, in order, and has no caption or check state to compare
        // after that.
        if (control.kind == ControlKind::ListBox) {
            EXPECT_EQ(ShownRows(control.id), [&] {
                std::vector<std::string> rows;
                for (const std::string& row : TwinForm().Rows(control.id)) {
                    rows.push_back(Cp1252ToUtf8(row));
                }
                return rows;
            }());
            continue;
        }
        EXPECT_EQ(ShownText(control.id), Cp1252ToUtf8(TwinForm().GetDlgItemText(control.id)));
        if (const auto* button = qobject_cast<QAbstractButton*>(widget);
            button && button->isCheckable()) {
            EXPECT_EQ(button->isChecked() ? 1 : 0, TwinForm().IsDlgButtonChecked(control.id));
        }
    }
    // The entries hold pointers to members, so one loop reads the same field from both views. A
    // field that is not in this table is not compared.
    for (const CTarvexView::FieldEntry& field : CTarvexView::Fields()) {
        EXPECT_EQ(View().*field.field, TwinView().*field.field) << field.name;
    }
    QStringList twinSounds;
    for (const std::string& sound : m_twin->events.sounds) {
        twinSounds << QString::fromStdString(Cp1252ToUtf8(sound));
    }
    EXPECT_EQ(m_sounds, twinSounds);
    // m_boxes holds the window's messages only when it is the object the front end was given. With
    // any other Boxes() the message comparison is skipped.
    if (&Boxes() == &m_boxes) {
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(m_boxes.shown.size(), m_twin->events.messages.size());
        for (std::size_t i = 0; i < m_boxes.shown.size(); ++i) {
            EXPECT_EQ(Utf8(m_boxes.shown[i].caption),
                      Cp1252ToUtf8(m_twin->events.messages[i].caption));
            EXPECT_EQ(Utf8(m_boxes.shown[i].text), Cp1252ToUtf8(m_twin->events.messages[i].text));
            EXPECT_EQ(m_boxes.shown[i].icon, m_twin->events.messages[i].icon);
        }
    }
}

// Call this before the action that opens the modal window: that action may not return until the
// window closes, and the timer runs in the modal window's own event loop meanwhile. The drive
// function must close the window.
void WindowFixture::WhenModalOpens(std::function<void(QWidget&)> drive) {
    *m_modalDriven = false;
    auto* poll = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, started, drive = std::move(drive), done = m_modalDriven] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!modal || !modal->isVisible()) {
                             if (started->elapsed() > kModalOpensWithinMs) {
                                 // The timer is deleted later and not at once, because this code
                                 // is running inside its own timeout signal.
                                 poll->deleteLater();
                                 poll->stop();
                                 ADD_FAILURE() << "no modal window opened";
                             }
                             return;
                         }
                         // Stopped before the drive function runs: that may process events, and a
                         // further timeout would drive the window a second time.
                         poll->stop();
                         poll->deleteLater();
                         *done = true;
                         drive(*modal);
                         // The pointer is compared before it is used, since the drive function may
                         // have closed and destroyed the window. One left open is closed here, or
                         // the call that opened it might never return.
                         if (QApplication::activeModalWidget() == modal && modal->isVisible()) {
                             ADD_FAILURE() << "the modal window was left open";
                             if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                                 dialog->reject();
                             } else {
                                 modal->close();
                             }
                         }
                     });
    poll->start(kModalPollMs);
}

namespace {

// The area a control's caption is drawn in.
int CaptionWidth(const QWidget& widget) {
    // For check boxes and radio buttons the style gives the room left beside the indicator. Other
    // buttons lose the frame on both sides: 80 wide with a frame of 2 leaves 76.
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = button->rect();
        if (qobject_cast<const QCheckBox*>(button)) {
            return button->style()
                ->subElementRect(QStyle::SE_CheckBoxContents, &option, button)
                .width();
        }
        if (qobject_cast<const QRadioButton*>(button)) {
            return button->style()
                ->subElementRect(QStyle::SE_RadioButtonContents, &option, button)
                .width();
        }
        return button->width() -
               2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    }
    return widget.width();
}

// Widgets of other kinds give an empty caption, which passes the width check, so only their
// position is tested.
QString ShownCaption(const QWidget& widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return label->text();
    }
    return {};
}

}  // namespace

// The widget is held by reference and must outlive this object, whose destructor takes the filter
// off again.
Showings::Showings(QWidget& widget) : m_widget(widget) {
    m_widget.installEventFilter(this);
}

Showings::~Showings() {
    m_widget.removeEventFilter(this);
}

// The filter runs before the widget handles the event, so the name recorded is the one set before
// showing. Each showing adds an entry, so a notice told twice appears twice. Returning false lets
// the event go on to the widget.
bool Showings::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_widget && event->type() == QEvent::Show) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&m_widget);
        EXPECT_NE(accessible, nullptr);
        names << (accessible != nullptr ? accessible->text(QAccessible::Name) : QString());
    }
    return false;
}

// Goes down only into group boxes, so the inner parts of a compound control, such as a list's
// viewport and scroll bars, are not taken for controls. A box comes before its contents.
std::vector<QWidget*> FormControls(const QWidget& surface) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : surface.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        controls.push_back(widget);
        if (qobject_cast<QGroupBox*>(widget)) {
            const std::vector<QWidget*> inside = FormControls(*widget);
            controls.insert(controls.end(), inside.begin(), inside.end());
        }
    }
    return controls;
}

// The surface must be a descendant of the window, as mapTo requires. Positions are mapped to the
// surface because a control in a group box has its geometry relative to that box.
void ExpectNothingClipped(const QWidget& surface, const QWidget& window) {
    const QRect area = QRect(surface.mapTo(&window, QPoint(0, 0)), surface.size());
    EXPECT_TRUE(window.rect().contains(area)) << "form " << area.width() << "x" << area.height();
    for (const QWidget* widget : FormControls(surface)) {
        SCOPED_TRACE(widget->objectName().toStdString() + " " +
                     ShownCaption(*widget).toStdString());
        EXPECT_TRUE(
            surface.rect().contains(QRect(widget->mapTo(&surface, QPoint(0, 0)), widget->size())));
        // A control in a group box lies inside the box.
        EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry()));
        const QFontMetrics metrics(widget->font());
        for (const QString& line : ShownCaption(*widget).split(u'\n')) {
            // A trailing blank is part of some captions and may fall off the edge unseen.
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), CaptionWidth(*widget));
        }
        // A caption with one line break counts as two lines. At a line height of 16 and a descent
        // of 4, those need 32, and a label 28 high still passes, since the last line's descent is
        // allowed to overhang.
        const int lines = static_cast<int>(ShownCaption(*widget).count(u'\n')) + 1;
        if (qobject_cast<const QLabel*>(widget) && !ShownCaption(*widget).isEmpty()) {
            EXPECT_LE(lines * metrics.height(), widget->height() + metrics.descent());
        }
    }
}
