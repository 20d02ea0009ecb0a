/*
 * Computes the receive-chain budget in one pass. Inputs that would divide by zero or take the
 * logarithm of zero or less are rejected first. The antenna figures follow from wavelength and
 * diameter, then the Friis cascade gives the noise factor. The system noise temperature then
 * yields the noise figure, G/T and noise floor. yFactorDb turns a flux, an effective aperture and
 * a system noise temperature into the expected noise rise.
 */
#include "RxChain.h"

#include "platform/core/Errors.h"

#include <cmath>

namespace station {

namespace {
void requirePositive(double value, const char* what) {
    // Written as !(value > 0), so that NaN fails as well as zero and negative values.
    if (!(value > 0)) throw platform::EConvertError(std::string(what) + " must be greater than 0.");
}
float dbToLinear(double db) { return static_cast<float>(std::pow(10.0, db / 10.0)); }
} // namespace

RxChainResult computeRxChain(const RxChainInputs& in) {
    requirePositive(in.frequencyMhz, "The frequency");
    requirePositive(in.dishDiameterM, "The dish diameter");
    requirePositive(in.dishEfficiencyPercent, "The dish efficiency");
    requirePositive(in.bandwidthHz, "The bandwidth");

    RxChainResult r;
    // 300 m·MHz: the speed of light.
    r.waveLengthM = static_cast<float>(300.0 / in.frequencyMhz);
    // lambda is read back from the float, so every later step uses the rounded single-precision
    // wavelength.
    const double lambda = r.waveLengthM;
    const double d = in.dishDiameterM;

    r.dishRadiusM = static_cast<float>(d / 2);
    // For a 5 m dish the radius is 2.5 m and the area is 2.5 · 2.5 · 3.14 = 19.625 m².
    r.dishAreaM2 = static_cast<float>(double(r.dishRadiusM) * r.dishRadiusM * RxChainPi);

    // G = k (pi D / lambda)^2
    const double eta = in.dishEfficiencyPercent / 100;
    const double ratio = RxChainPi * d / lambda;
    // With the defaults, eta is 0.69 and the ratio is 3.14 · 5 / 0.2302 ≈ 68.2, so G ≈ 10
    // log10(0.69 · 4651) ≈ 35.1 dBi.
    r.antennaGainDbi = static_cast<float>(10 * std::log10(eta * ratio * ratio));
    // Ae = G lambda^2 / (4 pi), with 12.56 for 4 pi
    r.effectiveApertureM2 = static_cast<float>(std::pow(10.0, r.antennaGainDbi / 10.0) * lambda * lambda / 12.56);
    // HPBW = k lambda / D with k = 70 degrees
    r.hpbwDeg = static_cast<float>(lambda / d * 70);

    r.lnaNoiseFactor = dbToLinear(in.lnaNoiseFigureDb);
    r.lnaGainFactor = dbToLinear(in.lnaGainDb);
    r.lossBeforeFactor = dbToLinear(in.lossBeforeLnaDb);
    // Each loss is kept both as a noise factor 10^(L/10) and as a gain below 1, 10^(-L/10); 0.1 dB
    // gives 1.023 and 0.977.
    r.lossBeforeGain = dbToLinear(-in.lossBeforeLnaDb);
    r.lossAfterFactor = dbToLinear(in.lossAfterLnaDb);
    r.lossAfterGain = dbToLinear(-in.lossAfterLnaDb);
    r.receiverNoiseFactor = dbToLinear(in.receiverNoiseFigureDb);

    // Friis cascade: line loss, LNA, line loss, receiver.
    const double g1 = r.lossBeforeGain, gLna = r.lnaGainFactor, g2 = r.lossAfterGain;
    // The loss before the LNA is the first stage, so its factor enters whole and each later stage
    // is divided by the gains ahead of it. The defaults give F ≈ 1.079.
    r.systemNoiseFactor = static_cast<float>((r.lnaNoiseFactor - 1.0) / g1 + r.lossBeforeFactor +
                                             (r.lossAfterFactor - 1.0) / (g1 * gLna) +
                                             (r.receiverNoiseFactor - 1.0) / (g1 * gLna * g2));
    // 290 K: the reference temperature of noise figures.
    r.systemNoiseTempK = static_cast<float>(in.tSkyK + in.tSpilloverK + (r.systemNoiseFactor - 1.0) * 290);
    if (!(r.systemNoiseTempK > 0))
        throw platform::EConvertError("The system noise temperature must be greater than 0 K.");

    // The figure comes from Tsys / 290 + 1, so sky and spillover count toward it; the defaults
    // give 37 / 290 + 1 ≈ 1.128, about 0.52 dB.
    const float nfArgument = static_cast<float>(r.systemNoiseTempK / 290.0 + 1);
    r.systemNoiseFigureDb = static_cast<float>(10 * std::log10(double(nfArgument)));
    // With the defaults, G/T ≈ 35.1 − 10 log10(37) ≈ 35.1 − 15.7 = 19.4 dB/K.
    r.gOverTDbPerK = static_cast<float>(r.antennaGainDbi - 10 * std::log10(double(r.systemNoiseTempK)));
    // k T0 in dBm/Hz (0.001 W per mW), plus the noise figure and the bandwidth.
    r.noiseFloorDbm = static_cast<float>(10 * std::log10(BoltzmannJPerK * 290 / 0.001) + r.systemNoiseFigureDb +
                                         10 * std::log10(in.bandwidthHz));
    // With the defaults, the floor is k · 290 / 0.001 ≈ −174 dBm/Hz, plus 0.52 dB, plus 10
    // log10(3000) ≈ 34.8 dB, about −138.7 dBm.
    return r;
}

double yFactorDb(double fluxJy, double effectiveApertureM2, double systemNoiseTempK) {
    if (!(systemNoiseTempK > 0))
        throw platform::EConvertError("The system noise temperature must be greater than 0 K.");
    // Example: Ae 13.5 m² and 1000 Jy give Tant ≈ 4.9 K; against Tsys 37 K, that is 10 log10(41.9
    // / 37) ≈ 0.54 dB.
    const double tAntK = effectiveApertureM2 / 2760 * fluxJy;
    return 10 * std::log10((tAntK + systemNoiseTempK) / systemNoiseTempK);
}

} // namespace station
