/*
 * Performs one frame: pictures and fades first, then the start trigger, then either the layout or
 * a look at the running game, and events last.
 */
#include "screen/pass.h"

#include "game/game_run.h"
#include "screen/front_screen.h"
#include "screen/pictures.h"

namespace glimmerfen {

void RunPass(Program& p) {
  MeasureView(p);                                // 1
  MovePictureHeads(p);                           // 2
  if (p.pictureFade.level > 0) DrawPixelPictures(p);  // 3
  // Follows the move, so new velocities take effect in the next pass.
  UpdateSlideVelocities(p);                      // 4
  AdvancePictureFade(p);                         // 5: both levels, then
  AdvanceTipFade(p);                             //    their clamps
  StartTrigger(p);                               // 6
  if (IsSet(p.GameRunning))                      // 7
    PollGame(p);
  else
    LayOutFrontScreen(p);
  SetTextColours(p);                             // 8
  p.rt.DoEvents();                               // 9
}

}  // namespace glimmerfen
