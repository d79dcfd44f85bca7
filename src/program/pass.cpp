#include "program/pass.h"

#include "game/game_run.h"
#include "screen/front_screen.h"
#include "screen/pictures.h"
#include "state/attempt.h"

namespace glimmerfen {

void RunPass(Program& p) {
  // A screen step that fails ends alone: while a game runs, the pass must
  // still reach the poll that gives the profiles back.
  Attempt([&] { MeasureView(p); });                                     // 1
  MovePictureHeads(p);                                                  // 2
  if (p.pictureFade.level > 0) Attempt([&] { DrawPixelPictures(p); });  // 3
  UpdateSlideVelocities(p);                                             // 4
  AdvancePictureFade(p);                                                // 5: both levels, then
  AdvanceTipFade(p);                                                    //    their clamps
  StartTrigger(p);                                                      // 6
  if (IsSet(p.GameRunning))                                             // 7
    PollGame(p);
  else
    Attempt([&] { LayOutFrontScreen(p); });
  Attempt([&] { SetTextColours(p); });  // 8
  p.rt.DoEvents();                      // 9
}

}  // namespace glimmerfen
