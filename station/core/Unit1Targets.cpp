// The trackers that the sky explorer's target choice sets running.
#include "Unit1.h"

void TForm1::FollowSkyTarget(int trackerTimer) {
    platform::TTimer* trackers[] = {Timer4, Timer5, Timer6, Timer7, Timer8, Timer9, Timer10, Timer11, Timer12, Timer13};
    for (int i = 0; i < 10; ++i) trackers[i]->setInterval(i + 4 == trackerTimer ? 1000 : 0);
}
