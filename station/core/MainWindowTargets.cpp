// The trackers that the sky explorer's target choice sets running.
#include "MainWindow.h"

void MainWindow::FollowSkyTarget(int trackerTimer) {
    platform::TTimer* trackers[] = {sunTrackerTimer, moonTrackerTimer, cygnusATrackerTimer, taurusATrackerTimer, cassiopeiaATrackerTimer, sagittariusATrackerTimer, virgoATrackerTimer, quasar3C273TrackerTimer, frb20220912ATrackerTimer, frb20201124ATrackerTimer};
    for (int i = 0; i < 10; ++i) trackers[i]->setInterval(i + 4 == trackerTimer ? 1000 : 0);
}
