// One drawn pass of both pictures (23,288 point tests, 147 erase lines) at
// 1920 by 1080, written into the pixel buffer through the canvas.
#include <benchmark/benchmark.h>

#include "canvas_form.h"

#include "runtime/testhost/test_host.h"
#include "screen/front_screen.h"
#include "screen/pictures.h"
#include "screen/program.h"

namespace {

void DrawnPass(benchmark::State& state) {
  testhost::TestHost host;
  host.SetDrawingArea(1920, 1080);
  glimmerfen::Program p(host);
  bench::CanvasForm form(1920, 1080);
  p.ui.frm1 = &form;
  p.TitlePicture.Create(312, 64);
  p.StartPicture.Create(83, 40);
  glimmerfen::LoadPixelPictures(p);
  glimmerfen::MeasureView(p);
  glimmerfen::SetUpPictureAnimation(p);
  // Settled in view, half faded, so every channel is scaled.
  p.TitlePicture.targetX = 800;
  p.TitlePicture.targetY = 476;
  p.StartPicture.targetX = 1792;
  p.StartPicture.targetY = 984;
  p.pictureFade = {state.range(0) ? 0.5 : 1.0, 0.0};
  for (auto _ : state) {
    glimmerfen::MovePictureHeads(p);
    glimmerfen::DrawPixelPictures(p);
    glimmerfen::UpdateSlideVelocities(p);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawnPass)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
