#pragma once

#include "shell/FrontEnd.h"
#include "shell/qt/QtForm.h"
#include "shell/qt/speech/SpeechWorker.h"

#include <QString>

#include <functional>
#include <memory>

class FrameWindow;
class KeyboardTableFilter;
class MessageBoxes;
class GroupSize;
class QtHand;
class ScreenReaderNotes;
class Settings;
class SessionKeeper;
class SoundPlayer;
class SpeechBackend;
class SpokenResults;
class TargetLine;
class ViewMenu;

// The application's front end on Qt Widgets: the real clock, the frame window with its menu and
// keyboard table, the view's form on real widgets, modal boxes and sounds.
class QtFrontEnd : public FrontEnd {
public:
    // Real message boxes and sounds, and the user's settings file (Settings::DefaultFile).
    QtFrontEnd();
    // Boxes and sounds through the given seams, and no settings file unless SetSettingsFile
    // names one (tests).
    QtFrontEnd(MessageBoxes& messageBoxes, std::function<void(const QString&)> playSound);
    ~QtFrontEnd() override;
    QtFrontEnd(const QtFrontEnd&) = delete;
    QtFrontEnd& operator=(const QtFrontEnd&) = delete;

    void Enable3dControlsStatic() override;
    std::uint32_t CurrentTimeSeconds() override;
    CForm& CreateFrameWindow(CMainFrame& frame, const CREATESTRUCT& cs, CTarvexView& view) override;
    void ShowFrame() override;
    void Quit() override;

    // nullptr until CreateFrameWindow has run.
    FrameWindow* Window() const { return m_window.get(); }
    QtForm* Form() const { return m_form.get(); }
    ViewMenu* GetViewMenu() const { return m_viewMenu.get(); }
    ScreenReaderNotes* Notes() const { return m_notes.get(); }
    SpokenResults* Speech() const { return m_speech.get(); }
    // nullptr without a settings file.
    Settings* GetSettings() const { return m_settings.get(); }

    // What is remembered in `file` (empty: nothing is); before CreateFrameWindow.
    void SetSettingsFile(QString file) { m_settingsFile = std::move(file); }

    SessionKeeper* Sessions() const { return m_sessions.get(); }

    // Speech through the given seam instead of the module, within the given bounds (tests);
    // before CreateFrameWindow.
    void SetSpeechLoader(std::function<std::unique_ptr<SpeechBackend>(QString&)> loader,
                         SpeechBounds bounds = {}) {
        m_speechLoader = std::move(loader);
        m_speechBounds = bounds;
    }

private:
    // Each new roll's summary goes to the screen readers' status line and, when on, to speech.
    class RollAnnouncer;

    std::unique_ptr<MessageBoxes> m_ownBoxes;
    QString m_settingsFile;
    // Outlives the windows, which tell it of their end.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<SoundPlayer> m_sounds;
    std::unique_ptr<QtHand> m_hand;
    std::unique_ptr<GroupSize> m_groupSize;
    FormOutputs m_outputs;
    std::unique_ptr<FrameWindow> m_window;
    std::unique_ptr<QtForm> m_form;
    std::unique_ptr<KeyboardTableFilter> m_keys;
    std::unique_ptr<ViewMenu> m_viewMenu;
    std::unique_ptr<ScreenReaderNotes> m_notes;
    std::function<std::unique_ptr<SpeechBackend>(QString&)> m_speechLoader;
    SpeechBounds m_speechBounds;
    std::unique_ptr<SpokenResults> m_speech;
    std::unique_ptr<SessionKeeper> m_sessions;
    std::unique_ptr<RollAnnouncer> m_announcer;
    std::unique_ptr<TargetLine> m_targetLine;
};
