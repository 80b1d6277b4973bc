#pragma once

#include "sheet/MemoryForm.h"
#include "shell/MemorySheet.h"
#include "shell/TarvexApp.h"
#include "shell/qt/MessageBoxes.h"
#include "shell/qt/QtFrontEnd.h"
#include "tests/support/SheetFixture.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <Qt>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

class FrameWindow;
class SessionLogPrompts;
class SessionLogWindow;
class QAction;
class QWidget;

// gtest shows a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Message boxes answered at once, each one recorded.
struct RecordingMessageBoxes final : MessageBoxes {
    struct Shown {
        QString caption, text;
        MessageIcon icon;
    };
    std::vector<Shown> shown;
    void Show(QWidget* /*owner*/, const QString& caption, const QString& text,
              MessageIcon icon) override {
        shown.push_back({caption, text, icon});
    }
};

// Speech recorded instead of spoken: what was said and stopped, in order ("say TEXT", "stop").
// The engine runs on the speech thread; it can be made to hold there, as a hung one does.
class RecordingSpeech {
public:
    QStringList Calls() const;
    // On the speech thread: the engine's start, and each of its calls.
    void Started();
    void Record(const QString& call);
    // Before the engine starts: it holds in its start (0), or in its call number `call` (from 1,
    // after recording it), until released.
    void HoldAt(int call);
    bool Holding() const;
    void Release();

    // Empty: an engine is there; otherwise why there is none.
    QString missing;

private:
    void HoldIfAt(int call, std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    QStringList m_calls;
    int m_holdAt = -1;
    bool m_holding = false;
    bool m_releasedAll = false;
};

// The real window with a fixed clock.
class SeededQtFrontEnd final : public QtFrontEnd {
public:
    SeededQtFrontEnd(std::uint32_t seed, MessageBoxes& boxes,
                     std::function<void(const QString&)> playSound)
        : QtFrontEnd(boxes, std::move(playSound)), m_seed(seed) {}
    std::uint32_t CurrentTimeSeconds() override { return m_seed; }

private:
    std::uint32_t m_seed;
};

// The same program on the in-memory form: what the window must show for the same actions.
struct Twin {
    explicit Twin(std::uint32_t seed)
        : sheet({.clock = seed, .events = &events, .modalHost = &modal}) {}
    RecordedEvents events;
    CallbackModalHost modal;
    MemorySheet sheet;
};

// One thing a user does, to the window and to the in-memory twin alike.
struct UserAction {
    enum class Kind { Click, Key, Menu } kind;
    int id = 0;  // the control clicked or the menu command
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // The key as the keyboard table names it, for the twin.
    int virtualKey = 0;
    std::uint8_t virtualModifiers = 0;
};
UserAction Click(int id);
UserAction Menu(int command);
UserAction Key(Qt::Key key, Qt::KeyboardModifiers modifiers, int virtualKey,
               std::uint8_t virtualModifiers);

// The window built in-process as the program builds it, beside its in-memory twin started
// with the same seed.
class WindowFixture : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSeed = 20240611;

    void SetUp() override;
    void TearDown() override;
    // The boxes the window shows its messages through: recorded unless a test wants real ones.
    virtual MessageBoxes& Boxes() { return m_boxes; }
    // Before SetUp: no speech engine, for this reason.
    void WithoutSpeech(const QString& reason) { m_speech->missing = reason; }
    // Before SetUp: the bounds the speech engine is held to.
    void WithSpeechBounds(SpeechBounds bounds) { m_speechBounds = bounds; }

    // The settings file, in a folder of this test's own that stands for $XDG_CONFIG_HOME (set to
    // it from the fixture's start): a test may write it before SetUp.
    QString SettingsFile() const;
    // The window closed as a user closes it, its front end ended and a new one started, as the
    // next run of the program starts, on the same settings file. The twin goes on as it was.
    void Restart();

    FrameWindow& Window() const;
    CTarvexView& View() const { return *m_app->View(); }
    CTarvexView& TwinView() const { return m_twin->sheet.View(); }
    MemoryForm& TwinForm() const { return m_twin->sheet.Form(); }

    // The form's control by its IDC_ name; fails the test when there is none.
    QWidget* Control(int id) const;
    template <class T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }
    QAction* MenuAction(int command) const;
    // The Session Log window as its key F3 shows it, asking `prompts` when given; nullptr when
    // none shows.
    SessionLogWindow* OpenSessionLog(SessionLogPrompts* prompts = nullptr) const;
    // Lets every drop-down make its items, as it does when it first opens.
    void OpenEveryMenu() const;

    // What the window shows of a control, as text in UTF-8 ("" for a list).
    std::string ShownText(int id) const;
    std::vector<std::string> ShownRows(int id) const;

    // The action on the window only, or on the twin only.
    void OnWindow(const UserAction& action);
    void OnTwin(const UserAction& action);
    // The action on both, then a comparison of everything the two show.
    void Both(const UserAction& action);
    // Every numbered control's text, check state, enabled state and rows, the view's fields,
    // the sounds and the message boxes, window against twin.
    void ExpectSameAsTwin(const std::string& when);

    // Runs `drive` on the modal window that the next action opens, as soon as it shows.
    // A window the callback leaves open is rejected, and the test fails.
    void WhenModalOpens(std::function<void(QWidget&)> drive);
    // True when a modal window opened and the callback ran, since the last WhenModalOpens.
    bool ModalWasDriven() const { return *m_modalDriven; }

    // Before the front end, which it outlives.
    QTemporaryDir m_config;
    RecordingMessageBoxes m_boxes;
    std::shared_ptr<RecordingSpeech> m_speech = std::make_shared<RecordingSpeech>();
    SpeechBounds m_speechBounds;
    QStringList m_sounds;
    std::unique_ptr<SeededQtFrontEnd> m_frontEnd;
    std::unique_ptr<CTarvexApp> m_app;
    std::unique_ptr<Twin> m_twin;
    std::shared_ptr<bool> m_modalDriven = std::make_shared<bool>(false);

private:
    void StartWindow();
};

// Each showing of a widget, with the name readers then read on it: readers speak a notice as it
// shows. The toolkit tells a reader's bridge of a widget that shows as it shows; off screen there
// is no bridge to tell.
class Showings final : public QObject {
public:
    explicit Showings(QWidget& widget);
    ~Showings() override;
    Showings(const Showings&) = delete;
    Showings& operator=(const Showings&) = delete;

    QStringList names;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_widget;
};

// The widgets of the form's controls: the surface's own, and those of the group boxes on it.
std::vector<QWidget*> FormControls(const QWidget& surface);

// Every caption shows whole on its control, and every control lies inside its window.
void ExpectNothingClipped(const QWidget& surface, const QWidget& window);

// The name of a control of a form (the main form unless told), as its widget carries it.
QString ControlName(int id, const DialogTemplate& dialogTemplate = TarvexFormTemplate());
