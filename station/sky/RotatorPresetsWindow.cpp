/*
 * Builds the presets editor: three rows of name, azimuth and elevation edits, filled from the main
 * window's stored presets, each row with Apply and Reset buttons. Apply writes a row back through
 * applyRotatorPreset and shows the name on the sky explorer's matching User button. Reset returns
 * the stored preset to its reset state and shows "NA" and 0.0. Both write to the sky explorer's
 * buttons through its global pointer.
 */
#include "RotatorPresetsWindow.h"

#include "platform/gui/Controls.h"
#include "station/core/MainWindow.h"
#include "station/sky/SkyExplorerWindow.h"
#include "station/sky/SkyTracking.h"

#include <QPushButton>
#include <QRegularExpressionValidator>

RotatorPresetsWindow* rotatorPresetsWindow = nullptr;

RotatorPresetsWindow::RotatorPresetsWindow(QWidget* owner) : platform::TForm(QStringLiteral("RotatorPresetsWindow"), owner) {
    rotatorPresetsWindow = this;
    setCaption(QStringLiteral("Rotator User settings "));
    setDesignClientSize(489, 116);
    centreOnFirstShow();
    label(QStringLiteral("Button Text"), 70, 4);
    label(QStringLiteral("Azimuth"), 200, 4);
    label(QStringLiteral("Elevation"), 270, 4);
    // Digits and the decimal point only: what the conversion accepts.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    // Rows start at y 22 and are 30 px apart, so they stand at 22, 52 and 82.
    for (int i = 0; i < 3; ++i) {
        const int y = 22 + 30 * i;
        label(QStringLiteral("User %1").arg(i + 1), 8, y + 3);
        // Each edit starts from the stored preset, with the angles written in the general number
        // form.
        const station::RotatorPreset& p = mainWindow->RotatorPresets[static_cast<size_t>(i)];
        NameEdits[i] = edit(QString::fromLatin1(p.Name.c_str()), 70, y, 120, 21);
        AzimuthEdits[i] = edit(station::sky::generalFromSingle(p.Azimuth), 200, y, 60, 21);
        ElevationEdits[i] = edit(station::sky::generalFromSingle(p.Elevation), 270, y, 60, 21);
        AzimuthEdits[i]->setValidator(digits);
        ElevationEdits[i]->setValidator(digits);
        ApplyButtons[i] = button(QStringLiteral("Apply"), 340, y, 50, 23);
        ResetButtons[i] = button(QStringLiteral("Reset"), 394, y, 50, 23);
        // The row index is captured by value, so each row's buttons act only on their own preset.
        platform::onClick(ApplyButtons[i], [this, i] { ApplyClick(i); });
        platform::onClick(ResetButtons[i], [this, i] { ResetClick(i); });
    }
    // One tall Close button spans all three rows, from 22 to 105.
    closeButton = button(QStringLiteral("Close"), 450, 22, 34, 83);
    platform::onClick(closeButton, [this] { onCloseClicked(); });
}

RotatorPresetsWindow::~RotatorPresetsWindow() {
    if (rotatorPresetsWindow == this) rotatorPresetsWindow = nullptr;
}

void RotatorPresetsWindow::ApplyClick(int i) {
    station::RotatorPreset& p = mainWindow->RotatorPresets.at(static_cast<size_t>(i));
    // The name is taken as Latin-1, the same encoding the constructor uses to read it back.
    const std::string name = NameEdits[i]->text().toLatin1().toStdString();
    // The button shows the new name even when a number below fails.
    skyExplorerWindow->ShowPresetCaption(i, QString::fromLatin1(name.c_str()));
    // The azimuth and elevation texts are passed as typed, together with whether PstRotator was
    // last found active.
    station::sky::applyRotatorPreset(p, name, AzimuthEdits[i]->text(), ElevationEdits[i]->text(),
                                     skyExplorerWindow->PstRotatorActive == 1);
    // The User button is enabled only while PstRotator was found; otherwise it keeps its state.
    if (skyExplorerWindow->PstRotatorActive == 1) skyExplorerWindow->EnablePreset(i, true);
}

void RotatorPresetsWindow::ResetClick(int i) {
    // The stored preset is reset first. Its User button is then disabled whether or not PstRotator
    // runs.
    station::sky::resetRotatorPreset(mainWindow->RotatorPresets.at(static_cast<size_t>(i)));
    skyExplorerWindow->ShowPresetCaption(i, QStringLiteral("NA"));
    skyExplorerWindow->EnablePreset(i, false);
    NameEdits[i]->setText(QStringLiteral("NA"));
    AzimuthEdits[i]->setText(QStringLiteral("0.0"));
    ElevationEdits[i]->setText(QStringLiteral("0.0"));
}

void RotatorPresetsWindow::onCloseClicked() { Close(); }
