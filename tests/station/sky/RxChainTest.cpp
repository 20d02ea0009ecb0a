// The receive-chain budget against the worked values of the station's start
// values, and the source models against scipy's natural cubic spline.
#include "Fixtures.h"

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "station/sky/RxChain.h"
#include "station/sky/SourceModels.h"

#include <gtest/gtest.h>

using platform::FormatFloat;
using station::RadioSource;
using testsupport::noiseFixture;

// Default inputs are the station's start values. In these patterns, '0' forces a digit and '#'
// shows one only if needed, so "00.00" shows 35.06 as is but would pad a value under 10 with a
// leading zero.
TEST(RxChain, StartValuesGiveTheWorkedResults) {
    const station::RxChainResult r = station::computeRxChain({});
    EXPECT_EQ(FormatFloat("#0.00", r.waveLengthM), "0.23");
    EXPECT_EQ(FormatFloat("00.00", r.antennaGainDbi), "35.06");
    EXPECT_EQ(FormatFloat("#0.0", r.effectiveApertureM2), "13.5");
    EXPECT_EQ(FormatFloat("#0.00", r.hpbwDeg), "3.22");
    EXPECT_EQ(FormatFloat("00.00", r.systemNoiseTempK), "36.98");
    EXPECT_EQ(FormatFloat("##0.00", r.systemNoiseFigureDb), "0.52");
    EXPECT_EQ(FormatFloat("##0.00", r.gOverTDbPerK), "19.38");
    EXPECT_EQ(FormatFloat("##0.00", r.noiseFloorDbm), "-138.68");
    // The area is 3.14 × (d/2)², so 19.625 is 3.14 × 2.5², the default 5 m dish.
    EXPECT_FLOAT_EQ(r.dishAreaM2, 19.625f);
    // Single precision throughout, as numpy computes it independently.
    EXPECT_FLOAT_EQ(r.waveLengthM, static_cast<float>(noiseFixture("chain_wavelength")));
    // The fixture values come from numpy in single precision, so EXPECT_FLOAT_EQ compares within a
    // few float steps, not against double results.
    EXPECT_FLOAT_EQ(r.effectiveApertureM2, static_cast<float>(noiseFixture("chain_aperture")));
    EXPECT_FLOAT_EQ(r.systemNoiseTempK, static_cast<float>(noiseFixture("chain_tsys")));
}

// With a 2 m dish the area is 3.14 × 1² = 3.14 exactly, which shows the calculation uses 3.14 for
// pi rather than the full constant.
TEST(RxChain, DishAreaUsesTheCalculatorsPi) {
    station::RxChainInputs in;
    in.dishDiameterM = 2;
    EXPECT_FLOAT_EQ(station::computeRxChain(in).dishAreaM2, 3.14f);
}

// With every loss and sky or spillover temperature at zero, the LNA figure at 0.1 dB and a 0.5 m
// dish, the system temperature falls below 10 K. The "00.00" pattern must then print a leading
// '0'.
TEST(RxChain, SmallValuesShowWithALeadingZero) {
    station::RxChainInputs in;
    in.tSkyK = 0;
    in.tSpilloverK = 0;
    in.lossBeforeLnaDb = 0;
    in.lossAfterLnaDb = 0;
    in.lnaNoiseFigureDb = 0.1;
    in.dishDiameterM = 0.5;
    const station::RxChainResult r = station::computeRxChain(in);
    EXPECT_LT(r.systemNoiseTempK, 10);
    EXPECT_EQ(FormatFloat("00.00", r.systemNoiseTempK).substr(0, 1), "0");
    EXPECT_LT(r.antennaGainDbi, 20);
}

// Each case starts from default inputs and changes one field through a pointer-to-member, so each
// refusal is caused by that one value alone.
TEST(RxChain, ValuesThatCannotBeComputedAreRefused) {
    const struct {
        double station::RxChainInputs::*field;
        double value;
    } cases[] = {{&station::RxChainInputs::frequencyMhz, 0},        {&station::RxChainInputs::frequencyMhz, -5},
                 {&station::RxChainInputs::dishDiameterM, 0},       {&station::RxChainInputs::dishEfficiencyPercent, 0},
                 {&station::RxChainInputs::bandwidthHz, 0},         {&station::RxChainInputs::bandwidthHz, -1},
                 {&station::RxChainInputs::tSkyK, -1000}};
    for (const auto& c : cases) {
        station::RxChainInputs in;
        in.*(c.field) = c.value;
        // Streaming the value names which case failed, since the field itself cannot be printed.
        EXPECT_THROW(station::computeRxChain(in), platform::EConvertError) << c.value;
    }
}

TEST(YFactor, FollowsTheRatioOfTemperatures) {
    // Tant = 2760 / 2760 x 100 = 100 K on 100 K: a doubling, 3.01 dB.
    EXPECT_NEAR(station::yFactorDb(100, 2760, 100), 3.0103, 1e-4);
    // A zero first argument gives a temperature ratio of one, which is 0 dB. A zero last argument
    // is refused instead of being divided by.
    EXPECT_DOUBLE_EQ(station::yFactorDb(0, 13.5, 37), 0.0);
    EXPECT_THROW(station::yFactorDb(100, 13.5, 0), platform::EConvertError);
}

// Each key, such as "cygnus_1296", names a value computed with scipy's natural cubic spline. The
// frequencies run from below to above the tables, so they check both the interpolation and the
// zero returned outside a table.
TEST(SourceModels, FluxTablesFollowScipyInsideAndAreZeroOutside) {
    const struct {
        RadioSource source;
        const char* name;
    } sources[] = {{RadioSource::CygnusA, "cygnus"},         {RadioSource::TaurusA, "taurus"},
                   {RadioSource::VirgoA, "virgo"},           {RadioSource::CassiopeiaA, "cassiopeia"},
                   {RadioSource::SagittariusA, "sagittarius"}, {RadioSource::C3C273, "3c273"}};
    for (const auto& s : sources)
        for (int mhz : {100, 1296, 1410, 7000, 25000}) {
            const std::string key = std::string(s.name) + "_" + std::to_string(mhz);
            EXPECT_NEAR(station::sourceFluxJy(s.source, mhz), noiseFixture(key), 1e-6) << key;
        }
}

// At 1296 MHz every source is inside its table. At 100 MHz only the 3C273 table reaches that low.
// At 25000 MHz only Sagittarius A and 3C273 fall outside and give zero.
TEST(SourceModels, WhichSourcesAreInsideTheirTables) {
    const RadioSource all[] = {RadioSource::CygnusA, RadioSource::TaurusA, RadioSource::CassiopeiaA,
                               RadioSource::SagittariusA, RadioSource::C3C273, RadioSource::VirgoA};
    for (RadioSource s : all) EXPECT_GT(station::sourceFluxJy(s, 1296), 0);
    for (RadioSource s : all)
        EXPECT_EQ(station::sourceFluxJy(s, 100) > 0, s == RadioSource::C3C273);
    for (RadioSource s : all)
        EXPECT_EQ(station::sourceFluxJy(s, 25000) == 0, s == RadioSource::SagittariusA || s == RadioSource::C3C273);
    // The table's own points are met exactly.
    EXPECT_DOUBLE_EQ(station::sourceFluxJy(RadioSource::CassiopeiaA, 1420), 1676);
    EXPECT_DOUBLE_EQ(station::sourceFluxJy(RadioSource::C3C273, 15), 451.4);
}

TEST(SourceModels, MoonTemperatureByAgeAndWavelength) {
    // Wavelength in metres is 300 / MHz, rounded to float as the callers pass it, so the choice of
    // band depends on single-precision values.
    const float at1296 = static_cast<float>(300.0 / 1296);
    const float at12000 = static_cast<float>(300.0 / 12000);
    // The temperature depends on both wavelength and age: at 1296 MHz, age 2 gives 237.6 K and age
    // 17.75 gives 242.4 K.
    EXPECT_DOUBLE_EQ(station::moonTemperatureK(at1296, 2), 237.6);
    EXPECT_NEAR(station::moonTemperatureK(at1296, 17.75), 242.4, 1e-9);
    EXPECT_DOUBLE_EQ(station::moonTemperatureK(at12000, 2), 190);
    EXPECT_NEAR(station::moonTemperatureK(at12000, 17.75), 240, 1e-9);
    // 10 GHz: the single-precision wavelength lies just below 0.03 m.
    const float at10000 = static_cast<float>(300.0 / 10000);
    // Because it lies below 0.03 m, 10 GHz falls in the same band as 12 GHz and gives the same 190
    // K at age 2.
    EXPECT_DOUBLE_EQ(station::moonTemperatureK(at10000, 2), 190);
    EXPECT_NEAR(station::moonPhaseFactor(10), noiseFixture("moon_phase_10"), 1e-12);
    EXPECT_EQ(station::moonPhaseFactor(33), 0); // past the curve
}

TEST(SourceModels, MoonFlux) {
    const float at1296 = static_cast<float>(300.0 / 1296);
    EXPECT_NEAR(station::moonFluxJy(242.4, at1296, 384400), noiseFixture("moon_jy_1296"), 1e-6);
    // A zero for the last argument, the distance, is refused with EConvertError instead of
    // dividing by zero.
    EXPECT_THROW(station::moonFluxJy(240, at1296, 0), platform::EConvertError);
}
