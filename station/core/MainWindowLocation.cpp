// The station's location on the main window.
#include "MainWindow.h"

#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"

// Copies the station's stored name, latitude and longitude into the main window's three location
// labels.
void MainWindow::ShowStationLocation() {
    // The name is read as Latin-1 with its explicit length, so each byte becomes one character.
    locationNameLabel->setText(QString::fromLatin1(LocationName.data(), static_cast<qsizetype>(LocationName.size())));
    latitudeValueLabel->setText(QString::fromStdString(platform::FormatFloat("00.0000", Latitude)));
    longitudeValueLabel->setText(QString::fromStdString(platform::FormatFloat("00.0000", Longitude)));
}
