#include "resources/Templates.h"
#include "sheet/MemoryForm.h"
#include "sheet/TarvexView.h"
#include "shell/Platform.h"
#include "shell/TarvexApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A platform that notes what the application asks of it, in order.
class RecordingPlatform final : public Platform {
public:
    void Enable3dControlsStatic() override { calls.emplace_back("Enable3dControlsStatic"); }
    std::uint32_t CurrentTimeSeconds() override {
        calls.emplace_back("CurrentTimeSeconds");
        return 7;
    }
    CForm& CreateFrameWindow(CMainFrame&, const CREATESTRUCT&, CTarvexView& view) override {
        calls.emplace_back("CreateFrameWindow");
        m_form.SetTarget(&view);
        return m_form;
    }
    void ShowFrame() override { calls.emplace_back("ShowFrame"); }
    void Quit() override { calls.emplace_back("Quit"); }

    std::vector<std::string> calls;

private:
    MemoryForm m_form{TarvexFormTemplate()};
};

// The look comes first, so that every window made afterwards has it; the dice are seeded before
// any window exists.
TEST(StartUp, EnablesTheLookThenSeedsTheDiceThenMakesAndShowsTheFrame) {
    RecordingPlatform platform;
    CTarvexApp app(platform);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{"Enable3dControlsStatic", "CurrentTimeSeconds",
                                        "CreateFrameWindow", "ShowFrame"}));
}

}  // namespace
