// Times one drawn pass of both pictures at 1920 by 1080 on this host, two
// ways in one run: through the canvas into the window's 32-bit DIB section
// (as the program draws), and through GDI with one SetPixelV per point and
// one MoveToEx/LineTo per erase line on a memory DC. Prints the median time
// of a pass for each and their ratio.
//   win32_draw_bench [rounds]   (each: 50 passes one way, 5 the other)
#include "runtime/win32/windows_api.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "canvas_form.h"

#include "runtime/canvas.h"
#include "runtime/win32/dib_surface.h"
#include "runtime/win32/win_host.h"
#include "screen/pictures.h"
#include "state/program.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The host's own surface: the DIB section the window shows, drawn through
// its canvas. The surface is a base so that it is made before the form.
struct DibHolder {
  DibHolder() { surface.Resize(kWidth, kHeight, 0); }
  win32host::DibSurface surface;
};

class DibForm : private DibHolder, public bench::CanvasDrawForm {
 public:
  DibForm() : CanvasDrawForm(surface.canvas(), kWidth, kHeight) {}
  bool ready() const { return surface.canvas().width() == kWidth; }
  void Finish() {}
};

// The same drawing through GDI calls, one per point or line.
class GdiForm : public bench::PassForm {
 public:
  GdiForm() : PassForm(kWidth, kHeight) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    if (dc_ != nullptr && bitmap_ != nullptr) {
      originalBitmap_ = SelectObject(dc_, bitmap_);
      PatBlt(dc_, 0, 0, kWidth, kHeight, BLACKNESS);
    }
    originalPen_ = SelectObject(dc_, GetStockObject(BLACK_PEN));
  }
  ~GdiForm() override {
    if (dc_ != nullptr) {
      SelectObject(dc_, originalPen_);
      if (pen_ != nullptr) DeleteObject(pen_);
      if (originalBitmap_ != nullptr) SelectObject(dc_, originalBitmap_);
      DeleteDC(dc_);
    }
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
  }
  GdiForm(const GdiForm&) = delete;
  GdiForm& operator=(const GdiForm&) = delete;

  bool ready() const { return dc_ != nullptr && bitmap_ != nullptr; }
  void SetDrawColour(rt::Colour colour) override { colour_ = colour & 0xFFFFFF; }
  void Point(double x, double y) override {
    long long px, py;
    if (rt::Canvas::ToPixel(x, &px) && rt::Canvas::ToPixel(y, &py) && Near(px) && Near(py))
      SetPixelV(dc_, static_cast<int>(px), static_cast<int>(py), colour_);
  }
  void Line(double x1, double y1, double x2, double y2) override {
    long long ax, ay, bx, by;
    if (!rt::Canvas::ToPixel(x1, &ax) || !rt::Canvas::ToPixel(y1, &ay) || !rt::Canvas::ToPixel(x2, &bx) ||
        !rt::Canvas::ToPixel(y2, &by) || !Near(ax) || !Near(ay) || !Near(bx) || !Near(by))
      return;
    UsePen();
    MoveToEx(dc_, static_cast<int>(ax), static_cast<int>(ay), nullptr);
    LineTo(dc_, static_cast<int>(bx), static_cast<int>(by));
    // GDI leaves out the last pixel; the canvas draws it.
    SetPixelV(dc_, static_cast<int>(bx), static_cast<int>(by), colour_);
  }
  void Finish() { GdiFlush(); }

 private:
  static bool Near(long long v) { return v > -100000 && v < 100000; }
  void UsePen() {
    if (pen_ != nullptr && penColour_ == colour_) return;
    HPEN pen = CreatePen(PS_SOLID, 1, colour_);
    SelectObject(dc_, pen);
    if (pen_ != nullptr) DeleteObject(pen_);
    pen_ = pen;
    penColour_ = colour_;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ originalBitmap_ = nullptr;
  HGDIOBJ originalPen_ = nullptr;
  HPEN pen_ = nullptr;
  COLORREF colour_ = 0;
  COLORREF penColour_ = 0;
};

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / frequency;
}

struct Timing {
  double median = 0, low = 0, high = 0;  // seconds per pass
};

// One way of drawing with a program state of its own, settled on it.
template <typename FormT>
class Subject {
 public:
  Subject(rt::Runtime& host, const glimmerfen::Program& loaded) : p_(host) {
    p_.TitlePicture = loaded.TitlePicture;
    p_.StartPicture = loaded.StartPicture;
    p_.ui.frm1 = &form_;
  }
  bool ready() const { return form_.ready(); }
  void Settle() {
    // Half faded, so that every channel is scaled.
    bench::SettleScreen(p_, 0.5);
    form_.Finish();
  }
  void Time(int count) {
    for (int i = 0; i < count; ++i) {
      const double start = Now();
      bench::DrawnPass(p_);
      form_.Finish();
      times_.push_back(Now() - start);
    }
  }
  Timing Result() {
    std::sort(times_.begin(), times_.end());
    return {times_[times_.size() / 2], times_.front(), times_.back()};
  }
  int count() const { return static_cast<int>(times_.size()); }

 private:
  glimmerfen::Program p_;
  FormT form_;
  std::vector<double> times_;
};

void Show(const char* name, const Timing& t, int count) {
  std::printf("%-28s median %9.1f us  (min %.1f, max %.1f, %d passes)\n", name, t.median * 1e6, t.low * 1e6,
              t.high * 1e6, count);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 10);

  win32host::WinHost host;
  glimmerfen::Program loaded(host);
  glimmerfen::CreatePictureTables(loaded);
  try {
    glimmerfen::LoadPixelPictures(loaded);
  } catch (const rt::Error& e) {
    std::fprintf(stderr, "could not read the pictures: %s\n", e.what());
    return 1;
  }

  Subject<DibForm> ours(host, loaded);
  Subject<GdiForm> theirs(host, loaded);
  if (!ours.ready() || !theirs.ready()) {
    std::fprintf(stderr, "could not make the %d by %d bitmaps\n", kWidth, kHeight);
    return 1;
  }
  ours.Settle();
  theirs.Settle();
  // In turns, so that both ways see the same machine: it is shared, and
  // its speed drifts over a run.
  for (int r = 0; r < rounds; ++r) {
    ours.Time(50);
    theirs.Time(5);
  }
  const Timing a = ours.Result(), b = theirs.Result();
  std::printf("one drawn pass at %d x %d, level 0.5, pictures settled in view\n", kWidth, kHeight);
  Show("canvas into the DIB section", a, ours.count());
  Show("SetPixelV/LineTo on a DC", b, theirs.count());
  std::printf("ratio (GDI / canvas)         %.1f\n", b.median / a.median);
  return 0;
}
