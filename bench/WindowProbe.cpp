// A window that reports when its first frame is painted, how much memory it holds a while later
// (TARVEX_PROBE_IDLE_MS, a second unless told) and its size, then quits. Built twice: with
// TARVEX_PROBE_REAL it starts the program's own window exactly as the program's main does;
// without, a bare window with one button, at the size it takes for itself or at the one
// TARVEX_PROBE_SIZE gives ("WIDTH HEIGHT").
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#ifdef TARVEX_PROBE_REAL
#include "shell/qt/Startup.h"
#else
#include <QPushButton>
#endif

namespace {

long long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atoll(line.c_str() + 6);
        }
    }
    return 0;
}

// The first frame is painted when the outermost event that delivered the first paint event has
// been handled: by then every widget of the window has painted and the frame has been flushed.
class ProbeApplication final : public QApplication {
public:
    ProbeApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override {
        ++m_depth;
        if (event->type() == QEvent::Paint) {
            m_painted = true;
        }
        const bool handled = QApplication::notify(receiver, event);
        if (--m_depth == 0 && m_painted && !m_reported) {
            m_reported = true;
            m_paintedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
            const char* idle = std::getenv("TARVEX_PROBE_IDLE_MS");
            QTimer::singleShot(idle != nullptr ? std::atoi(idle) : 1000, this,
                               &ProbeApplication::ReportAndQuit);
        }
        return handled;
    }

private:
    void ReportAndQuit() {
        QSize size;
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                size = window->size();
                break;
            }
        }
        std::printf("painted %lld resident %lld size %d %d\n", m_paintedNs, ResidentKiB(),
                    size.width(), size.height());
        std::fflush(stdout);
        quit();
    }

    int m_depth = 0;
    bool m_painted = false;
    bool m_reported = false;
    long long m_paintedNs = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    ProbeApplication application(argc, argv);
#ifdef TARVEX_PROBE_REAL
    return RunTarvex(application);
#else
    QWidget window;
    QPushButton button(QStringLiteral("Roll"), &window);
    int width = 0;
    int height = 0;
    if (const char* size = std::getenv("TARVEX_PROBE_SIZE");
        size != nullptr && std::sscanf(size, "%d %d", &width, &height) == 2) {
        window.resize(width, height);
    }
    window.show();
    return QApplication::exec();
#endif
}
