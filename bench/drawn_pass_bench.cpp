// One drawn pass of both pictures (23,288 point tests, 147 erase lines) at
// 1920 by 1080, settled in view, written into the pixel buffer through the
// canvas.
#include <benchmark/benchmark.h>

#include "canvas_form.h"

#include "runtime/testhost/test_host.h"
#include "screen/pictures.h"
#include "state/program.h"

namespace {

void DrawnPass(benchmark::State& state) {
  testhost::TestHost host;
  host.SetDrawingArea(1920, 1080);
  glimmerfen::Program p(host);
  bench::CanvasForm form(1920, 1080);
  p.ui.frm1 = &form;
  glimmerfen::CreatePictureTables(p);
  glimmerfen::LoadPixelPictures(p);
  // The picture level in percent: 100 in full, 50 half faded so that every
  // channel is scaled.
  bench::SettleScreen(p, state.range(0) / 100.0);
  for (auto _ : state) {
    bench::DrawnPass(p);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawnPass)->Arg(100)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
