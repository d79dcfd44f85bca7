// The front screen: the tips in lbl1 and their fade, the measure of the
// drawing area, the layout of the list and the game path, the text colours,
// and the handlers of tmr1 and lbl1.
#pragma once

#include "state/program.h"

namespace glimmerfen {

constexpr rt::Colour kWhite = 0xFFFFFF;
constexpr rt::Colour kLightRed = 0x7F7FFF;

// The grey of a level: every channel the nearest to level * 255 (ties to
// even), reduced to 8 bits.
rt::Colour Grey(double level);

extern const char* const kTips[4];

// The set-up up to and including the first measure.
void SetUpFrontScreen(Program& p);
// The rest of the set-up, after the pictures' set-up.
void FinishFrontScreenSetUp(Program& p);

void MeasureView(Program& p);
void AdvanceTipFade(Program& p);
void LayOutFrontScreen(Program& p);
void SetTextColours(Program& p);

void tmr1_Timer(Program& p);
void lbl1_Click(Program& p);

}  // namespace glimmerfen
