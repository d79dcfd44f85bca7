// Measures what a settled front screen costs on this host: the window
// shown, both pictures redrawn whole on every pass the way the program
// draws them (erase lines, then every point), one yield per pass. Prints
// the passes per second and the share of one core the process used.
//   win32host_load_probe [seconds]
#include "runtime/win32/windows_api.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/win32/win_host.h"

namespace {

double Seconds(const FILETIME& f) {
  return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) * 1e-7;
}

double CpuSeconds() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  return Seconds(kernel) + Seconds(user);
}

void DrawPicture(rt::Form* form, const std::vector<std::int32_t>& values, std::size_t first, int columns, int rows,
                 double left, double top, bool rowsOuter, int viewWidth, int viewHeight) {
  const int outer = rowsOuter ? rows : columns, inner = rowsOuter ? columns : rows;
  for (int o = outer - 1; o >= 0; --o) {
    form->SetDrawColour(0);
    if (rowsOuter) form->Line(0, top + o, viewWidth, top + o);
    else form->Line(left + o, 0, left + o, viewHeight);
    for (int i = inner - 1; i >= 0; --i) {
      const int c = rowsOuter ? i : o, r = rowsOuter ? o : i;
      const std::int32_t v = values[first + static_cast<std::size_t>(r) * columns + c];
      if (v <= 0) continue;
      form->SetDrawColour(static_cast<rt::Colour>(v) & 0xFFFFFF);
      form->Point(left + c, top + r);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  win32host::WinHost host;
  rt::FormControls c = host.CreateForm("frm1", {});
  c.frm1->SetVisible(true);
  std::vector<std::int32_t> values;
  host.Open(2, ":binpics", rt::OpenMode::Input);
  while (!host.Eof(2)) values.push_back(host.ReadInt32(2));
  host.Close(2);

  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const double cpuStart = CpuSeconds();
  long passes = 0;
  double elapsed = 0;
  while (host.CurrentForm() != nullptr && elapsed < seconds) {
    const int w = static_cast<int>(c.frm1->Width() / c.frm1->UnitsPerPixelX() + 0.5);
    const int h = static_cast<int>(c.frm1->Height() / c.frm1->UnitsPerPixelY() + 0.5);
    DrawPicture(c.frm1, values, 0, 312, 64, w / 2 - 156, h / 2 - 64, true, w, h);
    DrawPicture(c.frm1, values, 19968, 83, 40, w - 128, h - 96, false, w, h);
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
