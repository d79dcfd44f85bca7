// The program-wide state: one object, created by Main, that every procedure
// works on. Names follow the program's own vocabulary.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace glimmerfen {

// The program's own flags: 0 clear, 255 set; tests read the lowest bit.
using Flag = std::uint8_t;
constexpr Flag kClear = 0;
constexpr Flag kSet = 255;
inline bool IsSet(Flag f) { return (f & 1) != 0; }

// A grid of colour values (-1: not drawn), column first, with one offset
// table entry more than it has columns or rows.
struct PixelPicture {
  int columns = 0;
  int rows = 0;
  std::vector<std::int32_t> points;  // index r * columns + c: the title is drawn row by row
  std::vector<double> ColumnOffsets;
  std::vector<double> RowOffsets;
  double targetX = 0, targetY = 0;      // SlideTarget
  double velocityX = 0, velocityY = 0;  // SlideVelocity

  void Create(int c, int r) {
    columns = c;
    rows = r;
    points.assign(static_cast<std::size_t>(c) * r, 0);
    ColumnOffsets.assign(static_cast<std::size_t>(c) + 1, 0.0);
    RowOffsets.assign(static_cast<std::size_t>(r) + 1, 0.0);
  }
  void Release() { *this = PixelPicture(); }
  std::int32_t& At(int c, int r) { return points[static_cast<std::size_t>(r) * columns + c]; }
  std::int32_t At(int c, int r) const { return points[static_cast<std::size_t>(r) * columns + c]; }
};

struct FadeLevel {
  double level = 0.0;
  double step = 0.0;
};

// The program's window and its six controls, bound by name once the window
// exists (BindMainWindow).
struct MainWindow {
  rt::Form* frm1 = nullptr;
  rt::ListBox* ListNames = nullptr;
  rt::Timer* tmr1 = nullptr;
  rt::TextControl* JKPaths = nullptr;
  rt::Button* BrowseJK = nullptr;
  rt::TextControl* lbl1 = nullptr;
  rt::Image* img1 = nullptr;
};

struct Program {
  explicit Program(rt::Runtime& runtime) : rt(runtime) {}
  rt::Runtime& rt;

  bool debugLogOpen = false;  // whether channel 1 could be opened
  std::string ConfigTag;
  std::string GameExePath;
  std::string DialogExePath;

  Flag GameRunning = kClear;
  rt::Handle GameProcess = 0;
  std::uint32_t GameExitCode = 0;

  PixelPicture TitlePicture;
  PixelPicture StartPicture;
  FadeLevel pictureFade;
  FadeLevel tipFade;

  std::array<std::string, 4> TipTexts;
  std::int32_t TipIndex = 0;
  Flag TipFadeRunning = kClear;

  std::int32_t ViewWidth = 0;
  std::int32_t ViewHeight = 0;

  MainWindow ui;  // frm1 and its controls, once the window exists
};

}  // namespace glimmerfen
