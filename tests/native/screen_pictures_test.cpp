#include <limits>
#include <utility>
#include <vector>

#include "asset_file.h"
#include "program/pass.h"
#include "program_fixture.h"
#include "screen/pictures.h"

namespace glimmerfen {
namespace {

struct ScaleCase {
  std::int32_t value;
  double level;
  rt::Colour colour;
};

class ScaleColourTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleColourTest, ScalesEachChannelRoundingHalvesToEven) {
  EXPECT_EQ(ScaleColour(GetParam().value, GetParam().level), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Colours, ScaleColourTest,
                         ::testing::Values(ScaleCase{0x00FFFFFF, 1.0, 0xFFFFFF},
                                           ScaleCase{0x7F123456, 1.0, 0x123456},   // high bits dropped
                                           ScaleCase{0x00FFFFFF, 0.01, 0x030303},  // 2.55 -> 3
                                           ScaleCase{0x00050301, 0.5, 0x020200},   // 0.5 -> 0, 1.5 -> 2, 2.5 -> 2
                                           ScaleCase{0x01000000, 0.7, 0x000000},   // black that is drawn
                                           ScaleCase{0x00804020, 0.25, 0x201008}));

class PicturesTest : public ProgramTest {
 protected:
  void SetUp() override {
    CreateWindow();
    CreatePictureTables(p);
    LoadPixelPictures(p);
    MeasureView(p);
    SetUpPictureAnimation(p);
  }
  // The picture steps of one pass, without the rest of the front screen.
  void PicturePass() {
    MeasureView(p);
    MovePictureHeads(p);
    if (p.pictureFade.level > 0) DrawPixelPictures(p);
    // Velocities come after the move, so a velocity computed here is first applied by
    // MovePictureHeads in the next pass.
    UpdateSlideVelocities(p);
    AdvancePictureFade(p);
  }
};

TEST_F(PicturesTest, LoadTakesEveryValueAndMarksZeroAndNegativeAsNotDrawn) {
  const std::string data = ReadAsset("binpics.bin");
  // 93,152 is four bytes for each of 312 * 64 + 83 * 40 values.
  ASSERT_EQ(data.size(), 93152u);
  int zeroOrLess = 0;
  for (std::size_t i = 0; i < 23288; ++i) {
    std::uint32_t u = 0;
    // The bytes are joined from the highest offset down because the file is little-endian. The
    // cast to unsigned char keeps a byte above 127 from spreading its sign over the higher bits.
    for (int b = 3; b >= 0; --b) u = (u << 8) | static_cast<unsigned char>(data[i * 4 + b]);
    const auto v = static_cast<std::int32_t>(u);
    const bool title = i < 19968;
    // The start picture counts from 0 again, and both pictures lie row by row: value 20,051 gives
    // k = 83, which is column 0 of row 1.
    const std::size_t k = title ? i : i - 19968;
    const int columns = title ? 312 : 83;
    const PixelPicture& pic = title ? p.TitlePicture : p.StartPicture;
    const std::int32_t stored = pic.At(static_cast<int>(k % columns), static_cast<int>(k / columns));
    ASSERT_EQ(stored, v > 0 ? v : -1) << "value " << i;
    zeroOrLess += v <= 0;
  }
  EXPECT_GT(zeroOrLess, 0);
}

TEST_F(PicturesTest, TheFirstPassDrawsNothingAndTheSecondDrawsBothPictures) {
  PicturePass();
  EXPECT_EQ(host.pointsDrawn(), 0);
  EXPECT_EQ(p.TitlePicture.ColumnOffsets[0], 200);  // no velocity yet
  EXPECT_EQ(p.pictureFade.level, 0.01);
  PicturePass();
  EXPECT_EQ(host.linesDrawn(), 64 + 83);
  long drawable = 0;
  for (std::int32_t v : p.TitlePicture.points) drawable += v != -1;
  for (std::int32_t v : p.StartPicture.points) drawable += v != -1;
  EXPECT_EQ(host.pointsDrawn(), drawable);
}

TEST_F(PicturesTest, EveryDrawnPassBlanksTheFixedLines) {
  PicturePass();
  rt::Form& form = *p.ui.frm1;
  form.SetDrawColour(0xFFFFFF);
  form.Line(0, 63, 799, 63);
  form.Line(82, 0, 82, 599);
  PicturePass();
  for (int x : {0, 400, 799}) EXPECT_EQ(host.canvas().ColourAt(x, 63), 0u) << x;
  for (int y : {0, 300, 599}) EXPECT_EQ(host.canvas().ColourAt(82, y), 0u) << y;
}

TEST_F(PicturesTest, TheTitleUnrollsOneRowPerDrawnPass) {
  // A title whose column 0 holds a distinct colour per row: after the k-th
  // drawn pass (head held at y 500), rows 0..k-2 stand at 500 + r and the
  // line y = 499 + k shows row k - 1.
  for (auto& v : p.TitlePicture.points) v = -1;
  for (int r = 0; r < 64; ++r) p.TitlePicture.At(0, r) = 0x000100 * (r + 1) + 0x10;
  p.TitlePicture.targetX = 200;  // hold the head still at (200, 500)
  PicturePass();
  // Full level leaves the colours unscaled and step 0 holds it there, so the canvas can be
  // compared with the stored values: pass 1 shows 0x110 at y 500, pass 64 shows 0x4010 at y 563.
  p.pictureFade.level = 1;
  p.pictureFade.step = 0;
  for (int k = 1; k <= 64; ++k) {
    PicturePass();
    const rt::Colour onLine = host.canvas().ColourAt(200, 499 + k);
    EXPECT_EQ(onLine, static_cast<rt::Colour>(0x000100 * k + 0x10)) << "pass " << k;
  }
  for (int r = 0; r < 64; ++r) EXPECT_EQ(p.TitlePicture.RowOffsets[r] + r, 500 + r) << r;
}

TEST_F(PicturesTest, HeadsEaseATenthOfTheWayFromThePassBefore) {
  p.TitlePicture.targetX = 300;  // head at 200
  PicturePass();                 // velocity (300 - 200) / 10
  EXPECT_EQ(p.TitlePicture.velocityX, 10);
  // The head now moves by the 10 left from the pass before, to 210, and the new velocity is (300 -
  // 210) / 10 = 9.
  PicturePass();
  EXPECT_EQ(p.TitlePicture.ColumnOffsets[0], 210);
  EXPECT_EQ(p.TitlePicture.velocityX, 9);
}

TEST_F(PicturesTest, DrawingFarOutsideOrOnANullAreaIsClipped) {
  // None of these values fits a 32-bit int, so converting one straight to a pixel position would
  // be undefined behaviour.
  const double far[] = {-1e300, -4e9, 1e15, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()};
  p.pictureFade.level = 1;
  for (double x : far) {
    p.StartPicture.ColumnOffsets[0] = x;
    p.TitlePicture.RowOffsets[0] = x;
    EXPECT_NO_FATAL_FAILURE(DrawPixelPictures(p));
  }
  host.SetDrawingArea(0, 0);
  MeasureView(p);
  EXPECT_EQ(p.ViewWidth, 0);
  EXPECT_NO_FATAL_FAILURE(DrawPixelPictures(p));
}

// ---- How the offsets ripple while a picture is drawn ------------------------------

// One point of one picture, nothing else in either picture to draw. Every
// offset of that picture stands at `settled` (the head's too) before the
// first drawn pass; before drawn pass n the head is put at heads[n], and the
// point must land at drawnAt[n], nowhere else.
struct RippleCase {
  RippleCase(const char* n, bool t, int column, int row, double x, double y, std::vector<std::pair<double, double>> h,
             std::vector<std::pair<int, int>> at)
      : name(n), title(t), c(column), r(row), settledX(x), settledY(y), heads(std::move(h)), drawnAt(std::move(at)) {}
  const char* name;
  bool title;  // else the start picture
  int c, r;
  double settledX, settledY;
  std::vector<std::pair<double, double>> heads;
  std::vector<std::pair<int, int>> drawnAt;
};
void PrintTo(const RippleCase& c, std::ostream* os) { *os << c.name; }

class RippleTest : public PicturesTest, public ::testing::WithParamInterface<RippleCase> {};

TEST_P(RippleTest, EachPointTakesTheOffsetsThatHaveReachedIt) {
  const RippleCase& c = GetParam();
  ASSERT_EQ(c.heads.size(), c.drawnAt.size());
  for (auto& v : p.TitlePicture.points) v = -1;
  for (auto& v : p.StartPicture.points) v = -1;
  PixelPicture& picture = c.title ? p.TitlePicture : p.StartPicture;
  for (int i = 0; i < picture.columns; ++i) picture.ColumnOffsets[i] = c.settledX;
  for (int i = 0; i < picture.rows; ++i) picture.RowOffsets[i] = c.settledY;
  p.pictureFade.level = 1;
  const rt::Canvas& canvas = host.canvas();
  for (std::size_t n = 0; n < c.heads.size(); ++n) {
    const auto colour = static_cast<rt::Colour>(0x204060 + n);  // this pass's alone
    picture.At(c.c, c.r) = static_cast<std::int32_t>(colour);
    picture.ColumnOffsets[0] = c.heads[n].first;
    picture.RowOffsets[0] = c.heads[n].second;
    DrawPixelPictures(p);
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x)
        if (canvas.ColourAt(x, y) == colour) found.push_back({x, y});
    const std::vector<std::pair<int, int>> expected = {c.drawnAt[n]};
    EXPECT_EQ(found, expected) << "drawn pass " << n + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, RippleTest,
                         ::testing::Values(
                             // A start column takes the head's x as many drawn passes late as its
                             // index: the column's copy follows its points.
                             RippleCase("StartColumnThreeLagsTheHeadByThreePasses", false, 3, 5, 100, 300,
                                        {{110, 300}, {120, 300}, {130, 300}, {140, 300}, {150, 300}},
                                        {{103, 305}, {103, 305}, {103, 305}, {113, 305}, {123, 305}}),
                             // Start rows take the head's y in the same pass, one entry per
                             // column drawn; column 82 is the first, and its row 1 already has it.
                             RippleCase("StartRowOneTakesTheHeadAtTheFirstColumnDrawn", false, 82, 1, 100, 300,
                                        {{100, 320}, {100, 320}}, {{182, 321}, {182, 321}}),
                             // A title row takes the head's y as many drawn passes late as its
                             // index: the row's copy follows its points.
                             RippleCase("TitleRowTwoLagsTheHeadByTwoPasses", true, 5, 2, 100, 300,
                                        {{100, 310}, {100, 320}, {100, 330}, {100, 340}},
                                        {{105, 302}, {105, 302}, {105, 312}, {105, 322}}),
                             // Title columns take the head's x one entry per row drawn, each
                             // before its point: row 60, the fourth drawn, has it up to column 4.
                             RippleCase("TitleColumnFourTakesTheHeadInTheFourthRowDrawn", true, 4, 60, 100, 300,
                                        {{150, 300}, {150, 300}}, {{154, 360}, {154, 360}}),
                             RippleCase("TitleColumnFiveWaitsForTheFifthRowDrawn", true, 5, 60, 100, 300,
                                        {{150, 300}, {150, 300}}, {{105, 360}, {155, 360}})),
                         [](const ::testing::TestParamInfo<RippleCase>& info) { return std::string(info.param.name); });

struct FadeCase {
  const char* name;
  double level, step;
  double levelAfter, stepAfter;
};

class PictureFadeTest : public ProgramTest, public ::testing::WithParamInterface<FadeCase> {};

// Reaching an end exactly keeps the step. Going beyond it clamps the level and zeroes the step, as
// 1.0 + 0.5 falls back to 1.0. The values are exact in binary, so EXPECT_EQ can compare them.
TEST_P(PictureFadeTest, ClampsOnlyBeyondTheEnds) {
  p.pictureFade = {GetParam().level, GetParam().step};
  AdvancePictureFade(p);
  EXPECT_EQ(p.pictureFade.level, GetParam().levelAfter);
  EXPECT_EQ(p.pictureFade.step, GetParam().stepAfter);
}

INSTANTIATE_TEST_SUITE_P(Levels, PictureFadeTest,
                         ::testing::Values(FadeCase{"LandsOnOne", 0.5, 0.5, 1.0, 0.5},
                                           FadeCase{"PassesOne", 1.0, 0.5, 1.0, 0.0},
                                           FadeCase{"LandsOnZero", 0.5, -0.5, 0.0, -0.5},
                                           FadeCase{"PassesZero", 0.0, -0.5, 0.0, 0.0},
                                           FadeCase{"Rising", 0.25, 0.125, 0.375, 0.125}),
                         [](const ::testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, AFadeTakesOneHundredPassesEachWay) {
  p.pictureFade = {0.0, 0.01};
  int passes = 0;
  // The step becomes 0 when the level passes 1, not when it meets it. A hundred additions of 0.01
  // in floating point end slightly above 1, so the hundredth pass is the one that clamps.
  while (p.pictureFade.step != 0) {
    AdvancePictureFade(p);
    ++passes;
  }
  EXPECT_EQ(passes, 100);
  EXPECT_EQ(p.pictureFade.level, 1.0);
  p.pictureFade.step = -0.01;
  for (int i = 0; i < 99; ++i) AdvancePictureFade(p);
  EXPECT_GT(p.pictureFade.level, 0.0);  // drawn once more, almost black
  AdvancePictureFade(p);
  EXPECT_EQ(p.pictureFade.level, 0.0);
  EXPECT_EQ(p.pictureFade.step, 0.0);
}

}  // namespace
}  // namespace glimmerfen
