// One frame of the diagnostics overlay's controls on a 1280 x 720 screen: the frame-rate toggle,
// the four-line information text with bold and coloured runs, the time-scale slider, its label and
// the errors button.
//
// - BM_EmptyFrame: a world step with nothing in it (the baseline of the two below).
// - BM_GuiOverlayFrame: the same step with the controls drawn by the engine's GUI pass (input read,
//   hit tests, text from the cache, draw commands), without a back end.
// - BM_GuiOverlayRendered: the same, drawn into the software surface (the headless back end).
// - BM_ImGuiOverlayFrame (when Debian's libimgui-dev is installed): the same controls built with Dear
//   ImGui 1.86 into its draw data, for comparison; it draws indexed triangles, which the software
//   back end cannot draw.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/test_world.h"
#include "engine/ui/gui.h"

#if ZP_HAVE_IMGUI
#include <imgui.h>
#endif

using namespace engine;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

const std::string kInfo =
    "Scene: <b>Painter</b> : 12 sec\nInter: 27 sec delay (Count 0) \nBanner: HIDDEN (Total 0 sec)\nTime: "
    "00:14<color=orange> FPS: 42</color>";

/// Draws what the overlay draws while open with one error captured.
class OverlayControls : public Behaviour {
public:
    bool open = true;
    float scale = 1.0f;

protected:
    void OnGUI() override {
        if (!styled_) {
            styled_ = true;
            button_ = GUI::skin().GetStyle("Button");
            label_ = GUI::skin().GetStyle("label");
            button_.fontSize = label_.fontSize = 21;
        }
        const Rect m{12.8f, 360, 83.2f, 43.2f};
        open = GUI::Toggle(m, open, "Hide", button_);
        GUI::Label({5, 0, 640, 360}, kInfo, label_);
        scale = GUI::HorizontalSlider({m.x + 1.1f * m.width, m.y, 3 * m.width, m.height}, scale, 0, 6,
                                      GUI::skin().horizontalScrollbar, GUI::skin().horizontalScrollbarThumb);
        GUI::Label({m.x + 1.1f * m.width, m.y - m.height, 3 * m.width, m.height}, "<b>Scale x1</b>", label_);
        (void)GUI::Button({m.x, m.yMax() + 3, 2 * m.width, m.height}, "ERRORS: 1", button_);
    }

private:
    bool styled_ = false;
    GUIStyle button_;
    GUIStyle label_;
};

void BM_EmptyFrame(benchmark::State& state) {
    TestWorld tw;
    Screen::SetSize(kWidth, kHeight);
    for (auto _ : state) tw.StepFrames(1);
}
BENCHMARK(BM_EmptyFrame);

void BM_GuiOverlayFrame(benchmark::State& state) {
    TestWorld tw;
    Screen::SetSize(kWidth, kHeight);
    GameObject::Create("Overlay")->AddComponent<OverlayControls>();
    tw.StepFrames(2);
    for (auto _ : state) tw.StepFrames(1);
    state.counters["quads"] = static_cast<double>(GUI::drawnThisFrame().size());
}
BENCHMARK(BM_GuiOverlayFrame);

void BM_GuiOverlayRendered(benchmark::State& state) {
    TestWorld tw;
    EnableRendering(tw, kWidth, kHeight);
    GameObject::Create("Overlay")->AddComponent<OverlayControls>();
    tw.StepFrames(2);
    for (auto _ : state) tw.StepFrames(1);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GuiOverlayRendered);

#if ZP_HAVE_IMGUI
void BM_ImGuiOverlayFrame(benchmark::State& state) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.DeltaTime = 1.0f / 60.0f;
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    io.Fonts->AddFontDefault();
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    bool open = true;
    float scale = 1.0f;
    int vertices = 0;
    for (auto _ : state) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
        ImGui::Begin("overlay", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoInputs);
        ImGui::TextUnformatted("Scene: Painter : 12 sec");
        ImGui::TextUnformatted("Inter: 27 sec delay (Count 0)");
        ImGui::TextUnformatted("Banner: HIDDEN (Total 0 sec)");
        ImGui::TextUnformatted("Time: 00:14");
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(1, 0.65f, 0, 1), "FPS: 42");
        ImGui::SetCursorPos(ImVec2(12.8f, 360));
        if (ImGui::Button("Hide", ImVec2(83.2f, 43.2f))) open = !open;
        ImGui::SameLine();
        ImGui::SetNextItemWidth(250);
        ImGui::SliderFloat("##scale", &scale, 0, 6);
        ImGui::SetCursorPos(ImVec2(104.3f, 316.8f));
        ImGui::TextUnformatted("Scale x1");
        ImGui::SetCursorPos(ImVec2(12.8f, 406.2f));
        (void)ImGui::Button("ERRORS: 1", ImVec2(166.4f, 43.2f));
        ImGui::End();
        ImGui::Render();
        vertices = ImGui::GetDrawData()->TotalVtxCount;
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = vertices;
    ImGui::DestroyContext();
}
BENCHMARK(BM_ImGuiOverlayFrame);
#endif

}  // namespace

BENCHMARK_MAIN();
