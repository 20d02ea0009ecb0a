// The station's location on the main window.
#include "Unit1.h"

#include "platform/core/NumberFormat.h"
#include "platform/gui/Controls.h"

void TForm1::ShowStationLocation() {
    // LocationName is read as Latin-1 with its explicit size, so each byte becomes one character
    // and no byte is dropped.
    Label26->setText(QString::fromLatin1(LocationName.data(), static_cast<qsizetype>(LocationName.size())));
    Label28->setText(QString::fromStdString(platform::FormatFloat("00.0000", Latitude)));
    Label30->setText(QString::fromStdString(platform::FormatFloat("00.0000", Longitude)));
}
