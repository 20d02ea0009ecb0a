#pragma once
// The receive-chain budget: from the dish, the frequency, the line losses,
// the amplifier and receiver noise figures, the sky and spillover
// temperatures and the bandwidth, the wavelength, dish gain, beam width,
// system noise temperature, G/T and noise floor. Intermediate values are
// single precision, as the station has always kept them.
namespace station {

struct RxChainInputs {
    double dishDiameterM = 5;
    double dishEfficiencyPercent = 69;
    double frequencyMhz = 1303;
    double lossBeforeLnaDb = 0.1;
    double lnaNoiseFigureDb = 0.23;
    double lnaGainDb = 38;
    double lossAfterLnaDb = 0.5;
    double receiverNoiseFigureDb = 4;
    double tSkyK = 4;
    double tSpilloverK = 10;
    double bandwidthHz = 3000;
};

struct RxChainResult {
    float waveLengthM = 0;
    float dishRadiusM = 0;
    float dishAreaM2 = 0;
    float antennaGainDbi = 0;
    float effectiveApertureM2 = 0;
    float hpbwDeg = 0;
    // Linear factors of the cascade
    float lnaNoiseFactor = 0, lnaGainFactor = 0;
    float lossBeforeFactor = 0, lossBeforeGain = 0;
    float lossAfterFactor = 0, lossAfterGain = 0;
    float receiverNoiseFactor = 0, systemNoiseFactor = 0;
    float systemNoiseTempK = 0;
    float systemNoiseFigureDb = 0;
    float gOverTDbPerK = 0;
    float noiseFloorDbm = 0;
};

// The calculator's constants: its pi is 3.14 and Boltzmann's constant 1.38e-23 J/K.
inline constexpr double RxChainPi = 3.14;
inline constexpr double BoltzmannJPerK = 1.38e-23;

// Throws platform::EConvertError with a message for the user when a value
// would divide by zero or take the logarithm of zero or less (frequency,
// diameter, efficiency or bandwidth not above 0, a system noise temperature
// not above 0).
RxChainResult computeRxChain(const RxChainInputs& in);

// Expected noise rise of a radio source in dB: 10 log10((Tant + Tsys) / Tsys)
// with Tant = Ae / 2760 x S, 2760 standing for 2 k / 1e-26 (k = 1.38e-23).
double yFactorDb(double fluxJy, double effectiveApertureM2, double systemNoiseTempK);

} // namespace station
