/*
 * Runs the application against an in-memory form instead of a window. Construction starts the
 * application, which calls back into this object for the time and for the form it draws on. Setup
 * values stand in for the clock, the dice and the form's event and dialog handlers.
 */
#include "shell/MemorySheet.h"

#include "resources/Templates.h"
#include "view/TarvexView.h"

#include <chrono>

MemorySheet::MemorySheet(const Setup& setup) : m_setup(setup) {
    m_app = m_setup.dice ? std::make_unique<CTarvexApp>(*this, *m_setup.dice)
                         : std::make_unique<CTarvexApp>(*this);
    // InitInstance calls CreateFrameWindow on the way, so m_form is filled before this returns
    // true.
    m_started = m_app->InitInstance();
}

MemorySheet::~MemorySheet() {
    // The application (and its view) goes before the form the view writes to.
    m_app.reset();
    m_form.reset();
}

std::uint32_t MemorySheet::CurrentTimeSeconds() {
    if (m_setup.clock) {
        return *m_setup.clock;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

LocalTime MemorySheet::LocalTimeNow() {
    return m_setup.localClock ? m_setup.localClock() : SystemLocalTime();
}

CForm& MemorySheet::CreateFrameWindow(CMainFrame& /*frame*/, const CREATESTRUCT& /*cs*/,
                                      CTarvexView& view) {
    m_form = std::make_unique<MemoryForm>(TarvexFormTemplate());
    m_form->SetTarget(&view);
    m_form->SetEvents(m_setup.events);
    m_form->SetModalHost(m_setup.modalHost);
    return *m_form;
}
