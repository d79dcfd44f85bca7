// The two pixel pictures: read from ":binpics", eased towards their targets,
// drawn point by point with a ripple, faded in and out.
#pragma once

#include <cstdint>

#include "state/program.h"

namespace glimmerfen {

constexpr int kPicturesChannel = 2;

// The two pictures' tables at their sizes, to be filled by the load.
void CreatePictureTables(Program& p);
void LoadPixelPictures(Program& p);
void SetUpPictureAnimation(Program& p);
void MovePictureHeads(Program& p);
void DrawPixelPictures(Program& p);
void UpdateSlideVelocities(Program& p);
void AdvancePictureFade(Program& p);

// A channel scaled by a level and rounded to the nearest, ties to even.
std::uint32_t ScaleChannel(std::uint32_t channel, double level);

// The colour word of a picture value at a level (0 < level <= 1): each
// channel scaled and rounded to the nearest, ties to even.
rt::Colour ScaleColour(std::int32_t value, double level);

}  // namespace glimmerfen
