// Measures what a settled front screen costs on this host: the window
// shown, both pictures redrawn whole on every pass the way the program
// draws them (erase lines, then every point), one yield per pass. Prints
// the passes per second and the share of one core the process used.
//   win32host_load_probe [seconds]
#include "runtime/win32/windows_api.h"

#include <cstdio>
#include <cstdlib>

#include "program/main.h"
#include "runtime/win32/win_host.h"
#include "screen/front_screen.h"
#include "screen/pictures.h"
#include "state/program.h"

namespace {

double Seconds(const FILETIME& f) {
  return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) * 1e-7;
}

double CpuSeconds() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  return Seconds(kernel) + Seconds(user);
}

// The places the front screen sends the pictures to once a player is
// listed (tmr1_Timer and LayOutFrontScreen), for the view measured now.
void AimAtSettledPlaces(glimmerfen::Program& p) {
  p.TitlePicture.targetX = p.ViewWidth / 2.0 - 156;
  p.TitlePicture.targetY = p.ViewHeight / 2.0 - 64;
  p.StartPicture.targetX = p.ViewWidth - 128;
  p.StartPicture.targetY = p.ViewHeight - 96;
}

// The pictures' steps of the program's pass.
void MoveAndDraw(glimmerfen::Program& p) {
  glimmerfen::MeasureView(p);
  AimAtSettledPlaces(p);
  glimmerfen::MovePictureHeads(p);
  glimmerfen::DrawPixelPictures(p);
  glimmerfen::UpdateSlideVelocities(p);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  win32host::WinHost host;
  glimmerfen::Program p(host);
  glimmerfen::CreatePictureTables(p);
  try {
    glimmerfen::LoadPixelPictures(p);
  } catch (const rt::Error& e) {
    std::fprintf(stderr, "could not read the pictures: %s\n", e.what());
    return 1;
  }
  p.ui = glimmerfen::BindMainWindow(host.CreateForm("frm1", {}));
  p.ui.frm1->SetVisible(true);
  glimmerfen::MeasureView(p);
  glimmerfen::SetUpPictureAnimation(p);
  p.pictureFade = {1.0, 0.0};  // faded in
  // Settled, every ripple run out, before the count starts (no yields: the
  // host paces them to the display).
  for (int i = 0; i < 1000; ++i) MoveAndDraw(p);

  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const double cpuStart = CpuSeconds();
  long passes = 0;
  double elapsed = 0;
  while (host.CurrentForm() != nullptr && elapsed < seconds) {
    MoveAndDraw(p);
    host.DoEvents();
    ++passes;
    QueryPerformanceCounter(&now);
    elapsed = static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  }
  const double cpu = CpuSeconds() - cpuStart;
  std::printf("%ld passes in %.2f s: %.1f passes/s, %.1f%% of one core\n", passes, elapsed, passes / elapsed,
              100.0 * cpu / elapsed);
  return 0;
}
