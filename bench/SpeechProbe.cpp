// The program's window as its main starts it, with a thread of its own that presses keys the way
// the window system delivers them (the press queued for the window's thread, and the presser
// back only once the window has handled it) and times each key from its press to its handling.
// A press comes at its own time whether or not the window has handled the one before; one the
// window is still busy with when the next is due counts from when it was due. Built beside the
// program, so that it finds the modules and sounds the program finds.
//
//   tarvex_speech_probe rolls N GAP_MS [speak|speak-ready] [companions] [explosions]
//       Ctrl+R N times, GAP_MS apart, after Speak Results is turned on (speak), and its engine
//       has started or been given up on (speak-ready), after F2 and F3 opened the Odds and
//       Session Log windows (companions), on a sheet of 99-die killing explosions (explosions).
//       Prints "keys K max_ms X median_ms Y p99_ms Z rolls R speech on|off|unavailable
//       engine_ms E tooltip TEXT", E the time from turning speech on to its engine's start.
//   tarvex_speech_probe menu
//       Alt+V once the window is idle. Prints "menu_ms X": the press to the end of the View
//       menu's first painted frame.
//
// A window that never handles a key never lets the probe end: whoever runs it bounds its time.
#include "sheet/Resource.h"
#include "shell/TarvexApp.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtFrontEnd.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/speech/SpokenResults.h"
#include "tests/support/OwnStateFolders.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QInputDevice>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Time for what the start left to do (the first frame's flush, the idle tasks) before the keys.
constexpr int kSettleMs = 500;

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Quantile(std::vector<double> values, double quantile) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(quantile * static_cast<double>(values.size() - 1));
    return values[index];
}

// Notes the end of the first painted frame of the window, and of the View menu's.
class ProbeApplication final : public QApplication {
public:
    ProbeApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override {
        ++m_depth;
        if (event->type() == QEvent::Paint) {
            m_painted = true;
            if (receiver->objectName() == QStringLiteral("IDM_VIEW")) {
                m_menuPainting = true;
            }
        }
        const bool handled = QApplication::notify(receiver, event);
        if (--m_depth == 0) {
            if (m_painted && !m_windowPainted.load()) {
                m_windowPainted = true;
            }
            if (m_menuPainting && m_menuPaintedAt.load() == Clock::time_point{}) {
                m_menuPaintedAt = Clock::now();
            }
        }
        return handled;
    }

    bool WindowPainted() const { return m_windowPainted.load(); }
    Clock::time_point MenuPaintedAt() const { return m_menuPaintedAt.load(); }

private:
    int m_depth = 0;
    bool m_painted = false;
    bool m_menuPainting = false;
    std::atomic<bool> m_windowPainted{false};
    std::atomic<Clock::time_point> m_menuPaintedAt{Clock::time_point{}};
};

// A key pressed and released on `window` from the presser's thread; back once the window has
// handled the press.
void Press(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers);
}

struct Options {
    bool menu = false;
    int rolls = 0;
    int gapMs = 0;
    bool speak = false;
    bool speakReady = false;
    bool companions = false;
    bool explosions = false;
};

bool Parse(int argc, char** argv, Options& options) {
    if (argc >= 2 && std::strcmp(argv[1], "menu") == 0) {
        options.menu = true;
        return true;
    }
    if (argc < 4 || std::strcmp(argv[1], "rolls") != 0) {
        return false;
    }
    options.rolls = std::atoi(argv[2]);
    options.gapMs = std::atoi(argv[3]);
    for (int i = 4; i < argc; ++i) {
        options.speakReady = options.speakReady || std::strcmp(argv[i], "speak-ready") == 0;
        options.speak = options.speak || options.speakReady || std::strcmp(argv[i], "speak") == 0;
        options.companions = options.companions || std::strcmp(argv[i], "companions") == 0;
        options.explosions = options.explosions || std::strcmp(argv[i], "explosions") == 0;
    }
    return options.rolls > 0 && options.gapMs >= 0;
}

void Click(QWidget& window, const char* name) {
    if (auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name))) {
        button->click();
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    ProbeApplication application(argc, argv);
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s rolls N GAP_MS [speak|speak-ready] [companions] [explosions] "
                     "| menu\n",
                     argv[0]);
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Tarvex"));
    const OwnStateFolders state;
    QtFrontEnd frontEnd;
    CTarvexApp app(frontEnd);
    if (!app.InitInstance()) {
        return 1;
    }
    QWidget* window = frontEnd.Window();
    QWindow* handle = window->windowHandle();
    QAction* speak = frontEnd.GetViewMenu()->Action("ID_VIEW_SPEAK_RESULTS");
    if (speak == nullptr) {
        return 1;
    }

    std::thread presser;
    std::vector<double> latencies;
    double engineMs = -1;
    Clock::time_point speechOn;
    // On the window's thread, once the presser is done: the report, and the end.
    const auto report = [&] {
        if (options.menu) {
            std::printf("menu_ms %.3f\n", latencies.empty() ? -1.0 : latencies.front());
        } else {
            const char* speech = !speak->isEnabled()  ? "unavailable"
                                 : speak->isChecked() ? "on"
                                                      : "off";
            std::printf(
                "keys %zu max_ms %.3f median_ms %.3f p99_ms %.3f rolls %zu speech %s "
                "engine_ms %.0f tooltip %s\n",
                latencies.size(), Quantile(latencies, 1.0), Quantile(latencies, 0.5),
                Quantile(latencies, 0.99), app.Rolls().Size(), speech, engineMs,
                speak->toolTip().toUtf8().constData());
        }
        std::fflush(stdout);
        window->close();
    };
    const auto press = [&] {
        if (options.menu) {
            const Clock::time_point pressed = Clock::now();
            Press(handle, Qt::Key_V, Qt::AltModifier);
            while (application.MenuPaintedAt() == Clock::time_point{}) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            latencies.push_back(Ms(application.MenuPaintedAt() - pressed));
            Press(handle, Qt::Key_Escape, Qt::NoModifier);
        } else {
            if (options.companions) {
                Press(handle, Qt::Key_F2, Qt::NoModifier);
                Press(handle, Qt::Key_F3, Qt::NoModifier);
            }
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < options.rolls; ++i) {
                const Clock::time_point due = start + std::chrono::milliseconds(i * options.gapMs);
                std::this_thread::sleep_until(due);
                Press(handle, Qt::Key_R, Qt::ControlModifier);
                latencies.push_back(Ms(Clock::now() - due));
            }
        }
        QMetaObject::invokeMethod(window, report, Qt::QueuedConnection);
    };
    // Made here, not lazily by the presser's first key on its own thread.
    (void)QInputDevice::primaryKeyboard();
    // The keys start once the window has painted and settled, and the engine has started if
    // asked to wait for it.
    SpokenResults* spoken = frontEnd.Speech();
    QTimer engine;
    engine.setInterval(10);
    QObject::connect(&engine, &QTimer::timeout, window, [&] {
        if (spoken->EngineState() == SpeechWorker::State::Starting) {
            return;
        }
        engine.stop();
        engineMs = Ms(Clock::now() - speechOn);
        presser = std::thread(press);
    });
    QTimer settle;
    settle.setInterval(kSettleMs);
    QObject::connect(&settle, &QTimer::timeout, window, [&] {
        if (!application.WindowPainted()) {
            return;
        }
        // Keys reach the active window; without a window manager it must ask for the focus.
        if (!window->isActiveWindow()) {
            window->activateWindow();
            return;
        }
        settle.stop();
        if (options.explosions) {
            Click(*window, "IDC_DIGIT_9");
            Click(*window, "IDC_DIGIT_9");
            Click(*window, "IDC_KILLING_DAMAGE");
            Click(*window, "IDC_EXPLOSION");
        }
        if (options.speak) {
            speechOn = Clock::now();
            speak->trigger();
        }
        if (options.speakReady) {
            engine.start();
        } else {
            presser = std::thread(press);
        }
    });
    settle.start();
    const int exitCode = QApplication::exec();
    if (presser.joinable()) {
        presser.join();
    }
    return exitCode;
}
