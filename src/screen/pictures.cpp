#include "screen/pictures.h"

#include <cmath>

namespace glimmerfen {

// Levels lie in [0, 1], so the product lies in [0, 255]; the library's
// nearbyint is a slow call on 32-bit Windows and is kept only for whatever
// lies outside.
std::uint32_t ScaleChannel(std::uint32_t channel, double level) {
  const double x = channel * level;
  if (!(x >= 0 && x < 256)) return static_cast<std::uint32_t>(std::nearbyint(x));
  std::uint32_t i = static_cast<std::uint32_t>(x);  // the floor, x being >= 0
  const double rest = x - i;                        // exact at this size
  if (rest > 0.5 || (rest == 0.5 && (i & 1) != 0)) ++i;
  return i;
}

namespace {

void ReadPicture(rt::Runtime& rt, PixelPicture& picture) {
  for (int r = 0; r < picture.rows; ++r)
    for (int c = 0; c < picture.columns; ++c) {
      const std::int32_t v = rt.ReadInt32(kPicturesChannel);
      picture.At(c, r) = v > 0 ? v : -1;
    }
}

void MoveHead(PixelPicture& picture) {
  picture.ColumnOffsets[0] += picture.velocityX;
  picture.RowOffsets[0] += picture.velocityY;
}

void UpdateVelocity(PixelPicture& picture) {
  picture.velocityX = (picture.targetX - picture.ColumnOffsets[0]) / 10;
  picture.velocityY = (picture.targetY - picture.RowOffsets[0]) / 10;
}

// ScaleColour for one level, as a table of the 256 channel values: a pass
// scales some 20,000 points at one level.
class ColourScale {
 public:
  explicit ColourScale(double level) {
    for (std::uint32_t ch = 0; ch < 256; ++ch) table_[ch] = ScaleChannel(ch, level);
  }
  rt::Colour operator()(std::int32_t value) const {
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    return table_[v & 0xFF] + 256 * table_[(v >> 8) & 0xFF] + 65536 * table_[(v >> 16) & 0xFF];
  }

 private:
  std::uint32_t table_[256];
};

}  // namespace

// The drawing uses a ColourScale per pass; this is the same rule for one value.
rt::Colour ScaleColour(std::int32_t value, double level) { return ColourScale(level)(value); }

void CreatePictureTables(Program& p) {
  p.TitlePicture.Create(312, 64);
  p.StartPicture.Create(83, 40);
}

void LoadPixelPictures(Program& p) {
  p.rt.Open(kPicturesChannel, ":binpics", rt::OpenMode::Input);
  ReadPicture(p.rt, p.TitlePicture);
  ReadPicture(p.rt, p.StartPicture);
  p.rt.Close(kPicturesChannel);
}

void SetUpPictureAnimation(Program& p) {
  PixelPicture& title = p.TitlePicture;
  PixelPicture& start = p.StartPicture;
  title.targetX = p.ViewWidth / 2.0 - 156;
  title.targetY = 500;
  start.targetX = -400;
  start.targetY = 500;
  for (int c = 0; c < title.columns; ++c) title.ColumnOffsets[c] = c + 200;
  for (int r = 0; r < title.rows; ++r) title.RowOffsets[r] = 500 - r;
  for (int c = 0; c < start.columns; ++c) start.ColumnOffsets[c] = -(c + 400);
  for (int r = 0; r < start.rows; ++r) start.RowOffsets[r] = 500;
  title.velocityX = title.velocityY = 0;
  start.velocityX = start.velocityY = 0;
  p.pictureFade.level = 0;
  p.pictureFade.step = 0.01;
}

void MovePictureHeads(Program& p) {
  MoveHead(p.TitlePicture);
  MoveHead(p.StartPicture);
}

void UpdateSlideVelocities(Program& p) {
  UpdateVelocity(p.TitlePicture);
  UpdateVelocity(p.StartPicture);
}

void DrawPixelPictures(Program& p) {
  rt::Form& form = *p.ui.frm1;
  const ColourScale scale(p.pictureFade.level);

  // The title, row by row: every row passes its offset on to the next one
  // as it is drawn, so a move of the head ripples down the picture. (The
  // tables are reached through plain pointers: the form's calls cannot
  // resize them, and the compiler need not fetch them again after each.)
  const PixelPicture& title = p.TitlePicture;
  double* tc = p.TitlePicture.ColumnOffsets.data();
  double* tr = p.TitlePicture.RowOffsets.data();
  for (int r = title.rows - 1; r >= 0; --r) {
    form.SetDrawColour(0);
    const double y = r + tr[r + 1];
    form.Line(0, y, p.ViewWidth, y);
    const std::int32_t* row = title.points.data() + static_cast<std::size_t>(r) * title.columns;
    for (int c = title.columns - 1; c >= 0; --c) {
      if (c > 0) tc[c] = tc[c - 1];
      const std::int32_t v = row[c];
      if (v != -1) {
        form.SetDrawColour(scale(v));
        form.Point(c + tc[c], r + tr[r]);
      }
    }
    if (r > 0) tr[r] = tr[r - 1];
  }

  // The start picture, column by column, the roles of rows and columns
  // exchanged.
  const PixelPicture& start = p.StartPicture;
  double* sc = p.StartPicture.ColumnOffsets.data();
  double* sr = p.StartPicture.RowOffsets.data();
  for (int c = start.columns - 1; c >= 0; --c) {
    form.SetDrawColour(0);
    const double x = c + sc[c + 1];
    form.Line(x, 0, x, p.ViewHeight);
    for (int r = start.rows - 1; r >= 0; --r) {
      if (r > 0) sr[r] = sr[r - 1];
      const std::int32_t v = start.At(c, r);
      if (v != -1) {
        form.SetDrawColour(scale(v));
        form.Point(c + sc[c], r + sr[r]);
      }
    }
    if (c > 0) sc[c] = sc[c - 1];
  }
}

void AdvancePictureFade(Program& p) {
  FadeLevel& f = p.pictureFade;
  f.level += f.step;
  if (f.level > 1) {
    f.level = 1;
    f.step = 0;
  } else if (f.level < 0) {
    f.level = 0;
    f.step = 0;
  }
}

}  // namespace glimmerfen
