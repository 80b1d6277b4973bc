#include "resources/Templates.h"
#include "sheet/MemoryForm.h"
#include "shell/FrontEnd.h"
#include "shell/TarvexApp.h"
#include "view/TarvexView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A front end that notes what the application asks of it, in order.
class RecordingFrontEnd final : public FrontEnd {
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
    RecordingFrontEnd frontEnd;
    CTarvexApp app(frontEnd);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(frontEnd.calls,
              (std::vector<std::string>{"Enable3dControlsStatic", "CurrentTimeSeconds",
                                        "CreateFrameWindow", "ShowFrame"}));
}

}  // namespace
