/*
 * Saves, reads back and deletes a measurement as a pair of files in one folder: a one-line caption
 * built from the receiver settings, and chart data encoded by the platform library. Saving runs
 * every check that can throw before any file is touched. It then stages both files and commits
 * them together, so a failure leaves the old pair in place. Loading and deletion find the caption
 * through CaptionFileNameOf from the listed file's name. Save errors reach callers as exceptions,
 * while load and delete problems come back as message strings.
 */
#include "MeasurementFiles.h"

#include "platform/core/Errors.h"
#include "platform/core/FileIO.h"
#include "platform/core/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace station {

int32_t systemFrequencyMhz(const MeasurementSettings& settings) {
    // The LO text is converted first, so a value that is not a whole number throws before it is
    // combined with the centre frequency.
    return systemFrequencyMhz(platform::StrToInt(settings.loText), settings.centerFrequencyHz);
}

std::string buildCaptionLine(const MeasurementSettings& settings) {
    const int32_t freqMhz = systemFrequencyMhz(settings);
    // gainPosition counts half dB and integer division truncates, so position 41 shows 20dB. The
    // sample rate is divided into millions before formatting.
    return "SARVEN HOLT    Freq=" + std::to_string(freqMhz) + "Mhz" + ", " + " gain=" +
           std::to_string(settings.gainPosition / 2) + "dB" + ", " + "MSPS=" +
           platform::FloatToStr(settings.sampleRate / 1000000.0);
}

QString captionFromBytes(std::string_view bytes) {
    // Without CR or LF the result is npos, and substr(0, npos) keeps all the bytes. A lone CR also
    // ends the line.
    const size_t end = bytes.find_first_of("\r\n");
    std::string_view line = bytes.substr(0, end);
    // The cut comes before trimming: of a 60-character line only the first 54 are kept, and blanks
    // are then trimmed from that part.
    if (line.size() > static_cast<size_t>(MaxCaptionChars)) line = line.substr(0, MaxCaptionChars);
    // Blanks and control characters go at both ends, as the class library trims.
    size_t b = 0, e = line.size();
    while (b < e && static_cast<unsigned char>(line[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(line[e - 1]) <= ' ') --e;
    line = line.substr(b, e - b);
    // Latin-1 maps every byte to one character, so no byte value can fail to convert.
    return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
}

QString readCaptionFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable caption file gives an empty caption, not an error.
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Only the first 54 characters of the first line are used.
    const QByteArray head = file.read(MaxCaptionChars);
    return captionFromBytes(std::string_view(head.constData(), static_cast<size_t>(head.size())));
}

QString CaptionFileNameOf(const QString& fileName) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the last slash, so "old.v2/Plot" gives "old.v2/Plot.capt" and a name
    // with no dot just gets ".capt" added. A caption file's own name maps to itself.
    const QString base = dot > slash ? fileName.left(dot) : fileName;
    return base + QStringLiteral(".capt");
}

std::optional<QString> saveNameProblem(const QString& name) {
    // An empty name passes this check; deleteMeasurementFiles refuses it separately.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)) ||
        name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("ERROR : \"%1\" cannot be used as a file name.\n"
                              "The name may not contain / or \\ and may not be . or ..; "
                              "the files are saved in the data folder.")
            .arg(name);
    return std::nullopt;
}

namespace {

// Stages a file; throws EFCreateError naming it when it cannot be written.
platform::StagedFile stage(const QString& path, const std::string& bytes) {
    platform::StagedFile file;
    // An empty string means the bytes were staged; any other text is the reason, and the thrown
    // error pairs it with the path.
    const std::string failure = file.stage(path.toStdString(), bytes);
    if (!failure.empty()) throw platform::EFCreateError(platform::cannotCreateText(path.toStdString(), failure));
    return file;
}

} // namespace

void saveMeasurement(const QString& folder, const QString& name, const MeasurementSettings& settings,
                     const platform::TrcChartData& chart) {
    // Built first, so a bad LO text throws before the name or folder is looked at.
    const std::string caption = buildCaptionLine(settings) + "\r\n";
    if (auto problem = saveNameProblem(name)) throw SaveNameError(problem->toStdString());
    if (!QFileInfo(folder).isDir()) throw platform::EInOutError("I/O error 3");
    const std::string chartBytes = platform::encodeChartData(chart);

    const QDir dir(folder);
    // Both files are staged before either replaces an old one, and replace
    // them all or nothing, so a failure leaves the old pair as it was.
    auto captionFile = stage(dir.filePath(name + QStringLiteral(".capt")), caption);
    auto chartFile = stage(dir.filePath(name + QStringLiteral(".noise")), chartBytes);
    // The result is empty when both files replaced their old ones; otherwise it names the file and
    // the reason.
    if (const auto failure = platform::commitAllOrNothing({&captionFile, &chartFile}))
        throw platform::EFCreateError(platform::cannotCreateText(failure->path, failure->reason));
}

LoadedMeasurement readMeasurement(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    LoadedMeasurement loaded;
    // Parse failures stay in the result's status, which LoadedMeasurement::ok checks. The caption
    // is read either way.
    loaded.chart = platform::readChartDataFile(dir.filePath(fileName).toStdString());
    loaded.caption = readCaptionFile(dir.filePath(CaptionFileNameOf(fileName)));
    return loaded;
}

QString loadFailureMessage(const QString& fileName, const platform::ChartDataParse& parse) {
    // A file that is not chart data gets its own message; other failures quote the parser's error
    // text.
    if (parse.status == platform::ChartDataStatus::NotChartData)
        return QStringLiteral("ERROR : \"%1\" is not a chart data file; nothing was loaded.").arg(fileName);
    return QStringLiteral("ERROR : \"%1\" cannot be loaded: %2; nothing was loaded.")
        .arg(fileName, QString::fromStdString(parse.error));
}

std::vector<QString> deleteMeasurementFiles(const QString& folder, const QString& fileName) {
    // The save-name check keeps deletion inside the folder. An empty name is refused because it
    // would name the folder itself.
    if (fileName.isEmpty() || saveNameProblem(fileName))
        return {QStringLiteral("ERROR : \"%1\" is not a file of the data folder.").arg(fileName)};
    const QDir dir(folder);
    std::vector<QString> failures;
    // When fileName is already a caption file, both entries name the same file; the second pass
    // finds it gone and skips it.
    for (const QString& name : {fileName, CaptionFileNameOf(fileName)}) {
        QFile file(dir.filePath(name));
        const QFileInfo info(file.fileName());
        // exists() follows links, so a link whose target is gone is still removed through
        // isSymLink.
        if (!info.exists() && !info.isSymLink()) continue;
        // A failure does not stop the loop; the caption file is still tried.
        if (!file.remove())
            failures.push_back(QStringLiteral("ERROR : \"%1\" could not be deleted: %2").arg(name, file.errorString()));
    }
    return failures;
}

} // namespace station
