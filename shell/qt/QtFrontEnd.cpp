#include "shell/qt/QtFrontEnd.h"

#include "attacks/AttackGroup.h"
#include "log/RollRecorder.h"
#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "shell/MainFrame.h"
#include "shell/TarvexApp.h"
#include "shell/qt/DialogUnits.h"
#include "shell/qt/FormStyle.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/KeyboardTable.h"
#include "shell/qt/MessageBoxes.h"
#include "shell/qt/QtText.h"
#include "shell/qt/ScreenReader.h"
#include "shell/qt/Settings.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/attacks/QtHand.h"
#include "shell/qt/sessionlog/SessionKeeper.h"
#include "shell/qt/sound/SoundPlayer.h"
#include "shell/qt/speech/SpeechBackend.h"
#include "shell/qt/speech/SpokenResults.h"
#include "shell/qt/target/TargetDialog.h"
#include "shell/qt/target/TargetLine.h"
#include "view/TarvexView.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

QtFrontEnd::QtFrontEnd()
    : m_ownBoxes(std::make_unique<DesktopMessageBoxes>()),
      m_settingsFile(Settings::DefaultFile()),
      m_sounds(std::make_unique<SoundPlayer>()) {
    m_outputs.messageBoxes = m_ownBoxes.get();
    m_outputs.playSound = [sounds = m_sounds.get()](const QString& fileName) {
        sounds->Play(fileName);
    };
}

QtFrontEnd::QtFrontEnd(MessageBoxes& messageBoxes, std::function<void(const QString&)> playSound) {
    m_outputs.messageBoxes = &messageBoxes;
    m_outputs.playSound = std::move(playSound);
}

// Observes the log until the log or the announcer goes, whichever is first: the application, and
// its log with it, ends before the front end.
class QtFrontEnd::RollAnnouncer final : public RollLogObserver {
public:
    RollAnnouncer(RollLog& log, ScreenReaderNotes& notes, SpokenResults& speech)
        : m_log(&log), m_notes(notes), m_speech(speech) {
        m_log->AddObserver(this);
    }
    ~RollAnnouncer() override {
        if (m_log != nullptr) {
            m_log->RemoveObserver(this);
        }
    }
    RollAnnouncer(const RollAnnouncer&) = delete;
    RollAnnouncer& operator=(const RollAnnouncer&) = delete;

    void RollAdded(const RollRecord& record) override {
        if (record.group != 0) {
            // A group of attackers is told once, by its summary, after its last roll: the rolls
            // of a group all come in one turn of the event loop.
            if (std::exchange(m_group, record.group) == 0) {
                QTimer::singleShot(0, m_notes.StatusLine(), [this] { AnnounceGroup(); });
            }
            return;
        }
        const QString summary = ToQString(RollSummary(record));
        m_notes.Announce(summary);
        m_speech.Speak(summary);
    }
    void RollLogDestroyed() override { m_log = nullptr; }

private:
    void AnnounceGroup() {
        const std::uint64_t group = std::exchange(m_group, 0);
        if (m_log == nullptr) {
            return;
        }
        const QString summary =
            QString::fromStdString(GroupSummaryText(SummarizeGroup(*m_log, group)));
        m_notes.Announce(summary);
        m_speech.Speak(summary);
    }

    std::uint64_t m_group = 0;  // a group whose summary is yet to be told
    RollLog* m_log;
    ScreenReaderNotes& m_notes;
    SpokenResults& m_speech;
};

QtFrontEnd::~QtFrontEnd() {
    // The announcer speaks through the status line and speech, so it goes before them.
    m_announcer.reset();
    // The companion windows read the view and the form, so they and their menu go before them;
    // they tell readers through the notes and read the target's line.
    m_viewMenu.reset();
    m_targetLine.reset();
    // The last rolls reach the journal as the program ends; nothing is asked.
    m_sessions.reset();
    // The form goes first: the view it sends commands to may already be gone, and the window's
    // teardown moves the focus.
    if (m_keys) {
        qApp->removeEventFilter(m_keys.get());
    }
    m_keys.reset();
    m_notes.reset();
    m_form.reset();
    m_window.reset();
}

void QtFrontEnd::Enable3dControlsStatic() {
    UseFormStyle();
}

std::uint32_t QtFrontEnd::CurrentTimeSeconds() {
    return static_cast<std::uint32_t>(QDateTime::currentSecsSinceEpoch());
}

CForm& QtFrontEnd::CreateFrameWindow(CMainFrame& frame, const CREATESTRUCT& cs, CTarvexView& view) {
    const DialogTemplate* found = FindDialogTemplate(view.TemplateId());
    const DialogTemplate& formTemplate = found ? *found : TarvexFormTemplate();
    // The menu bar and the boxes share the form's font: one font to load at start-up.
    QApplication::setFont(TemplateFont(formTemplate.fontName, formTemplate.fontPoints));
    m_window = std::make_unique<FrameWindow>(frame, cs);
    m_form = std::make_unique<QtForm>(formTemplate, m_window->FormSurface(), m_outputs);
    m_form->SetTarget(&view);
    FrameWindow* window = m_window.get();
    // Every command that reaches the view ends in the recorder, whichever way it came: there the
    // sheet changed once the log has the roll.
    RollRecorder& recorder = *frame.App().Recorder();
    recorder.SetCommandEnded([window = QPointer<FrameWindow>(window)] {
        if (window) {
            window->SheetChanged().Raise();
        }
    });
    // A group's rolls come in one turn of the event loop: the form shows the last one once, so
    // that a reader hears the group's summary rather than a flood of changes it would drop.
    recorder.SetGroupHooks([form = m_form.get()] { form->HoldWidgets(); },
                           [form = m_form.get()] { form->ReleaseWidgets(); });
    // The session's rolls, for the companions and the announcer alike.
    RollLog& rolls = frame.App().Rolls();
    m_speech = std::make_unique<SpokenResults>(
        m_speechLoader ? m_speechLoader : SpokenResults::ModuleLoader(), m_speechBounds);
    if (!m_settingsFile.isEmpty()) {
        m_settings = std::make_unique<Settings>(m_settingsFile);
    }
    // The session's journal, kept while "Keep Session Logs" is on. A disk that takes nothing is
    // told once, beside the frame, and never stops the session.
    m_sessions =
        std::make_unique<SessionKeeper>(rolls, m_settings.get(), [this](const QString& text) {
            if (m_notes) {
                m_notes->Announce(text);
            }
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tarvex"), text,
                                        QMessageBox::Ok, m_window.get());
            box->setObjectName(QStringLiteral("SessionJournalOff"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::NonModal);
            box->show();
        });
    m_hand = std::make_unique<QtHand>(*m_form, frame);
    m_groupSize = std::make_unique<GroupSize>();
    m_notes = std::make_unique<ScreenReaderNotes>(*window, m_form->Widget(IDC_KB_OPTIONS));
    m_notes->Update(view);
    window->SheetChanged().Listen(*m_notes->StatusLine(),
                                  [notes = m_notes.get(), &view] { notes->Update(view); });
    m_targetLine = std::make_unique<TargetLine>(*window, recorder.Target(), rolls);
    m_viewMenu = std::make_unique<ViewMenu>(
        ViewSheet{*window, view, *m_form, window->SheetChanged(), &rolls, &recorder, m_speech.get(),
                  &recorder.Target(), m_settings.get(), m_sessions.get(), m_hand.get(), &recorder,
                  m_groupSize.get(), m_notes.get(), m_targetLine.get()});
    m_window->FitForm(m_form->PixelSize());
    m_announcer = std::make_unique<RollAnnouncer>(rolls, *m_notes, *m_speech);
    if (m_settings) {
        RememberTarget(*m_settings, recorder.Target(), *window);
    }
    m_speech->OnGivenUp([notes = m_notes.get()](const QString& why) {
        notes->Announce(QStringLiteral("Speak Results is off: ") + why);
    });
    m_keys = std::make_unique<KeyboardTableFilter>(frame, *m_window);
    qApp->installEventFilter(m_keys.get());
    return *m_form;
}

namespace {

// Runs `then` once, after the window's first frame has been painted.
class AfterFirstFrame final : public QObject {
public:
    AfterFirstFrame(QWidget& window, std::function<void()> then)
        : QObject(&window), m_then(std::move(then)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::UpdateRequest) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_then();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};

}  // namespace

void QtFrontEnd::ShowFrame() {
    if (m_window) {
        m_window->show();
        // The file is read once the window is on the screen, so that the start never waits for
        // it; the companions that were open come back a moment after the frame.
        if (m_settings) {
            new AfterFirstFrame(*m_window, [settings = m_settings.get()] { settings->Load(); });
        }
    }
}

void QtFrontEnd::Quit() {
    if (m_window) {
        m_window->close();
    }
}
