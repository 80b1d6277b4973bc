#pragma once

#include <cstdint>

class CTarvexApp;
class CTarvexView;

// Window styles the frame asks for; a front end builds its frame window from them.
enum : std::uint32_t {
    WS_BORDER = 0x00800000u,
    WS_SYSMENU = 0x00080000u,
    WS_MINIMIZEBOX = 0x00020000u,
    WS_MAXIMIZEBOX = 0x00010000u,
};

struct CREATESTRUCT {
    std::uint32_t style = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

// The main frame: fixed size, a menu and a keyboard table, the view inside. It routes the
// commands of its menu and keys to the view first, then to the application.
class CMainFrame {
public:
    CMainFrame(CTarvexApp& app, CTarvexView& view) : m_app(app), m_view(view) {}

    bool PreCreateWindow(CREATESTRUCT& cs);

    // A key of the keyboard table sends its command; false when the table lacks the key.
    bool TranslateAccelerator(int virtualKey, std::uint8_t modifiers);
    bool OnCmdMsg(int id);

    CTarvexApp& App() const { return m_app; }

private:
    CTarvexApp& m_app;
    CTarvexView& m_view;
};
